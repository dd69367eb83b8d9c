#pragma once

#include "CorruptionStep.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The texts of the corruption fields, as they stand.
struct TCorruptionFields {
  std::string StartRange;
  std::string EndRange;
  std::string ReplaceByte;
  std::string IncreaseBy;
  std::string DecreaseBy;
  std::string Every = "1"; // decimal: change every Nth byte
};

// What the fields ask for: a step, with the message that tells what it did once applied; or,
// when nothing is to change, no step and the message that says why.
struct TCorruptionRequest {
  std::optional<TCorruptionStep> Step;
  std::string Message;
};

// Turns the fields into a step for an image of ImageSize bytes. The end text is converted
// first, then the start text, then only the selected mode's value text; a malformed one
// raises TConvertError. An end before the start, an empty image, a range outside the image
// and an "Every" outside 1 to 65535 are answered by the message. A Random step gets Seed.
TCorruptionRequest ReadCorruptionFields(const TCorruptionFields& Fields, TCorruptionMode Mode, std::size_t ImageSize,
                                        std::uint64_t Seed);

// A decimal count of bytes from 1 to 65535, or none.
std::optional<std::uint16_t> ParseEvery(std::string_view Text);
// Why Text is no such count.
std::string EveryRefusal(std::string_view Text);
