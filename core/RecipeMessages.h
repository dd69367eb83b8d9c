#pragma once

#include "Recipe.h"

#include <cstdint>
#include <string>
#include <string_view>

// The texts recipes give the user, in one place, so that the window and the command line say
// the same. A refusal names the line of the recipe; each is one English sentence.

// What a recipe's reader looked for where it met something else.
enum class TRecipeExpectation {
  FormatLine,
  FormatVersion,
  SizeKeyword,
  Size,
  CRCKeyword,
  CRC,
  StepKeyword,
  Mode,
  FirstOffset,
  LastOffset,
  ValueKeyword,
  Value,
  NudgeValue,
  MatchKeyword,
  Match,
  ValueAfterMatchKeyword,
  ByKeyword,
  RotateBits,
  ShiftBytes,
  FromKeyword,
  From,
  BlockKeyword,
  Block,
  SeedKeyword,
  SeedAfterParameters,
  Seed,
  SeedBeforeBytes,
  BytesAfterSeed,
  EveryOrEnd,
  Every,
  Bytes,
  End,
};

// "Line 4 of the recipe: expected ..., found "valu"." An empty Found is the end of the line.
std::string RecipeExpectedMessage(std::int64_t Line, TRecipeExpectation What, std::string_view Found);
// As RecipeExpectedMessage, the text having ended before the line.
std::string RecipeEndedMessage(std::int64_t Line, TRecipeExpectation What);

std::string RecipeVersionMessage(std::int64_t Line, std::uint64_t Version);
std::string RecipeLineTooLongMessage(std::int64_t Line);
std::string RecipeNotUTF8Message(std::int64_t Line);
std::string RecipeControlCharacterMessage(std::int64_t Line, std::uint8_t Character);
std::string RecipeOffsetsReversedMessage(std::int64_t Line, std::int32_t First, std::int32_t Last);
std::string RecipeStepPastEndMessage(std::int64_t Line, std::int32_t Offset, std::int64_t Size, TRecipeROM ROM);
std::string RecipeTooManyBytesMessage(std::int64_t Line, std::uint32_t Count, std::int64_t RangeSize);
std::string RecipeTooLargeMessage(const std::string& Path);
std::string RecipeTooLongMessage(const std::string& Path, std::int64_t Size);

// Why a recipe made for another ROM is asked about: "This recipe was made for another ROM
// (size 40976, CRC-32 1A2B3C4D); the open ROM has size 24592, CRC-32 5E6F7A8B." ROMName
// names the ROM it would be applied to ("the open ROM", "the ROM").
std::string OtherROMText(const TROMIdentity& RecipeROM, const TROMIdentity& ROM, std::string_view ROMName);
// What the window asks before applying a recipe made for another ROM: OtherROMText, then
// "Apply it anyway?"
std::string OtherROMQuestion(const TROMIdentity& RecipeROM, const TROMIdentity& OpenROM);
