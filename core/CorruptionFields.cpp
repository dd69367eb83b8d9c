#include "CorruptionFields.h"

#include "HexFieldValue.h"
#include "HexOffsetText.h"
#include "StepText.h"

#include <charconv>
#include <limits>

namespace {

const std::string& ValueText(const TCorruptionFields& Fields, TCorruptionMode Mode)
{
  switch (Mode) {
  case TCorruptionMode::Increase:
    return Fields.IncreaseBy;
  case TCorruptionMode::Decrease:
    return Fields.DecreaseBy;
  default:
    return Fields.ReplaceByte;
  }
}

std::string WhatWasDone(const TCorruptionFields& Fields, TCorruptionMode Mode)
{
  switch (Mode) {
  case TCorruptionMode::Replace:
    return "replaced with " + Fields.ReplaceByte;
  case TCorruptionMode::Increase:
    return "increased by " + Fields.IncreaseBy;
  case TCorruptionMode::Decrease:
    return "decreased by " + Fields.DecreaseBy;
  case TCorruptionMode::Random:
    break;
  }
  return "randomised";
}

std::string DoneMessage(const TCorruptionFields& Fields, const TCorruptionStep& Step)
{
  const std::string Ending = Step.Stride == 1 ? "." : " (every " + EnglishOrdinal(Step.Stride) + " byte).";
  return "Bytes between " + Fields.StartRange + " to " + Fields.EndRange + " have been " + WhatWasDone(Fields, Step.Mode) +
         Ending;
}

// Why the range cannot be corrupted in an image of ImageSize bytes, or nothing when it can.
std::optional<std::string> RangeRefusal(std::int32_t Start, std::int32_t End, std::size_t ImageSize)
{
  if (End < Start)
    return "The end range is less than the start range.";
  if (ImageSize == 0)
    return "The ROM is empty: there are no bytes to corrupt.";
  if (Start < 0 || static_cast<std::size_t>(End) >= ImageSize)
    return "The range must lie within the ROM, from 00000 to " + HexOffsetText(static_cast<std::int32_t>(ImageSize - 1)) +
           ".";
  return std::nullopt;
}

} // namespace

TCorruptionRequest ReadCorruptionFields(const TCorruptionFields& Fields, TCorruptionMode Mode, std::size_t ImageSize,
                                        std::uint64_t Seed)
{
  const std::int32_t End = HexFieldValue(Fields.EndRange);
  const std::int32_t Start = HexFieldValue(Fields.StartRange);
  if (const std::optional<std::string> Refusal = RangeRefusal(Start, End, ImageSize))
    return {std::nullopt, *Refusal};

  TCorruptionStep Step{.First = Start, .Last = End, .Mode = Mode};
  if (Mode == TCorruptionMode::Random)
    Step.Seed = Seed;
  else
    Step.Value = static_cast<std::uint8_t>(HexFieldValue(ValueText(Fields, Mode)));
  const std::optional<std::uint16_t> Every = ParseEvery(Fields.Every);
  if (!Every)
    return {std::nullopt, EveryRefusal(Fields.Every)};
  Step.Stride = *Every;
  return {Step, DoneMessage(Fields, Step)};
}

std::optional<std::uint16_t> ParseEvery(std::string_view Text)
{
  unsigned Value = 0;
  const auto [End, Error] = std::from_chars(Text.data(), Text.data() + Text.size(), Value);
  if (Text.empty() || Error != std::errc() || End != Text.data() + Text.size() || Value < 1 ||
      Value > std::numeric_limits<std::uint16_t>::max())
    return std::nullopt;
  return static_cast<std::uint16_t>(Value);
}

std::string EveryRefusal(std::string_view Text)
{
  return "\"Every\" takes a whole number of bytes from 1 to 65535, not \"" + std::string(Text) + "\".";
}
