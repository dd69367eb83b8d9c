#include "PlainStepLine.h"

#include "PlainWords.h"
#include "RecipeFormat.h"

#include <array>
#include <limits>
#include <string_view>

namespace {

using namespace PlainWords;

// How far past a line's start the fast way may read: a line has at most 14 words, each
// taken (or refused) after loading at most 17 bytes from its start, where a word of at most
// 16 characters and its blank lie. Text closer to its end is read the exact way.
constexpr std::ptrdiff_t Reach = 14 * 17 + 17;

// A keyword and the space after it, and the one before it but at the start of a line,
// compared with the text in one load: "step ", " value ", " seed ".
struct TKeyword {
  std::uint64_t Code = 0;
  std::uint64_t Mask = 0;
  int Length = 0; // the spaces included
};

constexpr TKeyword KeywordOf(std::string_view Word, bool SpaceBefore = true)
{
  const std::size_t Length = SpaceBefore + Word.size() + 1;
  if (Length > 8)
    throw "a keyword and its spaces must fit in 8 bytes";
  std::uint64_t Code = SpaceBefore ? ' ' : 0;
  for (std::size_t Index = 0; Index < Word.size(); ++Index)
    Code |= std::uint64_t{static_cast<std::uint8_t>(Word[Index])} << (8 * (SpaceBefore + Index));
  Code |= std::uint64_t{' '} << (8 * (Length - 1));
  return {Code, ~std::uint64_t{0} >> (64 - 8 * Length), static_cast<int>(Length)};
}

constexpr TKeyword StepKeyword = KeywordOf(StepWord, false);
constexpr TKeyword SeedKeyword = KeywordOf(SeedWord);
constexpr TKeyword EveryKeyword = KeywordOf(EveryWord);
constexpr TKeyword BytesKeyword = KeywordOf(ChosenBytesWord);

// " value ", " match ", ... by TParameter.
constexpr auto ParameterKeywords = [] {
  using enum TParameter;
  std::array<TKeyword, static_cast<std::size_t>(Block) + 1> Keywords{};
  for (const TParameter Parameter : {Value, Match, By, From, Block})
    Keywords[static_cast<std::size_t>(Parameter)] = KeywordOf(ParameterWord(Parameter));
  return Keywords;
}();

// A mode's word of up to 16 characters: its first 8 and the rest, as FirstWord gives them.
struct TModeWord {
  std::uint64_t Head = 0;
  std::uint64_t Tail = 0;
  int Length = 0;

  friend constexpr bool operator==(const TModeWord&, const TModeWord&) = default;
};

constexpr TModeWord ModeWordOf(std::string_view Text)
{
  if (Text.size() > 16)
    throw "the fast way reads modes' words of up to 16 characters";
  const std::size_t HeadLength = Text.size() < 8 ? Text.size() : 8;
  return {WordCode(Text.data(), HeadLength), WordCode(Text.data() + HeadLength, Text.size() - HeadLength),
          static_cast<int>(Text.size())};
}

// The modes by their words' first 8 characters, through a hash without collisions found
// when compiling: one multiplication and one look-up instead of comparing with every word.
constexpr int ModeSlotBits = 5;

constexpr std::size_t ModeSlot(std::uint64_t Head, std::uint64_t Multiplier)
{
  return static_cast<std::size_t>((Head * Multiplier) >> (64 - ModeSlotBits));
}

constexpr bool SpreadsModes(std::uint64_t Multiplier)
{
  std::array<bool, 1 << ModeSlotBits> Taken{};
  for (const TModeFacts& Facts : CorruptionModes) {
    const std::size_t Slot = ModeSlot(ModeWordOf(Facts.Word).Head, Multiplier);
    if (Taken[Slot])
      return false;
    Taken[Slot] = true;
  }
  return true;
}

constexpr std::uint64_t ModeMultiplier = [] {
  std::uint64_t Multiplier = 0x9E3779B97F4A7C15u;
  while (!SpreadsModes(Multiplier))
    Multiplier += 0x5851F42D4C957F2Eu; // even steps keep it odd
  return Multiplier;
}();

constexpr auto ModeAtSlot = [] {
  std::array<std::int8_t, 1 << ModeSlotBits> Modes{};
  Modes.fill(-1);
  for (const TModeFacts& Facts : CorruptionModes)
    Modes[ModeSlot(ModeWordOf(Facts.Word).Head, ModeMultiplier)] = static_cast<std::int8_t>(Facts.Mode);
  return Modes;
}();

constexpr auto ModeWords = [] {
  std::array<TModeWord, CorruptionModeCount> Words{};
  for (const TModeFacts& Facts : CorruptionModes)
    Words[static_cast<std::size_t>(Facts.Mode)] = ModeWordOf(Facts.Word);
  return Words;
}();

bool IsBlank(char Character)
{
  return static_cast<std::uint8_t>(Character) <= ' ';
}

// The words of one line, read from the front: each read takes a word and leaves the line
// on the blank after it, or is false for what the fast way does not read, leaving the line
// to the exact reader.
class TPlainLine {
public:
  explicit TPlainLine(const char* Line) : At(Line) {}

