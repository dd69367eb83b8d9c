// Any text is either refused with a message naming a line, or read as a recipe that writes
// back to the same recipe: reading the written text gives the same ROM and steps, and writing
// that again gives the same bytes. A recipe for a small ROM is also applied to an image of
// its size, where no step may reach past the end.

#include "Errors.h"
#include "Recipe.h"
#include "RecipeReader.h"
#include "RecipeWriter.h"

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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size)
{
  const std::string_view Text(reinterpret_cast<const char*>(Data), Size);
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
