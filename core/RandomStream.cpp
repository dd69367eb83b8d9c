#include "RandomStream.h"

#include <algorithm>
#include <bit>
#include <chrono>
#include <cstring>
#include <numeric>
#include <unordered_map>

namespace {

constexpr std::uint64_t Golden = 0x9E3779B97F4A7C15u;
constexpr std::size_t WordSize = sizeof(std::uint64_t);
constexpr std::uint64_t DrawSeedFlip = std::uint64_t{1} << 63;

__extension__ typedef unsigned __int128 TWideProduct;

std::uint64_t StreamWord(std::uint64_t Seed, std::uint64_t WordIndex)
{
  std::uint64_t Z = Seed + (WordIndex + 1) * Golden;
  Z = (Z ^ (Z >> 30)) * 0xBF58476D1CE4E5B9u;
  Z = (Z ^ (Z >> 27)) * 0x94D049BB133111EBu;
  return Z ^ (Z >> 31);
}

// The stream's byte order is little-endian on every machine.
std::uint64_t LittleEndian(std::uint64_t Word)
{
  if constexpr (std::endian::native == std::endian::big) {
    std::uint64_t Swapped = 0;
    for (std::size_t Byte = 0; Byte < WordSize; ++Byte, Word >>= 8)
      Swapped = Swapped << 8 | (Word & 0xFF);
    return Swapped;
  }
  return Word;
}

void CopyWordPart(std::uint64_t Word, std::size_t FromByte, std::uint8_t* Out, std::size_t Count)
{
  const std::uint64_t Stored = LittleEndian(Word);
  std::memcpy(Out, reinterpret_cast<const std::uint8_t*>(&Stored) + FromByte, Count);
}

// D(n, Bound) of RandomStream.h, Seed being the flipped seed.
std::uint64_t DrawBelow(std::uint64_t FlippedSeed, std::uint64_t Index, std::uint64_t Bound)
{
  return static_cast<std::uint64_t>((TWideProduct{StreamWord(FlippedSeed, Index)} * Bound) >> 64);
}

// Choosing a few bytes of a long range keeps only the places the trades moved; choosing many
// keeps them all. Both give the same offsets.
std::vector<std::uint32_t> ChosenFromFew(std::uint64_t Seed, std::uint32_t Length, std::uint32_t Count)
{
  std::vector<std::uint32_t> Chosen(Count);
  std::unordered_map<std::uint32_t, std::uint32_t> Moved;
  Moved.reserve(Count);
  const auto At = [&Moved](std::uint32_t Place) {
    const auto Found = Moved.find(Place);
    return Found == Moved.end() ? Place : Found->second;
  };
  for (std::uint32_t Trade = 0; Trade < Count; ++Trade) {
    const auto Partner = static_cast<std::uint32_t>(Trade + DrawBelow(Seed ^ DrawSeedFlip, Trade, Length - Trade));
    Chosen[Trade] = At(Partner);
    Moved[Partner] = At(Trade); // place Trade is never looked at again
  }
  return Chosen;
}

std::vector<std::uint32_t> ChosenFromMany(std::uint64_t Seed, std::uint32_t Length, std::uint32_t Count)
{
  std::vector<std::uint32_t> Places(Length);
  std::iota(Places.begin(), Places.end(), 0u);
  for (std::uint32_t Trade = 0; Trade < Count; ++Trade) {
    const auto Partner = static_cast<std::uint32_t>(Trade + DrawBelow(Seed ^ DrawSeedFlip, Trade, Length - Trade));
    std::swap(Places[Trade], Places[Partner]);
  }
  Places.resize(Count);
  return Places;
}

} // namespace

void FillShufflePartners(std::uint64_t Seed, std::uint64_t FirstTrade, std::uint64_t Total,
                         std::span<std::uint64_t> Partners)
{
  for (std::size_t Index = 0; Index < Partners.size(); ++Index) {
    const std::uint64_t Trade = FirstTrade + Index;
    Partners[Index] = Trade + DrawBelow(Seed ^ DrawSeedFlip, Trade, Total - Trade);
  }
}

std::vector<std::uint32_t> ChosenOffsets(std::uint64_t Seed, std::uint32_t Length, std::uint32_t Count)
{
  std::vector<std::uint32_t> Chosen =
      std::uint64_t{Count} * 16 < Length ? ChosenFromFew(Seed, Length, Count) : ChosenFromMany(Seed, Length, Count);
  std::ranges::sort(Chosen);
  return Chosen;
}

void FillFromRandomStream(std::uint64_t Seed, std::uint64_t FirstIndex, std::span<std::uint8_t> Bytes)
{
  std::uint8_t* Out = Bytes.data();
  std::size_t Left = Bytes.size();
  std::uint64_t WordIndex = FirstIndex / WordSize;
  if (const std::size_t Skip = FirstIndex % WordSize; Skip != 0 && Left > 0) {
    const std::size_t Count = std::min(WordSize - Skip, Left);
    CopyWordPart(StreamWord(Seed, WordIndex++), Skip, Out, Count);
    Out += Count, Left -= Count;
  }
  for (; Left >= WordSize; Out += WordSize, Left -= WordSize)
    CopyWordPart(StreamWord(Seed, WordIndex++), 0, Out, WordSize);
  if (Left > 0)
    CopyWordPart(StreamWord(Seed, WordIndex), 0, Out, Left);
}

std::uint64_t ClockSeed()
{
  return static_cast<std::uint64_t>(std::chrono::high_resolution_clock::now().time_since_epoch().count());
}