  // Takes the keyword and the spaces around it.
  bool Keyword(const TKeyword& Expected)
  {
    if ((Load(At) & Expected.Mask) != Expected.Code)
      return false;
    At += Expected.Length;
    return true;
  }

  // Takes the space before a word.
  bool Space()
  {
    if (*At != ' ')
      return false;
    ++At;
    return true;
  }

  bool AtLineEnd() const { return *At == '\n'; }
  const char* NextLine() const { return At + 1; }

  bool Mode(TCorruptionMode& Mode)
  {
    const TFirstWord Head = FirstWord(Load(At));
    TModeWord Word{Head.Bytes, 0, Head.Length};
    if (Word.Length == 8) {
      const TFirstWord Tail = FirstWord(Load(At + 8));
      if (Tail.Length == 8 && !IsBlank(At[16]))
        return false; // longer than any mode's word
      Word.Tail = Tail.Bytes;
      Word.Length += Tail.Length;
    }
    const std::int8_t Found = ModeAtSlot[ModeSlot(Word.Head, ModeMultiplier)];
    if (Found < 0 || ModeWords[static_cast<std::size_t>(Found)] != Word)
      return false;
    At += Word.Length;
    Mode = static_cast<TCorruptionMode>(Found);
    return true;
  }

  // A number of 1 to MaxDigits (up to 16) hexadecimal digits, leading zeros counted, most
  // often Usual digits, as many as Tavrox writes. That width is taken on a guess the
  // processor checks later, so that the next word can be read before this one's width is
  // worked out: each word waits for the one before to know where it starts.
  bool Hex(int MaxDigits, int Usual, std::uint64_t& Value)
  {
    if (HasHexDigits(Usual)) {
      Value = Usual <= 8 ? HexValue(Load(At), Usual)
                         : std::uint64_t{HexValue(Load(At), 8)} << (4 * (Usual - 8)) | HexValue(Load(At + 8), Usual - 8);
      At += Usual;
      return true;
    }
    const std::uint64_t Head = Load(At);
    int Digits = LeadingDigits(NotHexDigits(Head));
    Value = HexValue(Head, Digits == 0 ? 1 : Digits);
    if (Digits == 8 && MaxDigits > 8) {
      const std::uint64_t Tail = Load(At + 8);
      const int TailDigits = LeadingDigits(NotHexDigits(Tail));
      if (TailDigits > 0)
        Value = Value << (4 * TailDigits) | HexValue(Tail, TailDigits);
      Digits += TailDigits;
    }
    return Digits > 0 && Digits <= MaxDigits && Ends(Digits);
  }

  // A number of 1 to 8 decimal digits from Low to High, after a minus sign when Low is
  // negative; when High has one digit, one digit is taken on a guess as Hex takes its usual
  // width.
  bool Decimal(std::int64_t Low, std::int64_t High, std::int64_t& Value)
  {
    if (High < 10 && (NotDecimalDigits(Load(At)) & HighBitsOf(1)) == 0 && IsBlank(At[1])) {
      Value = At[0] - '0';
      ++At;
      return Value >= Low && Value <= High;
    }
    const bool Negative = Low < 0 && *At == '-';
    At += Negative;
    const std::uint64_t Bytes = Load(At);
    const int Digits = LeadingDigits(NotDecimalDigits(Bytes));
    Value = DecimalValue(Bytes, Digits == 0 ? 1 : Digits);
    Value = Negative ? -Value : Value;
    return Digits > 0 && Ends(Digits) && Value >= Low && Value <= High;
  }

private:
  // The high bits of the first Bytes (1 to 8) bytes.
  static std::uint64_t HighBitsOf(int Bytes)
  {
    return Bytes >= 8 ? HighBits : HighBits & ((std::uint64_t{1} << (8 * Bytes)) - 1);
  }

  // Whether Count (1 to 16) hexadecimal digits and a blank come next.
  bool HasHexDigits(int Count) const
  {
    std::uint64_t Others = NotHexDigits(Load(At)) & HighBitsOf(Count);
    if (Count > 8)
      Others |= NotHexDigits(Load(At + 8)) & HighBitsOf(Count - 8);
    return Others == 0 && IsBlank(At[Count]);
  }

  // How many bytes come before the first of Others (high bits): 8 when none.
  static int LeadingDigits(std::uint64_t Others) { return std::countr_zero(Others) / 8; }

