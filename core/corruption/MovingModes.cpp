#include "MovingModes.h"

#include "RandomStream.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <stdexcept>

namespace {

// new[i] = old[i - By] where i - By lies in the range, else old[i].
void Shift(std::span<std::uint8_t> Range, std::int64_t By)
{
  const auto Distance = static_cast<std::size_t>(By < 0 ? -By : By);
  if (Distance >= Range.size())
    return;
  const std::size_t Moved = Range.size() - Distance;
  if (By > 0)
    std::memmove(Range.data() + Distance, Range.data(), Moved);
  else
    std::memmove(Range.data(), Range.data() + Distance, Moved);
}

template <std::size_t Size>
void SwapBlocks(std::uint8_t* Left, std::uint8_t* Right, std::size_t)
{
  std::array<std::uint8_t, Size> Held;
  std::memcpy(Held.data(), Left, Size);
  std::memcpy(Left, Right, Size);
  std::memcpy(Right, Held.data(), Size);
}

void SwapAnyBlocks(std::uint8_t* Left, std::uint8_t* Right, std::size_t Size)
{
  std::swap_ranges(Left, Left + Size, Right);
}

// The trades of the seed's shuffle of the range's whole blocks (see RandomStream.h), a batch
// of partners drawn at a time. Partners lie anywhere in the range: each is fetched from
// memory a few trades before it is needed, so that the waits for them overlap.
template <void (*Swap)(std::uint8_t*, std::uint8_t*, std::size_t)>
void ShuffleWholeBlocks(std::uint8_t* Range, std::uint64_t Blocks, std::size_t BlockSize, std::uint64_t Seed)
{
  constexpr std::size_t Batch = 1024, Ahead = 64;
  std::array<std::uint64_t, Batch> Partners;
  for (std::uint64_t FirstTrade = 0; FirstTrade + 1 < Blocks; FirstTrade += Batch) {
    const auto Count = static_cast<std::size_t>(std::min<std::uint64_t>(Batch, Blocks - 1 - FirstTrade));
    FillShufflePartners(Seed, FirstTrade, Blocks, {Partners.data(), Count});
    for (std::size_t Index = 0; Index < Count; ++Index) {
      if (Index + Ahead < Count)
        __builtin_prefetch(Range + Partners[Index + Ahead] * BlockSize, 1);
      Swap(Range + (FirstTrade + Index) * BlockSize, Range + Partners[Index] * BlockSize, BlockSize);
    }
  }
}

void Shuffle(std::span<std::uint8_t> Range, std::size_t BlockSize, std::uint64_t Seed)
{
  if (BlockSize == 0)
    return;
  const std::uint64_t Blocks = Range.size() / BlockSize;
  // The tiles of CHR ROM: a swap of a size known here is a few instructions, not a loop.
  if (BlockSize == 16)
    ShuffleWholeBlocks<SwapBlocks<16>>(Range.data(), Blocks, BlockSize, Seed);
  else
    ShuffleWholeBlocks<SwapAnyBlocks>(Range.data(), Blocks, BlockSize, Seed);
}

} // namespace

void ApplyMovingStep(const TCorruptionStep& Step, std::span<std::uint8_t> Window, std::int64_t WindowFirst)
{
  const TOffsetSpan Read = ReadSpan(Step);
  const std::int64_t WindowLast = WindowFirst + static_cast<std::int64_t>(Window.size()) - 1;
  if (Read.First < WindowFirst || Read.Last > WindowLast)
    return;
  const auto At = [&](std::int64_t Offset) { return Window.data() + (Offset - WindowFirst); };
  // Shift and Shuffle read their range: it lies within the window.
  const auto Range = [&] { return std::span(At(Step.First), static_cast<std::size_t>(Step.Last - Step.First) + 1); };
  switch (Step.Mode) {
  case TCorruptionMode::Shift:
    return Shift(Range(), Step.Operand);
  case TCorruptionMode::Shuffle:
    return Shuffle(Range(), static_cast<std::size_t>(Step.Operand), Step.Seed);
  case TCorruptionMode::CopyFrom: {
    // Only the part of the range within the window is written; the source is all there.
    const std::int64_t Low = std::max<std::int64_t>(Step.First, WindowFirst);
    const std::int64_t High = std::min<std::int64_t>(Step.Last, WindowLast);
    if (Low <= High)
      std::memmove(At(Low), At(Step.Operand + (Low - Step.First)), static_cast<std::size_t>(High - Low + 1));
    return;
  }
  default:
    throw std::logic_error("ApplyMovingStep: the mode reads no other offsets");
  }
}
