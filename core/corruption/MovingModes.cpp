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

// The trades of the seed's shuffle of the range's whole blocks (see RandomStream.h), in order.
// Partners lie anywhere in the range, so each is fetched from memory a batch of trades
// before it is needed. The next batch's partners are drawn before this batch's trades: drawn
// after them, in a burst with no fetch under way, the draws and the first fetches of each
// batch waited for each other, and the waits were a sixth of the time.
template <void (*Swap)(std::uint8_t*, std::uint8_t*, std::size_t)>
void ShuffleWholeBlocks(std::uint8_t* Range, std::uint64_t Blocks, std::size_t BlockSize, std::uint64_t Seed)
{
  constexpr std::size_t Batch = 64;
  if (Blocks < 2)
    return;
  const std::uint64_t Trades = Blocks - 1;
  std::array<std::uint64_t, 2 * Batch> Partners; // this batch's and the next's, by turns
  const auto Draw = [&](std::uint64_t FirstTrade) {
    const auto Count = static_cast<std::size_t>(std::min<std::uint64_t>(Batch, Trades - FirstTrade));
    const std::span<std::uint64_t> Drawn(Partners.data() + FirstTrade / Batch % 2 * Batch, Count);
    FillShufflePartners(Seed, FirstTrade, Blocks, Drawn);
    return Drawn;
  };
  std::span<std::uint64_t> Now = Draw(0);
  for (std::uint64_t FirstTrade = 0; FirstTrade < Trades; FirstTrade += Batch) {
    const std::uint64_t NextTrade = FirstTrade + Batch;
    const std::span<std::uint64_t> Next = NextTrade < Trades ? Draw(NextTrade) : std::span<std::uint64_t>();
    for (std::size_t Index = 0; Index < Now.size(); ++Index) {
      if (Index < Next.size())
        __builtin_prefetch(Range + Next[Index] * BlockSize, 1);
      Swap(Range + (FirstTrade + Index) * BlockSize, Range + Now[Index] * BlockSize, BlockSize);
    }
    Now = Next;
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