  // Whether the word ends after Length characters, which are then taken.
  bool Ends(int Length)
  {
    if (!IsBlank(At[Length]))
      return false;
    At += Length;
    return true;
  }

  const char* At;
};

// " WORD NUMBER" of a parameter, within its rule.
bool ReadParameter(TPlainLine& Line, const TParameterRule& Rule, TCorruptionStep& Step)
{
  if (!Line.Keyword(ParameterKeywords[static_cast<std::size_t>(Rule.Parameter)]))
    return false;
  std::uint64_t Hex = 0;
  std::int64_t Decimal = 0;
  switch (Rule.Parameter) {
  case TParameter::Value:
  case TParameter::Match:
    if (!Line.Hex(2, 2, Hex) || static_cast<std::int64_t>(Hex) < Rule.Low || static_cast<std::int64_t>(Hex) > Rule.High)
      return false;
    (Rule.Parameter == TParameter::Value ? Step.Value : Step.Match) = static_cast<std::uint8_t>(Hex);
    return true;
  case TParameter::From:
    if (!Line.Hex(8, 5, Hex))
      return false;
    Step.Operand = static_cast<std::int32_t>(Hex); // as the exact reader: CheckStepWithin refuses past 7FFFFFFF
    return true;
  case TParameter::By:
  case TParameter::Block:
  case TParameter::None:
    break;
  }
  if (!Line.Decimal(Rule.Low, Rule.High, Decimal) || (Rule.ExceptZero && Decimal == 0))
    return false;
  Step.Operand = static_cast<std::int32_t>(Decimal);
  return true;
}

// " bytes C".
bool ReadCount(TPlainLine& Line, TCorruptionStep& Step)
{
  std::int64_t Count = 0;
  if (!Line.Keyword(BytesKeyword) || !Line.Decimal(1, std::numeric_limits<std::int32_t>::max(), Count))
    return false;
  Step.Count = static_cast<std::uint32_t>(Count);
  return true;
}

// What may follow the parameters of a byte-local step: " every N", " bytes C" after the seed
// of a seeded mode, or " seed S bytes C" for another; nothing at the end of the line.
bool ReadIntensity(TPlainLine& Line, bool Seeded, TCorruptionStep& Step)
{
  if (Line.AtLineEnd())
    return true;
  if (!Seeded && Line.Keyword(SeedKeyword))
    return Line.Hex(16, 16, Step.Seed) && ReadCount(Line, Step);
  std::int64_t Stride = 0;
  if (Line.Keyword(EveryKeyword)) {
    if (!Line.Decimal(1, std::numeric_limits<std::uint16_t>::max(), Stride))
      return false;
    Step.Stride = static_cast<std::uint16_t>(Stride);
    return true;
  }
  return Seeded && ReadCount(Line, Step);
}

bool ReadStep(TPlainLine& Line, TCorruptionStep& Step)
{
  std::uint64_t First = 0, Last = 0;
  if (!Line.Keyword(StepKeyword) || !Line.Mode(Step.Mode) || !Line.Space() || !Line.Hex(8, 5, First) ||
      !Line.Space() || !Line.Hex(8, 5, Last))
    return false;
  Step.First = static_cast<std::int32_t>(First);
  Step.Last = static_cast<std::int32_t>(Last);
  for (const TParameterRule& Rule : ParametersOf(Step.Mode))
    if (!ReadParameter(Line, Rule, Step))
      return false;
  const TModeFacts& Facts = ModeFacts(Step.Mode);
  if (Facts.Seeded && !(Line.Keyword(SeedKeyword) && Line.Hex(16, 16, Step.Seed)))
    return false;
  if (!Facts.ReadsOtherOffsets && !ReadIntensity(Line, Facts.Seeded, Step))
    return false;
  return Line.AtLineEnd();
}

} // namespace

std::string_view ReadPlainStepLines(std::string_view Text, std::int64_t& LineNumber, std::int64_t ROMSize,
                                    std::vector<TRecipeStep>& Steps)
{
  while (std::ssize(Text) >= Reach) {
    // Read in place: a step read into a local and copied in was loaded back, as a whole,
    // before the processor had finished storing its fields one by one.
    TRecipeStep& Read = Steps.emplace_back();
    TPlainLine Line(Text.data());
    if (!ReadStep(Line, Read.Step)) {
      Steps.pop_back();
      break;
    }
    Read.Line = ++LineNumber;
    // The whole check at once: on a line the exact reader takes, it refuses what the exact
    // reader's checks refuse, with the same message.
    CheckStepWithin(Read, ROMSize, TRecipeROM::MadeFor);
    Text.remove_prefix(static_cast<std::size_t>(Line.NextLine() - Text.data()));
  }
  return Text;
}
