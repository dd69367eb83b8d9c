#include "CorruptionStep.h"

#include "RandomStream.h"
#include "corruption/ByteModes.h"
#include "corruption/MovingModes.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

std::size_t RangeSize(const TCorruptionStep& Step)
{
  return static_cast<std::size_t>(Step.Last - Step.First) + 1;
}

bool IsByteLocal(const TCorruptionStep& Step)
{
  return !ModeFacts(Step.Mode).ReadsOtherOffsets;
}

// A range cannot give more bytes than it holds; readers refuse such a count.
std::size_t ChosenCount(const TCorruptionStep& Step)
{
  return std::min<std::size_t>(Step.Count, RangeSize(Step));
}

TChangedBytes EveryNthWithin(const TCorruptionStep& Step, std::int64_t WindowFirst, std::size_t WindowSize)
{
  const std::int64_t Low = std::max<std::int64_t>(Step.First, WindowFirst);
  const std::int64_t High = std::min<std::int64_t>(Step.Last, WindowFirst + static_cast<std::int64_t>(WindowSize) - 1);
  const std::int64_t Stride = IsByteLocal(Step) ? std::max<std::int64_t>(Step.Stride, 1) : 1;
  const std::int64_t FirstChange = (Low - Step.First + Stride - 1) / Stride;
  const std::int64_t LastChange = (High - Step.First) / Stride;
  if (Low > High || FirstChange > LastChange)
    return {};
  return {static_cast<std::size_t>(FirstChange), static_cast<std::size_t>(LastChange - FirstChange + 1),
          static_cast<std::size_t>(Step.First + FirstChange * Stride - WindowFirst), static_cast<std::size_t>(Stride),
          {}};
}

TChangedBytes ChosenWithin(const TCorruptionStep& Step, std::int64_t WindowFirst, std::size_t WindowSize)
{
  const std::int64_t Low = std::max<std::int64_t>(Step.First, WindowFirst);
  const std::int64_t High = std::min<std::int64_t>(Step.Last, WindowFirst + static_cast<std::int64_t>(WindowSize) - 1);
  if (Low > High)
    return {};
  const std::vector<std::uint32_t> Offsets =
      ChosenOffsets(Step.Seed, static_cast<std::uint32_t>(RangeSize(Step)), static_cast<std::uint32_t>(ChosenCount(Step)));
  const auto Begin = std::ranges::lower_bound(Offsets, static_cast<std::uint32_t>(Low - Step.First));
  const auto End = std::ranges::upper_bound(Offsets, static_cast<std::uint32_t>(High - Step.First));
  TChangedBytes Bytes{static_cast<std::size_t>(Begin - Offsets.begin()), static_cast<std::size_t>(End - Begin), 0, 1, {}};
  Bytes.Chosen.reserve(Bytes.Count);
  for (auto Offset = Begin; Offset != End; ++Offset)
    Bytes.Chosen.push_back(static_cast<std::uint32_t>(Step.First + *Offset - WindowFirst));
  return Bytes;
}

// The window offset of changed byte Index (from 0) among Bytes.
std::size_t PlaceOf(const TChangedBytes& Bytes, std::size_t Index)
{
  return Bytes.Chosen.empty() ? Bytes.WindowOffset + Index * Bytes.Stride : Bytes.Chosen[Index];
}

// A byte-local step's change, or with Backwards its undoing, of the bytes it changes in the
// window. Bytes that do not follow each other are gathered a part at a time, changed
// together and put back, so that every mode's loop works on consecutive bytes.
void TransformWithin(const TCorruptionStep& Step, std::span<std::uint8_t> Window, std::int64_t WindowFirst,
                     bool Backwards)
{
  const TChangedBytes Bytes = ChangedBytesWithin(Step, WindowFirst, Window.size());
  if (Bytes.Chosen.empty() && Bytes.Stride == 1) {
    TransformBytes(Step, Window.subspan(Bytes.WindowOffset, Bytes.Count), Bytes.FirstChange, Backwards);
    return;
  }
  std::array<std::uint8_t, 512> Part;
  for (std::size_t Done = 0; Done < Bytes.Count;) {
    const std::size_t Count = std::min(Part.size(), Bytes.Count - Done);
    for (std::size_t Index = 0; Index < Count; ++Index)
      Part[Index] = Window[PlaceOf(Bytes, Done + Index)];
    TransformBytes(Step, {Part.data(), Count}, Bytes.FirstChange + Done, Backwards);
    for (std::size_t Index = 0; Index < Count; ++Index)
      Window[PlaceOf(Bytes, Done + Index)] = Part[Index];
    Done += Count;
  }
}

} // namespace

std::size_t ChangedByteCount(const TCorruptionStep& Step)
{
  if (IsByteLocal(Step) && Step.Count > 0)
    return ChosenCount(Step);
  return EveryNthWithin(Step, Step.First, RangeSize(Step)).Count;
}

TChangedBytes ChangedBytesWithin(const TCorruptionStep& Step, std::int64_t WindowFirst, std::size_t WindowSize)
{
  if (IsByteLocal(Step) && Step.Count > 0)
    return ChosenWithin(Step, WindowFirst, WindowSize);
  return EveryNthWithin(Step, WindowFirst, WindowSize);
}

void GatherChangedBytes(const TChangedBytes& Bytes, const std::uint8_t* Window, std::uint8_t* Gathered)
{
  if (Bytes.Chosen.empty() && Bytes.Stride == 1) {
    std::memcpy(Gathered, Window + Bytes.WindowOffset, Bytes.Count);
    return;
  }
  for (std::size_t Index = 0; Index < Bytes.Count; ++Index)
    Gathered[Index] = Window[PlaceOf(Bytes, Index)];
}

void ScatterChangedBytes(const TChangedBytes& Bytes, const std::uint8_t* Gathered, std::uint8_t* Window)
{
  if (Bytes.Chosen.empty() && Bytes.Stride == 1) {
    std::memcpy(Window + Bytes.WindowOffset, Gathered, Bytes.Count);
    return;
  }
  for (std::size_t Index = 0; Index < Bytes.Count; ++Index)
    Window[PlaceOf(Bytes, Index)] = Gathered[Index];
}

void ApplyStep(const TCorruptionStep& Step, std::span<std::uint8_t> Window, std::int64_t WindowFirst)
{
  if (IsByteLocal(Step))
    TransformWithin(Step, Window, WindowFirst, false);
  else
    ApplyMovingStep(Step, Window, WindowFirst);
}

void UndoStep(const TCorruptionStep& Step, std::span<std::uint8_t> Image)
{
  TransformWithin(Step, Image, 0, true);
}
