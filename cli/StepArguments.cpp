#include "StepArguments.h"

#include "HexOffsetText.h"
#include "RecipeFormat.h"
#include "UsageError.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace {

// As many as the window's fields hold.
constexpr std::size_t MaxOffsetDigits = 8;
constexpr std::size_t MaxValueDigits = 2;
constexpr std::size_t MaxSeedDigits = 16;

// A hexadecimal number as the options take it: digits only, or digits after "0x", "0X" or
// "$"; none when Text is no such number of 1 to MaxDigits digits. The window's fields take
// digits alone, and their conversion's message would name a "$" the user never typed.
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

void ReadRange(const std::string& Text, TCorruptionFields& Fields)
{
  const std::size_t Dash = Text.find('-');
  const std::optional<std::string> Start = HexDigits(std::string_view(Text).substr(0, Dash), MaxOffsetDigits);
  const std::optional<std::string> End =
      Dash == std::string::npos ? std::nullopt : HexDigits(std::string_view(Text).substr(Dash + 1), MaxOffsetDigits);
  if (!Start || !End)
    throw TUsageError("--range takes START-END, two hexadecimal offsets of 1 to 8 digits (0x or $ may come before "
                      "each), not \"" + Text + "\".");
  Fields.StartRange = *Start;
  Fields.EndRange = *End;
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
  const std::optional<std::string> Value = HexDigits(*Texts.Value, MaxValueDigits);
  if (!Value)
    throw TUsageError("--value takes one or two hexadecimal digits (0x or $ may come before them), not \"" +
                      *Texts.Value + "\".");
  Fields.ReplaceByte = Fields.IncreaseBy = Fields.DecreaseBy = *Value;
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
  // Eight digits may stand for a negative offset in the window's conversion, which would then
  // be told as an end before the start: here an end past the ROM is told as that.
  const std::uint64_t End = std::stoull(Arguments.Fields.EndRange, nullptr, 16);
  if (ImageSize > 0 && End >= ImageSize && End >= std::stoull(Arguments.Fields.StartRange, nullptr, 16))
    throw TError("The end offset " + Arguments.Fields.EndRange + " lies past the end of the ROM, whose last offset is " +
                 HexOffsetText(static_cast<std::int32_t>(ImageSize - 1)) + ".");
  const TCorruptionRequest Request = ReadCorruptionFields(Arguments.Fields, Arguments.Mode, ImageSize, Seed);
  if (!Request.Step)
    throw TError(Request.Message);
  return *Request.Step;
}

std::uint64_t ReadSeed(const std::string& Text)
{
  const std::optional<std::string> Digits = HexDigits(Text, MaxSeedDigits);
  if (!Digits)
    throw TUsageError("--seed takes 1 to 16 hexadecimal digits (0x or $ may come before them), not \"" + Text + "\".");
  return std::stoull(*Digits, nullptr, 16);
}
