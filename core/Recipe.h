#pragma once

#include "CorruptionStep.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

// A recipe: the steps that turn one clean ROM into a corrupted one, and that ROM's identity,
// so that anyone with the same ROM can make the same bytes. RecipeWriter.h and
// RecipeReader.h turn it into text and back; the README describes the format.

// Which ROM a recipe was made from: the size and CRC-32 of the whole file before the first
// step (the backup's bytes).
struct TROMIdentity {
  std::int64_t Size = 0;
  std::uint32_t CRC = 0;

  friend bool operator==(const TROMIdentity&, const TROMIdentity&) = default;
};

struct TRecipeStep {
  TCorruptionStep Step;
  // The line of the recipe's text the step stands on, so that messages can point at it.
  std::int64_t Line = 0;
};

struct TRecipe {
  TROMIdentity ROM;
  std::vector<TRecipeStep> Steps; // in the order they are applied
};

// A recipe file of more than this is refused before it is read.
inline constexpr std::int64_t MaxRecipeFileSize = std::int64_t{64} << 20;

TROMIdentity IdentityOf(std::span<const std::uint8_t> Image);

// The recipe of Steps applied in order to Base; each step's line is the one the writer puts
// it on.
TRecipe MakeRecipe(std::span<const std::uint8_t> Base, std::span<const TCorruptionStep> Steps);

// The recipe's steps, in the order they are applied.
std::vector<TCorruptionStep> StepsOf(const TRecipe& Recipe);

// Whether the recipe was made from this base image (same size and CRC-32). When it was not,
// the window and the command line ask OtherROMQuestion (RecipeMessages.h) before applying.
bool IsMadeFor(const TRecipe& Recipe, std::span<const std::uint8_t> Base);

// Which ROM a message about a step's range speaks of.
enum class TRecipeROM { MadeFor, Open };

// Where a step lies against an image of Size bytes: within it, or why not.
enum class TStepPlace { Within, Reversed, PastEnd, SourcePastEnd, TooManyBytes };

inline TStepPlace PlaceOf(const TCorruptionStep& Step, std::int64_t Size)
{
  // Compared as unsigned, a negative offset lies past every end.
  const auto First = static_cast<std::uint32_t>(Step.First);
  const auto Last = static_cast<std::uint32_t>(Step.Last);
  if (First > Last)
    return TStepPlace::Reversed;
  if (Last >= Size)
    return TStepPlace::PastEnd;
  const std::int64_t RangeSize = std::int64_t{Last} - First + 1;
  if (!ModeFacts(Step.Mode).ReadsOtherOffsets) // it reads its range only
    return Step.Count > RangeSize ? TStepPlace::TooManyBytes : TStepPlace::Within;
  const TOffsetSpan Read = ReadSpan(Step);
  // As the range's offsets, a source is compared as unsigned.
  const bool SourceWithin = Read == WrittenSpan(Step) || static_cast<std::uint32_t>(Read.First) + RangeSize - 1 < Size;
  return SourceWithin ? TStepPlace::Within : TStepPlace::SourcePastEnd;
}

// The TError for a step that lies at Place, not within an image of Size bytes.
[[noreturn]] void RefuseStepPlace(const TRecipeStep& Step, std::int64_t Size, TRecipeROM ROM, TStepPlace Place);

// Refuses (TError naming the step's line) a step whose range is not First <= Last within an
// image of Size bytes, or that reads a source past its end or chooses more bytes than its
// range holds. Inline, since recipes check every step when they are read and applied.
inline void CheckStepWithin(const TRecipeStep& Step, std::int64_t Size, TRecipeROM ROM)
{
  if (const TStepPlace Place = PlaceOf(Step.Step, Size); Place != TStepPlace::Within)
    RefuseStepPlace(Step, Size, ROM, Place);
}

// Refuses (as CheckStepWithin, for the open ROM) the first step that does not lie within an
// image of ImageSize bytes: a recipe read for its own ROM may still be applied to another.
void CheckRecipeFits(const TRecipe& Recipe, std::int64_t ImageSize);

// Applies every step in order, after checking that they all fit: when any does not, the image
// is left as it was.
void ApplyRecipe(const TRecipe& Recipe, std::span<std::uint8_t> Image);

// Reads and checks a recipe file (see ParseRecipe). A file over MaxRecipeFileSize is refused
// before it is read; a file that cannot be read raises the file errors of ReadWholeFile.
TRecipe ReadRecipeFile(const std::string& Path);

// Replaces the file at Path with the recipe's text in one step (see WriteWholeFile). A text
// longer than MaxRecipeFileSize, which could not be read back, is refused with TError.
void WriteRecipeFile(const std::string& Path, const TRecipe& Recipe);
