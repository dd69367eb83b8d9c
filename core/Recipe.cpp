/*
 * Builds, checks, applies, reads and writes recipes, each a base image's identity (size and
 * CRC-32) plus the steps to replay on it. MakeRecipe pairs each step with the line the writer will
 * put it on, so errors found later can point at that line. ApplyRecipe checks every step against
 * the image's size through CheckStepWithin before changing any byte, and RefuseStepPlace turns a
 * failed placement into a TError text. Reading and writing both keep to MaxRecipeFileSize, so
 * whatever is written stays within what is read back.
 */
#include "Recipe.h"

#include "CRC32.h"
#include "Errors.h"
#include "RecipeMessages.h"
#include "RecipeReader.h"
#include "RecipeWriter.h"
#include "WholeFile.h"

#include <stdexcept>

TROMIdentity IdentityOf(std::span<const std::uint8_t> Image)
{
  return {static_cast<std::int64_t>(Image.size()), CRC32(Image)};
}

TRecipe MakeRecipe(std::span<const std::uint8_t> Base, std::span<const TCorruptionStep> Steps)
{
  TRecipe Recipe{IdentityOf(Base), {}};
  Recipe.Steps.reserve(Steps.size());
  for (const TCorruptionStep& Step : Steps)
    Recipe.Steps.push_back({Step, WrittenStepLine(Recipe.Steps.size())});
  return Recipe;
}

std::vector<TCorruptionStep> StepsOf(const TRecipe& Recipe)
{
  std::vector<TCorruptionStep> Steps;
  Steps.reserve(Recipe.Steps.size());
  for (const TRecipeStep& Step : Recipe.Steps)
    Steps.push_back(Step.Step);
  return Steps;
}

bool IsMadeFor(const TRecipe& Recipe, std::span<const std::uint8_t> Base)
{
  return Recipe.ROM == IdentityOf(Base);
}

void RefuseStepPlace(const TRecipeStep& Step, std::int64_t Size, TRecipeROM ROM, TStepPlace Place)
{
  const TCorruptionStep& Corruption = Step.Step;
  // Both offsets are widened as unsigned, as PlaceOf compares them, so a negative offset counts as
  // a large one. For example, First 0x10 and Last 0x1F give 16 bytes.
  const std::int64_t RangeSize = std::int64_t{static_cast<std::uint32_t>(Corruption.Last)} -
                                 static_cast<std::uint32_t>(Corruption.First) + 1;
  switch (Place) {
  case TStepPlace::Reversed:
    throw TError(RecipeOffsetsReversedMessage(Step.Line, Corruption.First, Corruption.Last));
  case TStepPlace::PastEnd:
    throw TError(RecipeStepPastEndMessage(Step.Line, Corruption.Last, Size, ROM));
  case TStepPlace::SourcePastEnd: {
    const auto Source = static_cast<std::uint32_t>(ReadSpan(Corruption).First);
    const std::int64_t SourceLast = Source + RangeSize - 1;
    // The message names the source's first offset when that already lies past the end, and
    // otherwise the last byte the source would read.
    throw TError(RecipeStepPastEndMessage(Step.Line, static_cast<std::int32_t>(Source >= Size ? Source : SourceLast),
                                          Size, ROM));
  }
  case TStepPlace::TooManyBytes:
    throw TError(RecipeTooManyBytesMessage(Step.Line, Corruption.Count, RangeSize));
  case TStepPlace::Within:
    break;
  }
  // Within means there is nothing to refuse, so callers must pass only the other places.
  throw std::logic_error("RefuseStepPlace: the step lies within the image");
}

void CheckRecipeFits(const TRecipe& Recipe, std::int64_t ImageSize)
{
  for (const TRecipeStep& Step : Recipe.Steps)
    CheckStepWithin(Step, ImageSize, TRecipeROM::Open);
}

void ApplyRecipe(const TRecipe& Recipe, std::span<std::uint8_t> Image)
{
  // Every step is checked before the first is applied, so a step that does not fit leaves Image
  // untouched.
  CheckRecipeFits(Recipe, static_cast<std::int64_t>(Image.size()));
  for (const TRecipeStep& Step : Recipe.Steps)
    ApplyStep(Step.Step, Image);
}

TRecipe ReadRecipeFile(const std::string& Path)
{
  std::vector<std::uint8_t> Bytes;
  try {
    Bytes = ReadWholeFile(Path, MaxRecipeFileSize);
  } catch (const TFileTooLargeError&) {
    // Its own text speaks of ROM offsets; a recipe is limited for another reason.
    throw TError(RecipeTooLargeMessage(Path));
  }
  return ParseRecipe({reinterpret_cast<const char*>(Bytes.data()), Bytes.size()});
}

void WriteRecipeFile(const std::string& Path, const TRecipe& Recipe)
{
  const std::string Text = RecipeText(Recipe);
  // What is written must be read back.
  if (std::ssize(Text) > MaxRecipeFileSize)
    throw TError(RecipeTooLongMessage(Path, std::ssize(Text)));
  WriteWholeFile(Path, Text);
}
