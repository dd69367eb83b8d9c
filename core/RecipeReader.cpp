#include "RecipeReader.h"

#include "Errors.h"
#include "RecipeFormat.h"
#include "RecipeMessages.h"

#include <charconv>
#include <limits>
#include <optional>

namespace {

constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view Blanks = " \t";

// The length of the well-formed UTF-8 sequence (RFC 3629: no overlong forms, no surrogates,
// nothing past U+10FFFF) that starts at Text[At] with a byte of 0x80 or more, or 0 when there
// is none. Written out because the standard library's UTF-8 conversions are deprecated.
std::size_t UTF8SequenceLength(std::string_view Text, std::size_t At)
{
  const auto ByteAt = [Text](std::size_t Index) {
    return Index < Text.size() ? static_cast<std::uint8_t>(Text[Index]) : std::uint8_t{0};
  };
  const std::uint8_t Lead = ByteAt(At);
  std::size_t Length = 0;
  std::uint8_t Low = 0x80, High = 0xBF; // the range of the byte after the lead
  if (Lead >= 0xC2 && Lead <= 0xDF) {
    Length = 2;
  } else if (Lead >= 0xE0 && Lead <= 0xEF) {
    Length = 3;
    Low = Lead == 0xE0 ? 0xA0 : Low;
    High = Lead == 0xED ? 0x9F : High;
  } else if (Lead >= 0xF0 && Lead <= 0xF4) {
    Length = 4;
    Low = Lead == 0xF0 ? 0x90 : Low;
    High = Lead == 0xF4 ? 0x8F : High;
  } else {
    return 0;
  }
  if (ByteAt(At + 1) < Low || ByteAt(At + 1) > High)
    return 0;
  for (std::size_t Index = 2; Index < Length; ++Index)
    if ((ByteAt(At + Index) & 0xC0) != 0x80)
      return 0;
  return Length;
}

std::size_t CharacterCount(std::string_view Text)
{
  std::size_t Count = 0;
  for (const char Byte : Text)
    Count += (static_cast<std::uint8_t>(Byte) & 0xC0) != 0x80;
  return Count;
}

// Refuses a line, its end left out, that is too long, not UTF-8, or holds a control character
// other than tab; comments too, so that no reader is surprised by what a recipe holds.
void CheckLine(std::string_view Text, std::int64_t Line)
{
  if (Text.size() > MaxRecipeLineLength && CharacterCount(Text) > MaxRecipeLineLength)
    throw TError(RecipeLineTooLongMessage(Line));
  for (std::size_t At = 0; At < Text.size();) {
    const auto Byte = static_cast<std::uint8_t>(Text[At]);
    if (Byte >= 0x80) {
      const std::size_t Length = UTF8SequenceLength(Text, At);
      if (Length == 0)
        throw TError(RecipeNotUTF8Message(Line));
      At += Length;
    } else if ((Byte < 0x20 && Byte != '\t') || Byte == 0x7F) {
      throw TError(RecipeControlCharacterMessage(Line, Byte));
    } else {
      ++At;
    }
  }
}

// The text's lines that hold words, each checked as a whole before it is split.
class TLines {
public:
  explicit TLines(std::string_view Text)
      : Rest(Text.starts_with(ByteOrderMark) ? Text.substr(ByteOrderMark.size()) : Text)
  {
  }

  // The next line that is not blank or a comment, from its first word on; false at the end.
  bool Next(std::string_view& Words)
  {
    while (!Rest.empty()) {
      const std::size_t End = Rest.find('\n');
      std::string_view Line = Rest.substr(0, End);
      Rest = End == std::string_view::npos ? std::string_view() : Rest.substr(End + 1);
      ++LinesRead;
      if (Line.ends_with('\r'))
        Line.remove_suffix(1);
      CheckLine(Line, LinesRead);
      const std::size_t Start = Line.find_first_not_of(Blanks);
      if (Start != std::string_view::npos && Line[Start] != '#') {
        Words = Line.substr(Start);
        return true;
      }
    }
    return false;
  }

  // The number of the line Next gave last.
  std::int64_t Number() const { return LinesRead; }
  // Where the end of the text stands: the line after the last.
  std::int64_t EndNumber() const { return LinesRead + 1; }

private:
  std::string_view Rest;
  std::int64_t LinesRead = 0;
};

std::optional<std::uint64_t> NumberIn(std::string_view Word, int Base)
{
  std::uint64_t Value = 0;
  const char* const End = Word.data() + Word.size();
  const auto [Stop, Error] = std::from_chars(Word.data(), End, Value, Base);
  if (Error != std::errc() || Stop != End)
    return std::nullopt;
  return Value;
}

// The words of one line, taken in order; what does not fit is refused, naming the line.
class TWords {
public:
  TWords(std::string_view Text, std::int64_t Line) : Rest(Text), LineNumber(Line) {}

  std::int64_t Line() const { return LineNumber; }

  // The next word; empty at the end of the line.
  std::string_view Next()
  {
    const std::size_t Start = Rest.find_first_not_of(Blanks);
    if (Start == std::string_view::npos)
      return Rest = {};
    Rest.remove_prefix(Start);
    const std::string_view Word = Rest.substr(0, Rest.find_first_of(Blanks));
    Rest.remove_prefix(Word.size());
    return Word;
  }

