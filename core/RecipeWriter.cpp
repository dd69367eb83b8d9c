/*
 * Turns a recipe into the text ReadRecipe reads back. RecipeText writes the format, size and
 * CRC-32 lines, then checks each step against the ROM size before AppendStepLine writes it. The
 * words of a step line come in the order the reader expects: mode, offsets, parameters in
 * ParametersOf order, seed, then "bytes" or "every".
 */
#include "RecipeWriter.h"

#include "CRC32.h"
#include "HexOffsetText.h"
#include "RecipeFormat.h"
#include "StepText.h"

namespace {

// Puts a single space before both the word and its number, so each word joins the line already
// begun.
void AppendWord(std::string& Text, std::string_view Word, const std::string& Number)
{
  Text.append(" ").append(Word).append(" ").append(Number);
}

} // namespace

void AppendStepLine(std::string& Text, const TCorruptionStep& Step)
{
  Text.append(StepWord).append(" ").append(ModeWord(Step.Mode));
  Text.append(" ").append(HexOffsetText(Step.First)).append(" ").append(HexOffsetText(Step.Last));
  for (const TParameterRule& Rule : ParametersOf(Step.Mode))
    AppendWord(Text, ParameterWord(Rule.Parameter), ParameterText(Step, Rule.Parameter));
  if (TakesSeed(Step))
    AppendWord(Text, SeedWord, SeedText(Step.Seed));
  // A count of chosen bytes wins over a stride. A stride of 1 is left out, which the reader takes
  // as every byte. A mode that reads other offsets writes neither.
  if (!ModeFacts(Step.Mode).ReadsOtherOffsets && Step.Count > 0)
    AppendWord(Text, ChosenBytesWord, std::to_string(Step.Count));
  else if (!ModeFacts(Step.Mode).ReadsOtherOffsets && Step.Stride > 1)
    AppendWord(Text, EveryWord, std::to_string(Step.Stride));
  Text.append("\n");
}

std::string RecipeText(const TRecipe& Recipe)
{
  std::string Text;
  Text.append(RecipeFormatWord).append(" ").append(std::to_string(RecipeFormatVersion)).append("\n");
  Text.append(ROMSizeWord).append(" ").append(std::to_string(Recipe.ROM.Size)).append("\n");
  Text.append(ROMCRCWord).append(" ").append(CRC32Text(Recipe.ROM.CRC)).append("\n");
  for (std::size_t Index = 0; Index < Recipe.Steps.size(); ++Index) {
    // The step is checked under the line number it will stand on, before any of its text is
    // appended, so a refusal names that line.
    const TRecipeStep Written{Recipe.Steps[Index].Step, WrittenStepLine(Index)};
    CheckStepWithin(Written, Recipe.ROM.Size, TRecipeROM::MadeFor);
    AppendStepLine(Text, Written.Step);
  }
  return Text;
}

std::int64_t WrittenStepLine(std::size_t Index)
{
  // Lines count from 1, so the step at Index 0 stands one past the header lines.
  return RecipeHeaderLines + 1 + static_cast<std::int64_t>(Index);
}
