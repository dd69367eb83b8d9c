/*
 * Gives pictures a fast hash, tells whether a picture is one colour, and measures how much two
 * pictures differ. HashOfPixels reads the pixels two at a time as 64-bit words, in blocks of four
 * words spread over four lanes. It then folds the picture's size, the pixels left over and the
 * four lanes through Mix into one value.
 */
#include "Picture.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr std::uint64_t Multiplier = 0x9E3779B97F4A7C15ull;

std::uint64_t Mix(std::uint64_t Value)
{
  Value ^= Value >> 31;
  Value *= 0xBF58476D1CE4E5B9ull;
  Value ^= Value >> 29;
  return Value;
}

} // namespace

TFrameHash HashOfPixels(std::span<const std::uint32_t> Pixels, int Width, int Height)
{
  std::uint64_t Lanes[4] = {1, 2, 3, 4};
  // 256 × 240 pixels give 30,720 words and 7,680 blocks with none left over. 13 pixels give one
  // block, and pixels 8 to 12 are folded in one at a time.
  const std::size_t Words = Pixels.size() / 2;
  const std::size_t Blocks = Words / 4;
  for (std::size_t Block = 0; Block < Blocks; ++Block)
    for (std::size_t Lane = 0; Lane < 4; ++Lane) {
      std::uint64_t Word;
      // memcpy reads two 32-bit pixels as one 64-bit word, whatever the buffer's alignment.
      std::memcpy(&Word, Pixels.data() + (Block * 4 + Lane) * 2, sizeof Word);
      Lanes[Lane] = (Lanes[Lane] ^ Word) * Multiplier;
      Lanes[Lane] ^= Lanes[Lane] >> 32;
    }
  // The size starts the hash, so equal pixel arrays drawn as 2×3 and as 3×2 hash apart.
  std::uint64_t Hash = Mix(static_cast<std::uint64_t>(Width) << 32 | static_cast<std::uint32_t>(Height));
  for (std::size_t Index = Blocks * 8; Index < Pixels.size(); ++Index)
    Hash = Mix(Hash ^ Pixels[Index]);
  for (const std::uint64_t Lane : Lanes)
    Hash = Mix(Hash ^ Lane) * Multiplier;
  return Mix(Hash);
}

TFrameHash HashOf(const TPicture& Picture)
{
  return HashOfPixels(Picture.Pixels, Picture.Width, Picture.Height);
}

bool IsOneColour(const TPicture& Picture)
{
  // Looks for the first pair of neighbours that differ; finding none, including in an empty
  // picture, means one colour.
  return std::adjacent_find(Picture.Pixels.begin(), Picture.Pixels.end(), std::not_equal_to<>()) ==
         Picture.Pixels.end();
}

double ChangedShare(const TPicture& First, const TPicture& Second)
{
  if (First.Width != Second.Width || First.Height != Second.Height || First.Pixels.size() != Second.Pixels.size())
    return 1.0;
  // Avoids dividing by zero when both pictures are empty.
  if (First.Pixels.empty())
    return 0.0;
  std::size_t Changed = 0;
  for (std::size_t Index = 0; Index < First.Pixels.size(); ++Index)
    Changed += First.Pixels[Index] != Second.Pixels[Index];
  return static_cast<double>(Changed) / static_cast<double>(First.Pixels.size());
}
