#include "StepArguments.h"

#include "HexFieldValue.h"
#include "RecipeFormat.h"
#include "UsageError.h"

#include <charconv>

namespace {

// As many as the window's fields hold.
constexpr std::size_t MaxOffsetDigits = 8;
constexpr std::size_t MaxValueDigits = 2;
constexpr std::size_t MaxSeedDigits = 16;

// The window's conversion of a hex field, its refusal turned into a usage error.
void CheckHexText(const std::string& Text)
{
  try {
    HexFieldValue(Text);
  } catch (const TConvertError& Error) {
    throw TUsageError(Error.what());
  }
}

void ReadRange(const std::string& Text, TCorruptionFields& Fields)
{
  const std::size_t Dash = Text.find('-');
  if (Dash == std::string::npos || Dash == 0 || Dash > MaxOffsetDigits || Dash + 1 == Text.size() ||
      Text.size() - Dash - 1 > MaxOffsetDigits)
    throw TUsageError("--range takes START-END, two hexadecimal offsets of 1 to 8 digits, not \"" + Text + "\".");
  Fields.StartRange = Text.substr(0, Dash);
  Fields.EndRange = Text.substr(Dash + 1);
  CheckHexText(Fields.EndRange);
  CheckHexText(Fields.StartRange);
}

void ReadValue(const TStepOptionTexts& Texts, TCorruptionFields& Fields)
{
  if (Texts.Mode == TCorruptionMode::Random) {
    if (Texts.Value)
      throw TUsageError("--mode random takes no --value: its bytes come from the seed");
    return;
  }
  if (!Texts.Value)
    throw TUsageError("--mode " + std::string(ModeWord(Texts.Mode)) +
                      " needs --value XX, the byte in hexadecimal");
  if (Texts.Value->size() > MaxValueDigits)
    throw TUsageError("--value takes one or two hexadecimal digits, not \"" + *Texts.Value + "\".");
  CheckHexText(*Texts.Value);
  Fields.ReplaceByte = Fields.IncreaseBy = Fields.DecreaseBy = *Texts.Value;
}

} // namespace

TStepArguments ReadStepArguments(const TStepOptionTexts& Texts)
{
  TStepArguments Arguments;
  Arguments.Mode = Texts.Mode;
  ReadRange(Texts.Range, Arguments.Fields);
  ReadValue(Texts, Arguments.Fields);
  if (!ParseEvery(Texts.Every))
    throw TUsageError(EveryRefusal(Texts.Every));
  Arguments.Fields.Every = Texts.Every;
  if (Texts.Seed && Texts.Mode != TCorruptionMode::Random)
    throw TUsageError("--mode " + std::string(ModeWord(Texts.Mode)) +
                      " takes no --seed: only random bytes come from a seed");
  if (Texts.Seed)
    Arguments.Seed = ReadSeed(*Texts.Seed);
  return Arguments;
}

TCorruptionStep StepFor(const TStepArguments& Arguments, std::size_t ImageSize, std::uint64_t Seed)
{
  const TCorruptionRequest Request = ReadCorruptionFields(Arguments.Fields, Arguments.Mode, ImageSize, Seed);
  if (!Request.Step)
    throw TError(Request.Message);
  return *Request.Step;
}

std::uint64_t ReadSeed(const std::string& Text)
{
  std::uint64_t Seed = 0;
  const char* const End = Text.data() + Text.size();
  const auto [Stop, Error] = std::from_chars(Text.data(), End, Seed, 16);
  if (Text.empty() || Text.size() > MaxSeedDigits || Error != std::errc() || Stop != End)
    throw TUsageError("--seed takes 1 to 16 hexadecimal digits, not \"" + Text + "\".");
  return Seed;
}
