#include "StepArguments.h"

#include "CorruptionFields.h"
#include "HexFieldValue.h"
#include "HexOffsetText.h"
#include "UsageError.h"
#include "corruption/StepRequest.h"

#include <functional>
#include <string_view>

namespace {

// As many as the window's fields hold.
constexpr std::size_t MaxOffsetDigits = 8;
constexpr std::size_t MaxByteDigits = 2;
constexpr std::size_t MaxSeedDigits = 16;

// A hexadecimal number as the options take it: digits only, or digits after "0x", "0X" or
// "$"; none when Text is no such number of 1 to MaxDigits digits. The core reads digits alone,
// as the window's fields hold them, and its conversion's message would name a "$" the user
// never typed.
std::optional<std::string> HexDigits(std::string_view Text, std::size_t MaxDigits)
{
  for (const std::string_view Prefix : {"0x", "0X", "$"})
    if (Text.starts_with(Prefix)) {
      Text.remove_prefix(Prefix.size());
      break;
    }
  if (Text.empty() || Text.size() > MaxDigits || Text.find_first_not_of("0123456789abcdefABCDEF") != std::string_view::npos)
    return std::nullopt;
  return std::string(Text);
}

// The digits of Option's hexadecimal Text, which takes What; a usage error in the tool's own
// words otherwise.
std::string HexOption(const std::string& Text, const std::string& Option, std::size_t MaxDigits, const std::string& What)
{
  const std::optional<std::string> Digits = HexDigits(Text, MaxDigits);
  if (!Digits)
    throw TUsageError(Option + " takes " + What + " (0x or $ may come before them), not \"" + Text + "\".");
  return *Digits;
}

// A core reading of a text, its refusal turned into a usage error.
void AsUsage(const std::function<void()>& Reading)
{
  try {
    Reading();
  } catch (const TError& Error) {
    throw TUsageError(Error.what());
  }
}

void ReadRange(const std::string& Text, TStepArguments& Arguments)
{
  if ((Arguments.Part = ROMPartOfWord(Text)))
    return;
  const std::size_t Dash = Text.find('-');
  const std::optional<std::string> Start = HexDigits(std::string_view(Text).substr(0, Dash), MaxOffsetDigits);
  const std::optional<std::string> End =
      Dash == std::string::npos ? std::nullopt : HexDigits(std::string_view(Text).substr(Dash + 1), MaxOffsetDigits);
  if (!Start || !End)
    throw TUsageError("--range takes START-END, two hexadecimal offsets of 1 to 8 digits (0x or $ may come before "
                      "each), or prg, chr or rom, not \"" + Text + "\".");
  Arguments.StartText = *Start;
  Arguments.EndText = *End;
}

// What a parameter's option takes, as the usage tells it.
std::string OptionUsage(const TParameterRule& Rule)
{
  switch (Rule.Parameter) {
  case TParameter::Match:
    return "--match XX, the byte to replace, in hexadecimal";
  case TParameter::By:
    return Rule.Low < 0 ? "--by N, how many bytes to move the range's bytes up (or down, when negative)"
                        : "--by N, how many bits to rotate each byte by, 1 to 7";
  case TParameter::From:
    return "--from OFFSET, where the bytes to copy start, in hexadecimal";
  case TParameter::Block:
    return "--block K, the size in bytes of the blocks to shuffle";
  default:
    return "--value XX, the byte in hexadecimal";
  }
}

std::string ModeOption(TCorruptionMode Mode)
{
  return "--mode " + std::string(ModeWord(Mode));
}

// Why the mode takes no such option: the parameters it takes instead.
std::string NotTakenReason(TCorruptionMode Mode)
{
  if (ModeFacts(Mode).Seeded && ParametersOf(Mode).empty())
    return "its bytes come from the seed";
  std::string Takes;
  for (const TParameterRule& Rule : ParametersOf(Mode))
    Takes += (Takes.empty() ? "" : " and ") + ("--" + std::string(ParameterWord(Rule.Parameter)));
  return Takes.empty() ? "it takes none" : "it takes " + Takes;
}

// The text of a parameter as the core reads it: a hexadecimal one's digits alone.
std::string ParameterDigits(TParameter Parameter, const std::string& Text, const std::string& Option)
{
  switch (Parameter) {
  case TParameter::Value:
  case TParameter::Match:
    return HexOption(Text, Option, MaxByteDigits, "one or two hexadecimal digits");
  case TParameter::From:
    return HexOption(Text, Option, MaxOffsetDigits, "an offset of 1 to 8 hexadecimal digits");
  default:
    return Text;
  }
}

void ReadParameters(const TStepOptionTexts& Texts, TCorruptionStep& Step)
{
  for (const TParameter Parameter : EveryParameter) {
    const std::optional<std::string>& Text = Texts.Parameters[Parameter];
    const std::optional<TParameterRule> Rule = RuleOf(Step.Mode, Parameter);
    const std::string Option = "--" + std::string(ParameterWord(Parameter));
    if (!Rule && Text)
      throw TUsageError(ModeOption(Step.Mode) + " takes no " + Option + ": " + NotTakenReason(Step.Mode));
    if (Rule && !Text)
      throw TUsageError(ModeOption(Step.Mode) + " needs " + OptionUsage(*Rule));
    if (Rule)
      AsUsage([&] { ReadParameter(*Rule, ParameterDigits(Parameter, *Text, Option), Option, Step); });
  }
}

void ReadIntensity(const TStepOptionTexts& Texts, TCorruptionStep& Step)
{
  if (ModeFacts(Step.Mode).ReadsOtherOffsets) {
    if (Texts.Every || Texts.Bytes)
      throw TUsageError(ModeOption(Step.Mode) + " takes no " + (Texts.Every ? "--every" : "--bytes") +
                        ": it changes its whole range");
    return;
  }
  if (Texts.Every && Texts.Bytes)
    throw TUsageError("--every and --bytes exclude each other: change every Nth byte, or C bytes chosen by the seed");
  if (Texts.Bytes)
    AsUsage([&] { Step.Count = ReadChosenCount(*Texts.Bytes, "--bytes"); });
  if (!Texts.Every)
    return;
  const std::optional<std::uint16_t> Every = ParseEvery(*Texts.Every);
  if (!Every)
    throw TUsageError(EveryRefusal(*Texts.Every));
  Step.Stride = *Every;
}

// Eight digits may stand for a negative offset in the window's conversion, which would then be
// told as an end before the start: an end past the ROM is told as that.
void RefuseEndPastROM(const TStepArguments& Arguments, std::size_t ImageSize)
{
  const std::uint64_t End = std::stoull(Arguments.EndText, nullptr, 16);
  if (ImageSize > 0 && End >= ImageSize && End >= std::stoull(Arguments.StartText, nullptr, 16))
    throw TError("The end offset " + Arguments.EndText + " lies past the end of the ROM, whose last offset is " +
                 HexOffsetText(static_cast<std::int32_t>(ImageSize - 1)) + ".");
}

} // namespace

