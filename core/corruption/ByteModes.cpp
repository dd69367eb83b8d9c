#include "ByteModes.h"

#include "RandomStream.h"
#include "VectorClones.h"

#include <algorithm>
#include <array>
#include <cstring>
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

// Bits 0 to 7 to the left, what falls out on the left coming back on the right. Eight bytes
// at a time as one word: the bits shifted out of a byte into its neighbour are masked away,
// and the compiler does many words at once, as it cannot shifts of single bytes.
TAVROX_VECTOR_CLONES void RotateLeft(std::span<std::uint8_t> Bytes, unsigned Bits)
{
  const auto Rotated = [Bits](std::uint8_t Byte) { return std::uint8_t(Byte << Bits | Byte >> (8 - Bits)); };
  constexpr std::uint64_t EveryByte = 0x0101010101010101;
  const std::uint64_t Kept = EveryByte * std::uint8_t(0xFF << Bits);
  const std::uint64_t Wrapped = EveryByte * (0xFF >> (8 - Bits));
  const std::size_t Words = Bytes.size() / 8;
  std::uint8_t* const First = Bytes.data();
  for (std::size_t Index = 0; Index < Words; ++Index) {
    std::uint64_t Word;
    std::memcpy(&Word, First + Index * 8, 8);
    Word = ((Word << Bits) & Kept) | ((Word >> (8 - Bits)) & Wrapped);
    std::memcpy(First + Index * 8, &Word, 8);
  }
  std::ranges::transform(Bytes.subspan(Words * 8), Bytes.begin() + static_cast<std::ptrdiff_t>(Words * 8), Rotated);
}

void ReplaceMatching(std::span<std::uint8_t> Bytes, std::uint8_t Match, std::uint8_t Value)
{
  std::ranges::transform(Bytes, Bytes.begin(),
                         [Match, Value](std::uint8_t Byte) { return Byte == Match ? Value : Byte; });
}

// Each byte moves by d = s mod (2V + 1) - V, s being its byte of the stream. The remainder
// is taken by a multiplication (exact for every byte and divisor below 256, since 255 * 255
// < 2^16), which the compiler does on many bytes at once, as it cannot a division. Two bytes
// are worked on as one 16-bit number, each in a half of its own, so that no byte has to be
// widened first.
TAVROX_VECTOR_CLONES void MoveByStream(std::uint8_t* __restrict Bytes, const std::uint8_t* __restrict Stream,
                                       std::size_t Count, std::uint8_t Value, bool Backwards)
{
  const std::uint16_t Divisor = 2 * Value + 1;
  const auto Reciprocal = static_cast<std::uint16_t>(65536 / Divisor + 1);
  const auto Delta = [=](std::uint16_t Drawn) {
    const auto Quotient = static_cast<std::uint16_t>((std::uint32_t{Drawn} * Reciprocal) >> 16);
    return static_cast<std::uint16_t>((Drawn - Quotient * Divisor - Value) & 0xFF);
  };
  const std::size_t Pairs = Count / 2;
  for (std::size_t Pair = 0; Pair < Pairs; ++Pair) {
    std::uint16_t Drawn, Old;
    std::memcpy(&Drawn, Stream + 2 * Pair, 2);
    std::memcpy(&Old, Bytes + 2 * Pair, 2);
    const auto Moves = static_cast<std::uint16_t>(Delta(Drawn & 0xFF) | Delta(Drawn >> 8) << 8);
    // The top bit of each half is set apart, so that nothing carries or borrows past it.
    const auto New = static_cast<std::uint16_t>(
        Backwards ? ((Old | 0x8080) - (Moves & 0x7F7F)) ^ ((Old ^ ~Moves) & 0x8080)
                  : ((Old & 0x7F7F) + (Moves & 0x7F7F)) ^ ((Old ^ Moves) & 0x8080));
    std::memcpy(Bytes + 2 * Pair, &New, 2);
  }
  if (Count % 2 != 0) {
    const std::uint8_t Last = static_cast<std::uint8_t>(Delta(Stream[Count - 1]));
    Bytes[Count - 1] = static_cast<std::uint8_t>(Backwards ? Bytes[Count - 1] - Last : Bytes[Count - 1] + Last);
  }
}

void Nudge(std::span<std::uint8_t> Bytes, std::uint64_t Seed, std::uint64_t FirstChange, std::uint8_t Value,
           bool Backwards)
{
  std::array<std::uint8_t, 1024> Stream;
  constexpr std::size_t Ahead = 2 * Stream.size(), Line = 64;
  for (std::size_t Done = 0; Done < Bytes.size();) {
    const std::size_t Count = std::min(Stream.size(), Bytes.size() - Done);
    // The bytes a part further on are fetched while this part's stream is computed.
    for (std::size_t Fetched = Done + Ahead; Fetched < std::min(Done + Ahead + Count, Bytes.size()); Fetched += Line)
      __builtin_prefetch(Bytes.data() + Fetched, 1);
    FillFromRandomStream(Seed, FirstChange + Done, {Stream.data(), Count});
    MoveByStream(Bytes.data() + Done, Stream.data(), Count, Value, Backwards);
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
