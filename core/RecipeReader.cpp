#include "RecipeReader.h"

#include "Errors.h"
#include "PlainStepLine.h"
#include "RecipeFormat.h"
#include "RecipeMessages.h"
#include "RecipeTextSurvey.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <limits>

namespace {

constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";

// What each byte is to the splitting of lines into words: the value of a hexadecimal digit,
// another character of a word, or a blank. Lines are split only once checked, so the only
// bytes up to the space that can be met are space and tab. A table, because splitting and
// reading numbers is most of the time reading takes: a word is split and read as a number in
// the same pass, without a branch per character.
constexpr std::uint8_t WordCharacter = 0x40;
constexpr std::uint8_t Blank = 0x80;

constexpr std::array<std::uint8_t, 256> CharacterClasses = [] {
  std::array<std::uint8_t, 256> Classes{};
  Classes.fill(WordCharacter);
  for (std::size_t Byte = 0; Byte <= ' '; ++Byte)
    Classes[Byte] = Blank;
  for (std::uint8_t Digit = 0; Digit < 16; ++Digit)
    Classes["0123456789ABCDEF"[Digit]] = Classes["0123456789abcdef"[Digit]] = Digit;
  return Classes;
}();

std::uint8_t ClassOf(char Character)
{
  return CharacterClasses[static_cast<std::uint8_t>(Character)];
}

std::size_t SkipBlanks(std::string_view Text, std::size_t At)
{
  while (At < Text.size() && ClassOf(Text[At]) == Blank)
    ++At;
  return At;
}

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
      : Rest(Text.starts_with(ByteOrderMark) ? Text.substr(ByteOrderMark.size()) : Text),
        Survey(SurveyRecipeText(Rest))
  {
  }

  std::size_t LineFeeds() const { return Survey.LineFeeds; }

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
      if (!Survey.PlainASCII || Line.size() > MaxRecipeLineLength)
        CheckLine(Line, LinesRead);
      const std::size_t Start = SkipBlanks(Line, 0);
      if (Start < Line.size() && Line[Start] != '#') {
        Words = Line.substr(Start);
        return true;
      }
    }
    return false;
  }

  // The step lines from here on that the fast way reads (PlainStepLine.h), appended to Steps
  // and checked against ROMSize. Lines read this way need no CheckLine: they are plain and far
  // shorter than the longest allowed.
  void NextPlainSteps(std::int64_t ROMSize, std::vector<TRecipeStep>& Steps)
  {
    if (Survey.PlainASCII)
      Rest = ReadPlainStepLines(Rest, LinesRead, ROMSize, Steps);
  }

  // The number of the line Next gave last.
  std::int64_t Number() const { return LinesRead; }
  // Where the end of the text stands: the line after the last.
  std::int64_t EndNumber() const { return LinesRead + 1; }

private:
  std::string_view Rest;
  TRecipeTextSurvey Survey;
  std::int64_t LinesRead = 0;
};

// A word of a line, and the number it spells when it is all hexadecimal digits.
struct TWord {
  std::string_view Text;
  std::uint64_t HexValue = 0;
  bool IsHex = false;
};

// The words of one line, taken in order; what does not fit is refused, naming the line.
class TWords {
public:
  TWords(std::string_view Text, std::int64_t Line) : Rest(Text), LineNumber(Line) {}

  std::int64_t Line() const { return LineNumber; }

  // The next word; its text is empty at the end of the line.
  TWord Next()
  {
    const std::size_t Start = SkipBlanks(Rest, 0);
    std::size_t End = Start;
    std::uint64_t Value = 0;
    std::uint8_t Classes = 0; // above 0xF once a character is not a digit
    for (std::uint8_t Class; End < Rest.size() && (Class = ClassOf(Rest[End])) != Blank; ++End) {
      Classes |= Class;
      Value = Value << 4 | (Class & 0xF);
    }
    const TWord Word{Rest.substr(Start, End - Start), Value, End > Start && Classes <= 0xF};
    Rest.remove_prefix(End);
    return Word;
  }

  [[noreturn]] void Refuse(TRecipeExpectation What, std::string_view Found) const
  {
    throw TError(RecipeExpectedMessage(LineNumber, What, Found));
  }

  void Expect(std::string_view Word, TRecipeExpectation What)
  {
    if (const std::string_view Found = Next().Text; Found != Word)
      Refuse(What, Found);
  }

  void ExpectEnd(TRecipeExpectation What = TRecipeExpectation::End)
  {
    if (const std::string_view Found = Next().Text; !Found.empty())
      Refuse(What, Found);
  }

  // Leading zeros count towards MaxDigits: the widest field is written in full.
  std::uint64_t Hex(std::size_t MaxDigits, TRecipeExpectation What)
  {
    const TWord Word = Next();
    if (!Word.IsHex || Word.Text.size() > MaxDigits)
      Refuse(What, Word.Text);
    return Word.HexValue;
  }