TStepArguments ReadStepArguments(const TStepOptionTexts& Texts)
{
  TStepArguments Arguments;
  Arguments.Step.Mode = Texts.Mode;
  ReadRange(Texts.Range, Arguments);
  ReadParameters(Texts, Arguments.Step);
  ReadIntensity(Texts, Arguments.Step);
  if (Texts.Seed && !TakesSeed(Arguments.Step))
    throw TUsageError(ModeOption(Texts.Mode) + " takes no --seed: it draws nothing at random" +
                      (ModeFacts(Texts.Mode).ReadsOtherOffsets ? "" : ", unless --bytes has the seed choose the bytes"));
  if (Texts.Seed)
    AsUsage([&] { Arguments.Seed = ReadSeed(HexOption(*Texts.Seed, "--seed", MaxSeedDigits, "1 to 16 hexadecimal digits"), "--seed"); });
  return Arguments;
}

TCorruptionStep StepFor(const TStepArguments& Arguments, std::span<const std::uint8_t> Image, std::uint64_t Seed)
{
  TCorruptionStep Step = Arguments.Step;
  if (Arguments.Part) {
    const TOffsetSpan Part = ROMPartSpan(Image, *Arguments.Part);
    Step.First = static_cast<std::int32_t>(Part.First);
    Step.Last = static_cast<std::int32_t>(Part.Last);
  } else {
    Step.Last = HexFieldValue(Arguments.EndText);
    Step.First = HexFieldValue(Arguments.StartText);
    RefuseEndPastROM(Arguments, Image.size());
  }
  if (const std::optional<std::string> Refusal = RangeRefusal(Step.First, Step.Last, Image.size()))
    throw TError(*Refusal);
  if (TakesSeed(Step))
    Step.Seed = Seed;
  if (const std::optional<std::string> Refusal = StepRefusal(Step, Image.size()))
    throw TError(*Refusal);
  return Step;
}
