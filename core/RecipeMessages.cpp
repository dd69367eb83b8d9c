/*
 * Composes the English texts of the errors raised when recipes are read, checked and written, and
 * of the question asked before applying a recipe made for another ROM. Messages about a line start
 * with LinePrefix. Expected names what the reader wanted at each TRecipeExpectation, and Quoted
 * shows what was found instead, cut short without splitting a UTF-8 character. Offsets appear
 * through HexOffsetText; sizes appear in decimal, followed by a five-digit-minimum hexadecimal
 * copy.
 */
#include "RecipeMessages.h"

#include "CRC32.h"
#include "HexOffsetText.h"
#include "corruption/CorruptionModes.h"

#include <cinttypes>
#include <cstdio>

namespace {

// "replace", "increase", ... or "shuffle", every mode's word in the order of the table.
std::string ModeWordList()
{
  std::string List;
  // Separators are ", " between words and " or " before the last one, so three modes give "a", "b"
  // or "c", and a single mode gives its word alone.
  for (std::size_t Index = 0; Index < CorruptionModes.size(); ++Index) {
    if (Index > 0)
      List += Index + 1 == CorruptionModes.size() ? " or " : ", ";
    List.append("\"").append(CorruptionModes[Index].Word).append("\"");
  }
  return List;
}

// A word longer than this is shown cut short: a line may hold 4,096 characters of anything.
constexpr std::size_t LongestShownWord = 40;

std::string LinePrefix(std::int64_t Line)
{
  return "Line " + std::to_string(Line) + " of the recipe: ";
}

std::string Expected(TRecipeExpectation What)
{
  // The texts spell out the format's words ("tavrox-recipe", "rom-size", "step", ...) as literals,
  // so a change to a word in RecipeFormat.h or CorruptionModes.h must be repeated here.
  switch (What) {
  case TRecipeExpectation::FormatLine:
    return "\"tavrox-recipe 1\"";
  case TRecipeExpectation::FormatVersion:
    return "the format version, a decimal number, after \"tavrox-recipe\"";
  case TRecipeExpectation::SizeKeyword:
    return "\"rom-size\"";
  case TRecipeExpectation::Size:
    // The numeric ranges in these texts are only stated here, not checked.
    return "a decimal number from 0 to 2147483647 after \"rom-size\"";
  case TRecipeExpectation::CRCKeyword:
    return "\"rom-crc32\"";
  case TRecipeExpectation::CRC:
    return "one to eight hexadecimal digits after \"rom-crc32\"";
  case TRecipeExpectation::StepKeyword:
    return "\"step\"";
  case TRecipeExpectation::Mode:
    return "the mode after \"step\" (" + ModeWordList() + ")";
  case TRecipeExpectation::FirstOffset:
    return "the first offset, one to eight hexadecimal digits, after the mode";
  case TRecipeExpectation::LastOffset:
    return "the last offset, one to eight hexadecimal digits, after the first";
  case TRecipeExpectation::ValueKeyword:
    return "\"value\" after the offsets";
  case TRecipeExpectation::Value:
    return "one or two hexadecimal digits after \"value\"";
  case TRecipeExpectation::NudgeValue:
    return "a hexadecimal byte from 01 to 7F after the \"value\" of a nudge";
  case TRecipeExpectation::MatchKeyword:
    return "\"match\" after the offsets";
  case TRecipeExpectation::Match:
    return "one or two hexadecimal digits after \"match\"";
  case TRecipeExpectation::ValueAfterMatchKeyword:
    return "\"value\" after the match";
  case TRecipeExpectation::ByKeyword:
    return "\"by\" after the offsets";
  case TRecipeExpectation::RotateBits:
    return "a decimal number of bits from 1 to 7 after \"by\"";
  case TRecipeExpectation::ShiftBytes:
    return "a decimal number of bytes from -2147483647 to 2147483647, other than 0, after \"by\"";
  case TRecipeExpectation::FromKeyword:
    return "\"from\" after the offsets";
  case TRecipeExpectation::From:
    return "the source offset, one to eight hexadecimal digits, after \"from\"";
  case TRecipeExpectation::BlockKeyword:
    return "\"block\" after the offsets";
  case TRecipeExpectation::Block:
    return "a decimal number from 1 to 65535 after \"block\"";
  case TRecipeExpectation::SeedKeyword:
    return "\"seed\" after the offsets of a random step";
  case TRecipeExpectation::SeedAfterParameters:
    return "\"seed\" after the parameters of a step that draws from a seed";
  case TRecipeExpectation::Seed:
    return "one to sixteen hexadecimal digits after \"seed\"";
  case TRecipeExpectation::SeedBeforeBytes:
    return "\"seed\" before \"bytes\", since the seed chooses the bytes";
  case TRecipeExpectation::BytesAfterSeed:
    return "\"bytes\" after the seed, which this mode takes only to choose the bytes it changes";
  case TRecipeExpectation::EveryOrEnd:
    return "\"every\", \"bytes\" or the end of the line";
  case TRecipeExpectation::Every:
    return "a decimal number from 1 to 65535 after \"every\"";
  case TRecipeExpectation::Bytes:
    return "a decimal number from 1 to 2147483647 after \"bytes\"";
  // End falls through to the text after the switch, which also answers any value outside the enum.
  case TRecipeExpectation::End:
    break;
  }
  return "the end of the line";
}

// The word in quotes, cut short at a character's start when it is long.
std::string Quoted(std::string_view Word)
{
  std::size_t Shown = Word.size();
  if (Shown > LongestShownWord) {
    Shown = LongestShownWord;
    // A cut that would fall inside a multi-byte UTF-8 character moves back over its continuation
    // bytes (10xxxxxx), dropping that character whole. For example, a two-byte character at bytes
    // 39 and 40 leaves 39 bytes shown.
    while (Shown > 0 && (static_cast<std::uint8_t>(Word[Shown]) & 0xC0) == 0x80)
      --Shown;
  }
  std::string Text = "\"";
  // The ellipsis sits inside the closing quote, and only when bytes were cut.
  Text.append(Word.substr(0, Shown)).append(Shown < Word.size() ? "...\"" : "\"");
  return Text;
}

std::string HexSizeText(std::int64_t Size)
{
  char Text[24];
  // Upper-case digits are padded with zeros to at least five, so 4096 gives 01000 and larger sizes
  // take more digits.
  std::snprintf(Text, sizeof Text, "%05" PRIX64, static_cast<std::uint64_t>(Size));
  return Text;
}

} // namespace