  template <typename TNumber>
  TNumber Decimal(TNumber Low, TNumber High, TRecipeExpectation What, bool ExceptZero = false)
  {
    const std::string_view Word = Next().Text;
    TNumber Value = 0;
    const char* const End = Word.data() + Word.size();
    const auto [Stop, Error] = std::from_chars(Word.data(), End, Value);
    if (Error != std::errc() || Stop != End || Value < Low || Value > High || (ExceptZero && Value == 0))
      Refuse(What, Word);
    return Value;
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
      Words.Decimal<std::uint64_t>(0, std::numeric_limits<std::uint64_t>::max(), TRecipeExpectation::FormatVersion);
  if (Version != RecipeFormatVersion)
    throw TError(RecipeVersionMessage(Words.Line(), Version));
  Words.ExpectEnd();
}

TROMIdentity ReadIdentity(TLines& Lines)
{
  TROMIdentity ROM;
  TWords SizeLine = RequiredLine(Lines, TRecipeExpectation::SizeKeyword);
  SizeLine.Expect(ROMSizeWord, TRecipeExpectation::SizeKeyword);
  ROM.Size = static_cast<std::int64_t>(
      SizeLine.Decimal<std::uint64_t>(0, std::numeric_limits<std::int32_t>::max(), TRecipeExpectation::Size));
  SizeLine.ExpectEnd();

  TWords CRCLine = RequiredLine(Lines, TRecipeExpectation::CRCKeyword);
  CRCLine.Expect(ROMCRCWord, TRecipeExpectation::CRCKeyword);
  ROM.CRC = static_cast<std::uint32_t>(CRCLine.Hex(8, TRecipeExpectation::CRC));
  CRCLine.ExpectEnd();
  return ROM;
}

TCorruptionMode ReadMode(TWords& Words)
{
  const std::string_view Word = Words.Next().Text;
  if (const std::optional<TCorruptionMode> Mode = ModeOfWord(Word))
    return *Mode;
  Words.Refuse(TRecipeExpectation::Mode, Word);
}

// What the reader looks for before and as a parameter: its word, then its number.
struct TParameterExpectations {
  TRecipeExpectation Keyword;
  TRecipeExpectation Number;
};

TParameterExpectations ExpectationsOf(const TParameterRule& Rule, bool Second)
{
  using enum TRecipeExpectation;
  switch (Rule.Parameter) {
  case TParameter::Value:
    return {Second ? ValueAfterMatchKeyword : ValueKeyword, Rule.Low > 0 ? NudgeValue : Value};
  case TParameter::Match:
    return {MatchKeyword, Match};
  case TParameter::By:
    return {ByKeyword, Rule.Low < 0 ? ShiftBytes : RotateBits};
  case TParameter::From:
    return {FromKeyword, From};
  case TParameter::Block:
  case TParameter::None:
    break;
  }
  return {BlockKeyword, Block};
}

// Reads "WORD NUMBER" of a parameter into the step.
void ReadParameter(TWords& Words, const TParameterRule& Rule, bool Second, TCorruptionStep& Step)
{
  const TParameterExpectations Expected = ExpectationsOf(Rule, Second);
  Words.Expect(ParameterWord(Rule.Parameter), Expected.Keyword);
  switch (Rule.Parameter) {
  case TParameter::Value:
  case TParameter::Match: {
    const TWord Word = Words.Next();
    if (!Word.IsHex || Word.Text.size() > 2 || static_cast<std::int64_t>(Word.HexValue) < Rule.Low ||
        static_cast<std::int64_t>(Word.HexValue) > Rule.High)
      Words.Refuse(Expected.Number, Word.Text);
    (Rule.Parameter == TParameter::Value ? Step.Value : Step.Match) = static_cast<std::uint8_t>(Word.HexValue);
    return;
  }
  case TParameter::From:
    // Eight digits may exceed the signed range; CheckStepWithin refuses such offsets.
    Step.Operand = static_cast<std::int32_t>(Words.Hex(8, Expected.Number));
    return;
  case TParameter::By:
  case TParameter::Block:
  case TParameter::None:
    Step.Operand = static_cast<std::int32_t>(Words.Decimal<std::int64_t>(Rule.Low, Rule.High, Expected.Number, Rule.ExceptZero));
    return;
  }
}

// "seed S" where the step draws from it: always for a seeded mode, and for another byte-local
// one before "bytes". Returns the word after it.
TWord ReadSeed(TWords& Words, TCorruptionStep& Step)
{
  const TModeFacts& Facts = ModeFacts(Step.Mode);
  if (Facts.Seeded) {
    Words.Expect(SeedWord, ParametersOf(Step.Mode).empty() ? TRecipeExpectation::SeedKeyword
                                                           : TRecipeExpectation::SeedAfterParameters);
    Step.Seed = Words.Hex(16, TRecipeExpectation::Seed);
    return Words.Next();
  }
  const TWord Word = Words.Next();
  if (Facts.ReadsOtherOffsets || (Word.Text != SeedWord && Word.Text != ChosenBytesWord))
    return Word;
  if (Word.Text == ChosenBytesWord)
    Words.Refuse(TRecipeExpectation::SeedBeforeBytes, Word.Text);
  Step.Seed = Words.Hex(16, TRecipeExpectation::Seed);
  const TWord After = Words.Next();
  if (After.Text != ChosenBytesWord)
    Words.Refuse(TRecipeExpectation::BytesAfterSeed, After.Text);
  return After;
}

// "every N" or "bytes C" after a byte-local step, Word being the first of them.
void ReadIntensity(TWords& Words, std::string_view Word, TCorruptionStep& Step)
{
  if (Word == EveryWord)
    Step.Stride = Words.Decimal<std::uint16_t>(1, std::numeric_limits<std::uint16_t>::max(), TRecipeExpectation::Every);
  else if (Word == ChosenBytesWord)
    Step.Count = Words.Decimal<std::uint32_t>(1, std::numeric_limits<std::int32_t>::max(), TRecipeExpectation::Bytes);
  else if (!Word.empty())
    Words.Refuse(TRecipeExpectation::EveryOrEnd, Word);
  if (!Word.empty())
    Words.ExpectEnd();
}

TRecipeStep ReadStep(TWords& Words, std::int64_t ROMSize)
{
  Words.Expect(StepWord, TRecipeExpectation::StepKeyword);
  TRecipeStep Read{{}, Words.Line()};
  TCorruptionStep& Step = Read.Step;
  Step.Mode = ReadMode(Words);
  // Eight digits may exceed the signed range; CheckStepWithin refuses such offsets.
  Step.First = static_cast<std::int32_t>(Words.Hex(8, TRecipeExpectation::FirstOffset));
  Step.Last = static_cast<std::int32_t>(Words.Hex(8, TRecipeExpectation::LastOffset));
  CheckStepWithin(Read, ROMSize, TRecipeROM::MadeFor);

  const std::span<const TParameterRule> Rules = ParametersOf(Step.Mode);
  for (std::size_t Index = 0; Index < Rules.size(); ++Index)
    ReadParameter(Words, Rules[Index], Index > 0, Step);
  const TWord Next = ReadSeed(Words, Step);
  if (ModeFacts(Step.Mode).ReadsOtherOffsets) {
    if (!Next.Text.empty())
      Words.Refuse(TRecipeExpectation::End, Next.Text);
  } else {
    ReadIntensity(Words, Next.Text, Step);
  }
  // What the parameters add: a source, a count of chosen bytes.
  if (ReadSpan(Step) != WrittenSpan(Step) || Step.Count > 0)
    CheckStepWithin(Read, ROMSize, TRecipeROM::MadeFor);
  return Read;
}

} // namespace