  [[noreturn]] void Refuse(TRecipeExpectation What, std::string_view Found) const
  {
    throw TError(RecipeExpectedMessage(LineNumber, What, Found));
  }

  void Expect(std::string_view Word, TRecipeExpectation What)
  {
    if (const std::string_view Found = Next(); Found != Word)
      Refuse(What, Found);
  }

  void ExpectEnd(TRecipeExpectation What = TRecipeExpectation::End)
  {
    if (const std::string_view Found = Next(); !Found.empty())
      Refuse(What, Found);
  }

  std::uint64_t Hex(std::size_t MaxDigits, TRecipeExpectation What)
  {
    const std::string_view Word = Next();
    const std::optional<std::uint64_t> Value = NumberIn(Word, 16);
    if (!Value || Word.size() > MaxDigits)
      Refuse(What, Word);
    return *Value;
  }

  std::uint64_t Decimal(std::uint64_t Low, std::uint64_t High, TRecipeExpectation What)
  {
    const std::string_view Word = Next();
    const std::optional<std::uint64_t> Value = NumberIn(Word, 10);
    if (!Value || *Value < Low || *Value > High)
      Refuse(What, Word);
    return *Value;
  }

private:
  std::string_view Rest;
  std::int64_t LineNumber;
};

// The words of the next line that holds any; the end of the text is refused as What.
TWords RequiredLine(TLines& Lines, TRecipeExpectation What)
{
  std::string_view Text;
  if (!Lines.Next(Text))
    throw TError(RecipeEndedMessage(Lines.EndNumber(), What));
  return {Text, Lines.Number()};
}

void ReadFormatLine(TLines& Lines)
{
  TWords Words = RequiredLine(Lines, TRecipeExpectation::FormatLine);
  Words.Expect(RecipeFormatWord, TRecipeExpectation::FormatLine);
  const std::uint64_t Version =
      Words.Decimal(0, std::numeric_limits<std::uint64_t>::max(), TRecipeExpectation::FormatVersion);
  if (Version != RecipeFormatVersion)
    throw TError(RecipeVersionMessage(Words.Line(), Version));
  Words.ExpectEnd();
}

TROMIdentity ReadIdentity(TLines& Lines)
{
  TROMIdentity ROM;
  TWords SizeLine = RequiredLine(Lines, TRecipeExpectation::SizeWord);
  SizeLine.Expect(ROMSizeWord, TRecipeExpectation::SizeWord);
  ROM.Size = static_cast<std::int64_t>(
      SizeLine.Decimal(0, std::numeric_limits<std::int32_t>::max(), TRecipeExpectation::Size));
  SizeLine.ExpectEnd();

  TWords CRCLine = RequiredLine(Lines, TRecipeExpectation::CRCWord);
  CRCLine.Expect(ROMCRCWord, TRecipeExpectation::CRCWord);
  ROM.CRC = static_cast<std::uint32_t>(CRCLine.Hex(8, TRecipeExpectation::CRC));
  CRCLine.ExpectEnd();
  return ROM;
}

TCorruptionMode ReadMode(TWords& Words)
{
  const std::string_view Word = Words.Next();
  for (std::size_t Index = 0; Index < ModeWords.size(); ++Index)
    if (Word == ModeWords[Index])
      return static_cast<TCorruptionMode>(Index);
  Words.Refuse(TRecipeExpectation::Mode, Word);
}

TRecipeStep ReadStep(TWords& Words, std::int64_t ROMSize)
{
  Words.Expect(StepWord, TRecipeExpectation::StepWord);
  TRecipeStep Read{{}, Words.Line()};
  TCorruptionStep& Step = Read.Step;
  Step.Mode = ReadMode(Words);
  // Eight digits may exceed the signed range; CheckStepWithin refuses such offsets.
  Step.First = static_cast<std::int32_t>(Words.Hex(8, TRecipeExpectation::FirstOffset));
  Step.Last = static_cast<std::int32_t>(Words.Hex(8, TRecipeExpectation::LastOffset));
  CheckStepWithin(Read, ROMSize, TRecipeROM::MadeFor);

  if (Step.Mode == TCorruptionMode::Random) {
    Words.Expect(SeedWord, TRecipeExpectation::SeedWord);
    Step.Seed = Words.Hex(16, TRecipeExpectation::Seed);
  } else {
    Words.Expect(ValueWord, TRecipeExpectation::ValueWord);
    Step.Value = static_cast<std::uint8_t>(Words.Hex(2, TRecipeExpectation::Value));
  }
  if (const std::string_view Word = Words.Next(); Word == EveryWord) {
    Step.Stride = static_cast<std::uint16_t>(
        Words.Decimal(1, std::numeric_limits<std::uint16_t>::max(), TRecipeExpectation::Every));
    Words.ExpectEnd();
  } else if (!Word.empty()) {
    Words.Refuse(TRecipeExpectation::EveryOrEnd, Word);
  }
  return Read;
}

} // namespace

TRecipe ParseRecipe(std::string_view Text)
{
  TLines Lines(Text);
  ReadFormatLine(Lines);
  TRecipe Recipe{ReadIdentity(Lines), {}};
  for (std::string_view Line; Lines.Next(Line);) {
    TWords Words(Line, Lines.Number());
    Recipe.Steps.push_back(ReadStep(Words, Recipe.ROM.Size));
  }
  return Recipe;
}
