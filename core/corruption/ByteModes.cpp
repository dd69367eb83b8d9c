#include "ByteModes.h"

#include "RandomStream.h"

#include <algorithm>
#include <array>
#include <stdexcept>

namespace {

// A loop a mode, each with its operation fixed: with the mode chosen inside the loop, the
// compiler no longer works on many bytes at once, and a run takes about fifteen times as long.

void Add(std::span<std::uint8_t> Bytes, std::uint8_t Amount)
{
  std::ranges::transform(Bytes, Bytes.begin(), [Amount](std::uint8_t Byte) { return std::uint8_t(Byte + Amount); });
}

void Flip(std::span<std::uint8_t> Bytes, std::uint8_t Mask)
{
  std::ranges::transform(Bytes, Bytes.begin(), [Mask](std::uint8_t Byte) { return std::uint8_t(Byte ^ Mask); });
}

// Bits 0 to 7 to the left, what falls out on the left coming back on the right.
void RotateLeft(std::span<std::uint8_t> Bytes, unsigned Bits)
{
  std::ranges::transform(Bytes, Bytes.begin(), [Bits](std::uint8_t Byte) {
    return std::uint8_t(Byte << Bits | Byte >> (8 - Bits));
  });
}

void ReplaceMatching(std::span<std::uint8_t> Bytes, std::uint8_t Match, std::uint8_t Value)
{
  std::ranges::transform(Bytes, Bytes.begin(),
                         [Match, Value](std::uint8_t Byte) { return Byte == Match ? Value : Byte; });
}

// Each byte moves by d = s mod (2V + 1) - V, s being its byte of the stream. The remainder
// is taken by a multiplication (exact for every byte and divisor below 256, since 255 * 255
// < 2^16), which the compiler does on many bytes at once, as it cannot a division.
void Nudge(std::span<std::uint8_t> Bytes, std::uint64_t Seed, std::uint64_t FirstChange, std::uint8_t Value,
           bool Backwards)
{
  const std::uint16_t Divisor = 2 * Value + 1;
  const std::uint32_t Reciprocal = 65536 / Divisor + 1;
  std::array<std::uint8_t, 1024> Stream;
  for (std::size_t Done = 0; Done < Bytes.size();) {
    const std::size_t Count = std::min(Stream.size(), Bytes.size() - Done);
    FillFromRandomStream(Seed, FirstChange + Done, {Stream.data(), Count});
    std::uint8_t* const Part = Bytes.data() + Done;
    for (std::size_t Index = 0; Index < Count; ++Index) {
      const std::uint16_t Drawn = Stream[Index];
      const auto Quotient = static_cast<std::uint16_t>((Drawn * Reciprocal) >> 16);
      const auto Delta = static_cast<std::uint8_t>(Drawn - Quotient * Divisor - Value);
      Part[Index] = static_cast<std::uint8_t>(Backwards ? Part[Index] - Delta : Part[Index] + Delta);
    }
    Done += Count;
  }
}

} // namespace

void TransformBytes(const TCorruptionStep& Step, std::span<std::uint8_t> Bytes, std::uint64_t FirstChange,
                    bool Backwards)
{
  const auto Bits = static_cast<unsigned>(Step.Operand) & 7;
  switch (Step.Mode) {
  case TCorruptionMode::Replace:
    std::ranges::fill(Bytes, Step.Value);
    return;
  case TCorruptionMode::Increase:
    return Add(Bytes, Backwards ? std::uint8_t(-Step.Value) : Step.Value);
  case TCorruptionMode::Decrease:
    return Add(Bytes, Backwards ? Step.Value : std::uint8_t(-Step.Value));
  case TCorruptionMode::Random:
    return FillFromRandomStream(Step.Seed, FirstChange, Bytes);
  case TCorruptionMode::Xor:
    return Flip(Bytes, Step.Value);
  case TCorruptionMode::RotateLeft:
    return RotateLeft(Bytes, Backwards ? (8 - Bits) & 7 : Bits);
  case TCorruptionMode::RotateRight:
    return RotateLeft(Bytes, Backwards ? Bits : (8 - Bits) & 7);
  case TCorruptionMode::ReplaceMatching:
    return ReplaceMatching(Bytes, Step.Match, Step.Value);
  case TCorruptionMode::Nudge:
    return Nudge(Bytes, Step.Seed, FirstChange, Step.Value, Backwards);
  case TCorruptionMode::Shift:
  case TCorruptionMode::CopyFrom:
  case TCorruptionMode::Shuffle:
    break;
  }
  throw std::logic_error("TransformBytes: the mode is not byte-local");
}