std::string RecipeExpectedMessage(std::int64_t Line, TRecipeExpectation What, std::string_view Found)
{
  // An empty Found means the line ended before the expected word, so it reads as the end of the
  // line rather than as an empty pair of quotes.
  return LinePrefix(Line) + "expected " + Expected(What) + ", found " +
         (Found.empty() ? std::string("the end of the line") : Quoted(Found)) + ".";
}

std::string RecipeEndedMessage(std::int64_t Line, TRecipeExpectation What)
{
  // This is for when the file ran out before the expected line or word, so nothing was found to
  // quote.
  return LinePrefix(Line) + "expected " + Expected(What) + ", found the end of the file.";
}

std::string RecipeVersionMessage(std::int64_t Line, std::uint64_t Version)
{
  // Version is the number the recipe's line gave, shown in decimal.
  return LinePrefix(Line) + "the recipe is in version " + std::to_string(Version) +
         " of the format, but this version of Tavrox reads version 1 only.";
}

std::string RecipeLineTooLongMessage(std::int64_t Line)
{
  // The 4,096 in this text repeats MaxRecipeLineLength and must change with it.
  return LinePrefix(Line) + "the line is longer than 4,096 characters.";
}

std::string RecipeNotUTF8Message(std::int64_t Line)
{
  return LinePrefix(Line) + "the line is not valid UTF-8 text.";
}

std::string RecipeControlCharacterMessage(std::int64_t Line, std::uint8_t Character)
{
  char Code[8];
  // The code is two upper-case hexadecimal digits, so Character 27 reads 0x1B.
  std::snprintf(Code, sizeof Code, "0x%02X", Character);
  return LinePrefix(Line) + "the line holds the control character " + Code + ", which recipes do not use.";
}

std::string RecipeOffsetsReversedMessage(std::int64_t Line, std::int32_t First, std::int32_t Last)
{
  return LinePrefix(Line) + "the first offset " + HexOffsetText(First) + " lies after the last offset " +
         HexOffsetText(Last) + ".";
}

std::string RecipeStepPastEndMessage(std::int64_t Line, std::int32_t Offset, std::int64_t Size, TRecipeROM ROM)
{
  // MadeFor speaks of the recipe's rom-size header, and Open speaks of the image being patched.
  const std::string Which =
      ROM == TRecipeROM::MadeFor ? "the ROM (rom-size " : "the open ROM (size ";
  return LinePrefix(Line) + "offset " + HexOffsetText(Offset) + " lies past the end of " + Which +
         std::to_string(Size) + ", that is " + HexSizeText(Size) + " in hexadecimal).";
}

std::string RecipeTooManyBytesMessage(std::int64_t Line, std::uint32_t Count, std::int64_t RangeSize)
{
  return LinePrefix(Line) + "the step changes " + std::to_string(Count) + " chosen bytes, but its range holds only " +
         std::to_string(RangeSize) + ".";
}

std::string RecipeTooLargeMessage(const std::string& Path)
{
  // The "64 MiB" text matches MaxRecipeFileSize, 64 << 20 = 67108864 bytes, and must change with
  // it.
  return "The file \"" + Path + "\" is too large for a recipe: a recipe may have at most " +
         std::to_string(MaxRecipeFileSize) + " bytes (64 MiB).";
}

std::string RecipeTooLongMessage(const std::string& Path, std::int64_t Size)
{
  // WriteRecipeFile raises this before calling WriteWholeFile, which is why the text can say
  // nothing has been written.
  return "The recipe \"" + Path + "\" would have " + std::to_string(Size) + " bytes, more than the " +
         std::to_string(MaxRecipeFileSize) + " bytes (64 MiB) a recipe may have, so it could not be read back. "
         "Nothing has been written.";
}

std::string OtherROMText(const TROMIdentity& RecipeROM, const TROMIdentity& ROM, std::string_view ROMName)
{
  // The recipe's identity comes first, then the image named by ROMName, so each caller chooses how
  // that image is named.
  return "This recipe was made for another ROM (size " + std::to_string(RecipeROM.Size) + ", CRC-32 " +
         CRC32Text(RecipeROM.CRC) + "); " + std::string(ROMName) + " has size " + std::to_string(ROM.Size) +
         ", CRC-32 " + CRC32Text(ROM.CRC) + ".";
}

std::string OtherROMQuestion(const TROMIdentity& RecipeROM, const TROMIdentity& OpenROM)
{
  // The open ROM's identity and name fill OtherROMText, and the question asks for confirmation
  // before applying.
  return OtherROMText(RecipeROM, OpenROM, "the open ROM") + " Apply it anyway?";
}
