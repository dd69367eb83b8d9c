#include "RecipeTextSurvey.h"

#include "VectorClones.h"

#include <cstdint>

namespace {

// Both facts of one block, counted in bytes, so that the compiler checks and counts as many
// bytes at once as its vectors hold; a block is a whole number of the widest vectors and
// short enough that its count of line feeds fits in a byte.
constexpr std::size_t BlockSize = 192;

struct TBlockSurvey {
  std::uint8_t LineFeeds = 0;
  std::uint8_t Outside = 0; // not 0 when a byte is neither printable ASCII nor a line feed
};

TBlockSurvey SurveyBlock(const std::uint8_t* Bytes, std::size_t Size)
{
  TBlockSurvey Block;
  for (std::size_t Index = 0; Index < Size; ++Index) {
    const std::uint8_t Byte = Bytes[Index];
    const std::uint8_t LineFeed = Byte == '\n';
    Block.LineFeeds += LineFeed;
    Block.Outside |= static_cast<std::uint8_t>(static_cast<std::uint8_t>(Byte - 0x20) > 0x5E) > LineFeed;
  }
  return Block;
}

// Cloned within this file only: not every compiler gives a cloned function a name that other
// files can call.
TAVROX_VECTOR_CLONES TRecipeTextSurvey Survey(std::string_view Text)
{
  const auto* Bytes = reinterpret_cast<const std::uint8_t*>(Text.data());
  TRecipeTextSurvey Found;
  std::uint8_t Outside = 0;
  std::size_t At = 0;
  const auto Add = [&](const TBlockSurvey& Block) {
    Found.LineFeeds += Block.LineFeeds;
    Outside |= Block.Outside;
  };
  for (; Text.size() - At >= BlockSize; At += BlockSize)
    Add(SurveyBlock(Bytes + At, BlockSize));
  Add(SurveyBlock(Bytes + At, Text.size() - At));
  Found.PlainASCII = Outside == 0;
  return Found;
}

} // namespace

TRecipeTextSurvey SurveyRecipeText(std::string_view Text)
{
  return Survey(Text);
}
