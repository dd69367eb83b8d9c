/*
 * Turns the corruption fields' texts into a step. The range's hex texts are read first and checked
 * against the image size. The mode then chooses between the seed and a value text, and the "Every"
 * count is checked last. Each refusal returns a message with no step.
 */
#include "CorruptionFields.h"

#include "HexFieldValue.h"
#include "StepText.h"
#include "corruption/StepRequest.h"

#include <charconv>
#include <limits>

namespace {

const std::string& ValueText(const TCorruptionFields& Fields, TCorruptionMode Mode)
{
  // Every mode other than Increase and Decrease reads the replace-byte text, seeded modes
  // included; for them it only reaches the done message.
  switch (Mode) {
  case TCorruptionMode::Increase:
    return Fields.IncreaseBy;
  case TCorruptionMode::Decrease:
    return Fields.DecreaseBy;
  default:
    return Fields.ReplaceByte;
  }
}

} // namespace

TCorruptionRequest ReadCorruptionFields(const TCorruptionFields& Fields, TCorruptionMode Mode, std::size_t ImageSize,
                                        std::uint64_t Seed)
{
  // End is converted before Start, so a malformed end text raises before the start text is looked
  // at.
  const std::int32_t End = HexFieldValue(Fields.EndRange);
  const std::int32_t Start = HexFieldValue(Fields.StartRange);
  if (const std::optional<std::string> Refusal = RangeRefusal(Start, End, ImageSize))
    return {std::nullopt, *Refusal};

  TCorruptionStep Step{.First = Start, .Last = End, .Mode = Mode};
  // Seeded modes take Seed and never convert a value text. Other modes keep only the low byte of
  // the hex value: 0x1FF gives 0xFF.
  if (ModeFacts(Mode).Seeded)
    Step.Seed = Seed;
  else
    Step.Value = static_cast<std::uint8_t>(HexFieldValue(ValueText(Fields, Mode)));
  // Checked after the value, so a malformed value text raises before a bad "Every" is answered.
  const std::optional<std::uint16_t> Every = ParseEvery(Fields.Every);
  if (!Every)
    return {std::nullopt, EveryRefusal(Fields.Every)};
  Step.Stride = *Every;
  return {Step, DoneMessage(Step, Fields.StartRange, Fields.EndRange, ValueText(Fields, Mode))};
}

std::optional<std::uint16_t> ParseEvery(std::string_view Text)
{
  unsigned Value = 0;
  const auto [End, Error] = std::from_chars(Text.data(), Text.data() + Text.size(), Value);
  // Refuses an empty text, trailing characters ("3x"), a sign, overflow of unsigned, 0 and
  // anything above 65535.
  if (Text.empty() || Error != std::errc() || End != Text.data() + Text.size() || Value < 1 ||
      Value > std::numeric_limits<std::uint16_t>::max())
    return std::nullopt;
  return static_cast<std::uint16_t>(Value);
}

std::string EveryRefusal(std::string_view Text)
{
  return "\"Every\" takes a whole number of bytes from 1 to 65535, not \"" + std::string(Text) + "\".";
}
