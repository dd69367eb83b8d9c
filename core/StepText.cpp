/*
 * Renders corruption steps as the texts that recipe files and the user see. Parameters are written
 * in hex or decimal and seeds as 16 hex digits. Each mode's description and done texts are
 * templates whose {place} markers FillPlaces replaces with the range or a parameter. IntensityText
 * adds the chosen-byte count or stride, and DescribeChange names what a history change did.
 */
#include "StepText.h"

#include "HexOffsetText.h"

#include <cinttypes>
#include <cstdio>

std::string ModeName(TCorruptionMode Mode)
{
  return std::string(ModeFacts(Mode).Name);
}

std::string RangeText(const TCorruptionStep& Step)
{
  return HexOffsetText(Step.First) + "-" + HexOffsetText(Step.Last);
}

// Value and Match are two hex digits, From is an offset as HexOffsetText writes it, By and Block
// are decimal, and None gives an empty text.
std::string ParameterText(const TCorruptionStep& Step, TParameter Parameter)
{
  switch (Parameter) {
  case TParameter::Value:
    return ByteText(Step.Value);
  case TParameter::Match:
    return ByteText(Step.Match);
  case TParameter::From:
    return HexOffsetText(Step.Operand);
  case TParameter::By:
  case TParameter::Block:
    return std::to_string(Step.Operand);
  case TParameter::None:
    break;
  }
  return "";
}

std::string ParametersText(const TCorruptionStep& Step)
{
  std::string Text;
  for (const TParameterRule& Rule : ParametersOf(Step.Mode))
    Text += (Text.empty() ? "" : ", ") + ParameterText(Step, Rule.Parameter);
  // When the mode has no parameters the seed stands alone, with no ", seed " before it.
  if (TakesSeed(Step))
    Text += (Text.empty() ? "" : ", seed ") + SeedText(Step.Seed);
  return Text;
}

std::string IntensityText(const TCorruptionStep& Step)
{
  // A count wins over a stride, and a stride of 1 says nothing: Stride 3 gives "every 3rd byte",
  // Count 1 gives "1 random byte".
  if (ModeFacts(Step.Mode).ReadsOtherOffsets)
    return "";
  if (Step.Count > 0)
    return std::to_string(Step.Count) + (Step.Count == 1 ? " random byte" : " random bytes");
  if (Step.Stride > 1)
    return "every " + EnglishOrdinal(Step.Stride) + " byte";
  return "";
}

// Copies Text, replacing each {name} with Filled(name). An unclosed "{" and everything after it
// are copied as they stand. With Filled giving "10-1F" and "7F", "{range} set to {value}" becomes
// "10-1F set to 7F".
std::string FillPlaces(std::string_view Text, const std::function<std::string(std::string_view)>& Filled)
{
  std::string Result;
  for (std::size_t At = 0; At < Text.size();) {
    const std::size_t Open = Text.find('{', At);
    const std::size_t Close = Open == std::string_view::npos ? Open : Text.find('}', Open);
    if (Close == std::string_view::npos) {
      Result.append(Text.substr(At));
      break;
    }
    Result.append(Text.substr(At, Open - At)).append(Filled(Text.substr(Open + 1, Close - Open - 1)));
    At = Close + 1;
  }
  return Result;
}

namespace {

// What stands for the place Place ("range", "value", ...) in the step's texts.
std::string PlaceText(const TCorruptionStep& Step, std::string_view Place)
{
  // "range" is tried first. A place that names none of the mode's parameters becomes empty text.
  if (Place == "range")
    return RangeText(Step);
  for (const TParameterRule& Rule : ParametersOf(Step.Mode))
    if (Place == ParameterWord(Rule.Parameter))
      return ParameterText(Step, Rule.Parameter);
  return std::string();
}

std::string InBrackets(const std::string& Intensity)
{
  return Intensity.empty() ? "" : " (" + Intensity + ")";
}

} // namespace

std::string DescribeStep(const TCorruptionStep& Step)
{
  return FillPlaces(ModeFacts(Step.Mode).Description, [&Step](std::string_view Place) { return PlaceText(Step, Place); }) +
         InBrackets(IntensityText(Step));
}

std::string DescribeChange(const TCorruptionHistory& History, const THistoryChange& Change)
{
  // Any other change is told by the number of steps kept, with Instead shown counting from 1:
  // Count 2 and Instead 0 give "Keep only 2 steps instead of step 1".
  if (!Change.Instead)
    return DescribeStep(History.Step(Change.First));
  return "Keep only " + std::to_string(Change.Count) + (Change.Count == 1 ? " step" : " steps") + " instead of step " +
         std::to_string(*Change.Instead + 1);
}

std::string DoneMessage(const TCorruptionStep& Step, const std::string& StartText, const std::string& EndText,
                        const std::optional<std::string>& ValueText)
{
  const std::string Done = FillPlaces(ModeFacts(Step.Mode).Done, [&](std::string_view Place) {
    // When ValueText is given, it stands for the value place in place of the step's own Value.
    // Every other place comes from the step.
    return ValueText && Place == ParameterWord(TParameter::Value) ? *ValueText : PlaceText(Step, Place);
  });
  return "Bytes between " + StartText + " to " + EndText + " have been " + Done + InBrackets(IntensityText(Step)) + ".";
}

std::string ByteText(std::uint8_t Value)
{
  char Text[4];
  // Two uppercase digits with a leading zero, so 10 gives "0A".
  std::snprintf(Text, sizeof Text, "%02X", Value);
  return Text;
}

std::string SeedText(std::uint64_t Seed)
{
  char Text[20];
  // Always 16 uppercase digits, leading zeros included, the full width of the seed field the
  // reader takes.
  std::snprintf(Text, sizeof Text, "%016" PRIX64, Seed);
  return Text;
}

std::string EnglishOrdinal(unsigned Number)
{
  // Last two digits of 11, 12 or 13 keep "th": 112 gives "112th", while 22 gives "22nd".
  const unsigned LastTwo = Number % 100, Last = Number % 10;
  const char* Suffix = "th";
  if (LastTwo < 11 || LastTwo > 13)
    Suffix = Last == 1 ? "st" : Last == 2 ? "nd" : Last == 3 ? "rd" : "th";
  return std::to_string(Number) + Suffix;
}
