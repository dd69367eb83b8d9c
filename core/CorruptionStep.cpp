#include "CorruptionStep.h"

#include "RandomStream.h"

#include <algorithm>
#include <array>

namespace {

// The new value of a byte in the modes that compute it from the old one (8-bit arithmetic).
std::uint8_t Changed(TCorruptionMode Mode, std::uint8_t Value, std::uint8_t Byte)
{
  switch (Mode) {
  case TCorruptionMode::Increase:
    return static_cast<std::uint8_t>(Byte + Value);
  case TCorruptionMode::Decrease:
    return static_cast<std::uint8_t>(Byte - Value);
  default:
    return Value;
  }
}

void ApplyToRun(const TCorruptionStep& Step, std::span<std::uint8_t> Run, std::size_t FirstChange)
{
  switch (Step.Mode) {
  case TCorruptionMode::Replace:
    std::ranges::fill(Run, Step.Value);
    break;
  // A lambda a mode: with the mode chosen inside the loop (as Changed does), the compiler
  // no longer works on many bytes at once, and a run takes about fifteen times as long.
  case TCorruptionMode::Increase:
    std::ranges::transform(Run, Run.begin(), [Value = Step.Value](std::uint8_t Byte) { return std::uint8_t(Byte + Value); });
    break;
  case TCorruptionMode::Decrease:
    std::ranges::transform(Run, Run.begin(), [Value = Step.Value](std::uint8_t Byte) { return std::uint8_t(Byte - Value); });
    break;
  case TCorruptionMode::Random:
    FillFromRandomStream(Step.Seed, FirstChange, Run);
    break;
  }
}

void ApplyToEveryNth(const TCorruptionStep& Step, std::uint8_t* First, const TChangedBytes& Bytes)
{
  if (Step.Mode != TCorruptionMode::Random) {
    for (std::size_t Index = 0; Index < Bytes.Count; ++Index)
      First[Index * Bytes.Stride] = Changed(Step.Mode, Step.Value, First[Index * Bytes.Stride]);
    return;
  }
  std::array<std::uint8_t, 512> Drawn;
  for (std::size_t Done = 0; Done < Bytes.Count;) {
    const std::size_t Count = std::min(Drawn.size(), Bytes.Count - Done);
    FillFromRandomStream(Step.Seed, Bytes.FirstChange + Done, {Drawn.data(), Count});
    for (std::size_t Index = 0; Index < Count; ++Index, ++Done)
      First[Done * Bytes.Stride] = Drawn[Index];
  }
}

} // namespace

std::size_t ChangedByteCount(const TCorruptionStep& Step)
{
  return ChangedBytesWithin(Step, Step.First, static_cast<std::size_t>(Step.Last - Step.First) + 1).Count;
}

TChangedBytes ChangedBytesWithin(const TCorruptionStep& Step, std::int64_t WindowFirst, std::size_t WindowSize)
{
  const std::int64_t Low = std::max<std::int64_t>(Step.First, WindowFirst);
  const std::int64_t High = std::min<std::int64_t>(Step.Last, WindowFirst + static_cast<std::int64_t>(WindowSize) - 1);
  const std::int64_t Stride = std::max<std::int64_t>(Step.Stride, 1);
  const std::int64_t FirstChange = (Low - Step.First + Stride - 1) / Stride;
  const std::int64_t LastChange = (High - Step.First) / Stride;
  if (Low > High || FirstChange > LastChange)
    return {};
  return {static_cast<std::size_t>(FirstChange), static_cast<std::size_t>(LastChange - FirstChange + 1),
          static_cast<std::size_t>(Step.First + FirstChange * Stride - WindowFirst), static_cast<std::size_t>(Stride)};
}

void ApplyStep(const TCorruptionStep& Step, std::span<std::uint8_t> Window, std::int64_t WindowFirst)
{
  const TChangedBytes Bytes = ChangedBytesWithin(Step, WindowFirst, Window.size());
  if (Bytes.Count == 0)
    return;
  std::uint8_t* const First = Window.data() + Bytes.WindowOffset;
  if (Bytes.Stride == 1)
    ApplyToRun(Step, {First, Bytes.Count}, Bytes.FirstChange);
  else
    ApplyToEveryNth(Step, First, Bytes);
}

bool OverwritesBytes(TCorruptionMode Mode)
{
  return Mode == TCorruptionMode::Replace || Mode == TCorruptionMode::Random;
}

TCorruptionStep InverseOf(const TCorruptionStep& Step)
{
  TCorruptionStep Inverse = Step;
  Inverse.Mode = Step.Mode == TCorruptionMode::Increase ? TCorruptionMode::Decrease : TCorruptionMode::Increase;
  return Inverse;
}
