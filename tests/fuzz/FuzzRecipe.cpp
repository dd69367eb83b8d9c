// Any text is either refused with a message naming a line, or read as a recipe that writes
// back to the same recipe: reading the written text gives the same ROM and steps, and writing
// that again gives the same bytes. A recipe for a small ROM is also applied to an image of
// its size, where no step may reach past the end. The reader's fast way for plain step lines
// gives what the exact way gives, for the text and for the text with enough blank lines after
// it that the fast way reads its last lines too.

#include "Errors.h"
#include "Recipe.h"
#include "RecipeReader.h"
#include "RecipeWriter.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr std::int64_t LargestAppliedROM = 1 << 16;

bool SameSteps(const TRecipe& Left, const TRecipe& Right)
{
  if (Left.Steps.size() != Right.Steps.size())
    return false;
  for (std::size_t Index = 0; Index < Left.Steps.size(); ++Index)
    if (!(Left.Steps[Index].Step == Right.Steps[Index].Step))
      return false;
  return true;
}

// The steps' lines: in order, within the text, and as the writer numbers them once written.
bool LinesAreSound(const TRecipe& Read, const TRecipe& Rewritten, std::string_view Text)
{
  std::int64_t Previous = 0;
  for (const TRecipeStep& Step : Read.Steps) {
    if (Step.Line <= Previous || Step.Line > 1 + static_cast<std::int64_t>(Text.size()))
      return false;
    Previous = Step.Line;
  }
  for (std::size_t Index = 0; Index < Rewritten.Steps.size(); ++Index)
    if (Rewritten.Steps[Index].Line != WrittenStepLine(Index))
      return false;
  return true;
}

// The recipe the text holds read one way, or the refusal's message.
struct TReading {
  TRecipe Recipe;
  std::string Refusal;
};

TReading ReadingOf(std::string_view Text, TRecipeReading Way)
{
  try {
    return {ReadRecipe(Text, Way), {}};
  } catch (const TError& Error) {
    return {{}, Error.what()};
  }
}

bool SameReading(const TReading& Left, const TReading& Right)
{
  return Left.Refusal == Right.Refusal && Left.Recipe.ROM == Right.Recipe.ROM && SameSteps(Left.Recipe, Right.Recipe) &&
         std::equal(Left.Recipe.Steps.begin(), Left.Recipe.Steps.end(), Right.Recipe.Steps.begin(),
                    Right.Recipe.Steps.end(),
                    [](const TRecipeStep& One, const TRecipeStep& Other) { return One.Line == Other.Line; });
}

void CheckBothWaysAgree(std::string_view Text)
{
  if (!SameReading(ReadingOf(Text, TRecipeReading::FastWhereItCan), ReadingOf(Text, TRecipeReading::Exactly)))
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size)
{
  const std::string_view Text(reinterpret_cast<const char*>(Data), Size);
  CheckBothWaysAgree(Text);
  CheckBothWaysAgree(std::string(Text) + std::string(300, '\n'));
  TRecipe Read;
  try {
    Read = ParseRecipe(Text);
  } catch (const TError& Error) {
    if (!std::string_view(Error.what()).starts_with("Line "))
      std::abort();
    return 0;
  }

  const std::string Written = RecipeText(Read);
  const TRecipe Rewritten = ParseRecipe(Written);
  if (Rewritten.ROM != Read.ROM || !SameSteps(Rewritten, Read) || RecipeText(Rewritten) != Written ||
      !LinesAreSound(Read, Rewritten, Text))
    std::abort();

  if (Read.ROM.Size <= LargestAppliedROM) {
    std::vector<std::uint8_t> Image(static_cast<std::size_t>(Read.ROM.Size));
    ApplyRecipe(Read, Image);
  }
  return 0;
}
