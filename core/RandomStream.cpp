#include "RandomStream.h"

#include "VectorClones.h"

#include <algorithm>
#include <array>
#include <bit>
#include <chrono>
#include <cstring>
#include <numeric>
#include <unordered_map>

namespace {

constexpr std::uint64_t Golden = 0x9E3779B97F4A7C15u;
constexpr std::size_t WordSize = sizeof(std::uint64_t);
constexpr std::uint64_t DrawSeedFlip = std::uint64_t{1} << 63;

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

// Words FirstWord, FirstWord + 1, ... of the stream, each given to Store with its number from
// 0. The words do not depend on each other, so the compiler computes several at a time.
template <typename TStore>
void ComputeStreamWords(std::uint64_t Seed, std::uint64_t FirstWord, std::size_t Count, TStore Store)
{
  for (std::size_t Index = 0; Index < Count; ++Index)
    Store(Index, StreamWord(Seed, FirstWord + Index));
}

TAVROX_VECTOR_CLONES void
FillStreamBytes(std::uint64_t Seed, std::uint64_t FirstWord, std::uint8_t* Out, std::size_t Count)
{
  ComputeStreamWords(Seed, FirstWord, Count, [Out](std::size_t Index, std::uint64_t Word) {
    const std::uint64_t Stored = LittleEndian(Word);
    std::memcpy(Out + Index * WordSize, &Stored, WordSize);
  });
}

TAVROX_VECTOR_CLONES void
FillStreamWords(std::uint64_t Seed, std::uint64_t FirstWord, std::uint64_t* Words, std::size_t Count)
{
  ComputeStreamWords(Seed, FirstWord, Count, [Words](std::size_t Index, std::uint64_t Word) { Words[Index] = Word; });
}

void CopyWordPart(std::uint64_t Word, std::size_t FromByte, std::uint8_t* Out, std::size_t Count)
{
  const std::uint64_t Stored = LittleEndian(Word);
  std::memcpy(Out, reinterpret_cast<const std::uint8_t*>(&Stored) + FromByte, Count);
}

// Runs Trade(t, partner of t) for the first Count trades of the seed's shuffle of Total
// things, their partners drawn a batch at a time.
template <typename TTrade>
void ForEachTrade(std::uint64_t Seed, std::uint64_t Total, std::uint64_t Count, TTrade Trade)
{
  std::array<std::uint64_t, 256> Partners;
  for (std::uint64_t First = 0; First < Count; First += Partners.size()) {
    const auto Batch = static_cast<std::size_t>(std::min<std::uint64_t>(Partners.size(), Count - First));
    FillShufflePartners(Seed, First, Total, {Partners.data(), Batch});
    for (std::size_t Index = 0; Index < Batch; ++Index)
      Trade(static_cast<std::uint32_t>(First + Index), static_cast<std::uint32_t>(Partners[Index]));
  }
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
  ForEachTrade(Seed, Length, Count, [&](std::uint32_t Trade, std::uint32_t Partner) {
    Chosen[Trade] = At(Partner);
    Moved[Partner] = At(Trade); // place Trade is never looked at again
  });
  return Chosen;
}

// In ascending order, without sorting: the chosen places are marked, then read in order. The
// mark is the top bit of each place's entry (ranges are shorter than 2^31 bytes), and the
// chosen places are written over the entries already read, so that one list does it all.
std::vector<std::uint32_t> ChosenFromMany(std::uint64_t Seed, std::uint32_t Length, std::uint32_t Count)
{
  constexpr std::uint32_t Mark = std::uint32_t{1} << 31;
  std::vector<std::uint32_t> Places(Length);
  std::iota(Places.begin(), Places.end(), 0u);
  ForEachTrade(Seed, Length, Count,
               [&Places](std::uint32_t Trade, std::uint32_t Partner) { std::swap(Places[Trade], Places[Partner]); });
  for (std::uint32_t Trade = 0; Trade < Count; ++Trade)
    Places[Places[Trade] & ~Mark] |= Mark;
  std::size_t Taken = 0;
  for (std::uint32_t Place = 0; Place < Length; ++Place) {
    const bool IsChosen = (Places[Place] & Mark) != 0;
    Places[Taken] = Place;
    Taken += IsChosen;
  }
  Places.resize(Count);
  return Places;
}

// floor(Word * Bound / 2^64), for Bound <= 2^32, from two products of 32 by 32 bits: vector
// instructions have those, and none has the 128-bit product, so a batch of draws is made
// several at a time. Exact: the high half's product and the low half's, shifted, add up
// without carrying out of 64 bits.
std::uint64_t ScaledDraw(std::uint64_t Word, std::uint64_t Bound)
{
  return ((Word >> 32) * Bound + ((Word & 0xFFFFFFFFu) * Bound >> 32)) >> 32;
}

// The shuffle's partners of the trades FirstTrade, FirstTrade + 1, ... from their words.
TAVROX_VECTOR_CLONES void DrawsToPartners(std::uint64_t FirstTrade, std::uint64_t Total, std::uint64_t* Partners,
                                          std::size_t Count)
{
  for (std::size_t Index = 0; Index < Count; ++Index) {
    const std::uint64_t Trade = FirstTrade + Index;
    Partners[Index] = Trade + ScaledDraw(Partners[Index], Total - Trade);
  }
}

} // namespace

void FillShufflePartners(std::uint64_t Seed, std::uint64_t FirstTrade, std::uint64_t Total,
                         std::span<std::uint64_t> Partners)
{
  FillStreamWords(Seed ^ DrawSeedFlip, FirstTrade, Partners.data(), Partners.size());
  DrawsToPartners(FirstTrade, Total, Partners.data(), Partners.size());
}

std::vector<std::uint32_t> ChosenOffsets(std::uint64_t Seed, std::uint32_t Length, std::uint32_t Count)
{
  if (std::uint64_t{Count} * 16 >= Length)
    return ChosenFromMany(Seed, Length, Count);
  std::vector<std::uint32_t> Chosen = ChosenFromFew(Seed, Length, Count);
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
  const std::size_t Words = Left / WordSize;
  FillStreamBytes(Seed, WordIndex, Out, Words);
  WordIndex += Words, Out += Words * WordSize, Left -= Words * WordSize;
  if (Left > 0)
    CopyWordPart(StreamWord(Seed, WordIndex), 0, Out, Left);
}

std::uint64_t ClockSeed()
{
  return static_cast<std::uint64_t>(std::chrono::high_resolution_clock::now().time_since_epoch().count());
}