TRecipeStep ParseStepLine(std::string_view Line, std::int64_t LineNumber, std::int64_t ROMSize)
{
  CheckLine(Line, LineNumber);
  TWords Words(Line.substr(SkipBlanks(Line, 0)), LineNumber);
  return ReadStep(Words, ROMSize);
}

TRecipe ReadRecipe(std::string_view Text, TRecipeReading Reading)
{
  TLines Lines(Text);
  ReadFormatLine(Lines);
  TRecipe Recipe{ReadIdentity(Lines), {}};
  // Room for as many steps as the text has lines, so that none is moved while the rest are
  // read: growing step by step took a fifth of the reading time. The lines are counted in the
  // pass that tells whether the text is plain. Room for the most steps the text's size allows was nearly twice
  // what a recipe written by Tavrox needs, and freeing that much often made the allocator hand
  // the memory back to the system after one recipe and fault it in again for the next, which
  // added almost half the reading time again.
  Recipe.Steps.reserve(Lines.LineFeeds() + 1);
  for (;;) {
    if (Reading == TRecipeReading::FastWhereItCan)
      Lines.NextPlainSteps(Recipe.ROM.Size, Recipe.Steps);
    std::string_view Line;
    if (!Lines.Next(Line))
      break;
    TWords Words(Line, Lines.Number());
    Recipe.Steps.push_back(ReadStep(Words, Recipe.ROM.Size));
  }
  return Recipe;
}

TRecipe ParseRecipe(std::string_view Text)
{
  return ReadRecipe(Text, TRecipeReading::FastWhereItCan);
}
