#include "RandomStream.h"

#include <bit>
#include <chrono>
#include <cstring>

namespace {

constexpr std::uint64_t Golden = 0x9E3779B97F4A7C15u;
constexpr std::size_t WordSize = sizeof(std::uint64_t);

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

} // namespace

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
