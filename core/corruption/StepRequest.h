#pragma once

#include "CorruptionStep.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Turning what a person typed into a step, the same way in the Engines window and in
// tavrox-cli. Name, in each message, is how the text's field or option is called where it
// was typed: "\"By\"" in the window, "--by" on the command line.

// Puts the number Text stands for into the step's field for Rule's parameter. A malformed
// hexadecimal text raises TConvertError, as the window's hex fields do; any other text the
// rule does not take raises TError saying what it takes.
void ReadParameter(const TParameterRule& Rule, std::string_view Text, std::string_view Name, TCorruptionStep& Step);

// A decimal count of chosen bytes, 1 to 2147483647; anything else raises TError naming Name.
std::uint32_t ReadChosenCount(std::string_view Text, std::string_view Name);

// A seed of 1 to 16 hexadecimal digits; anything else raises TError naming Name.
std::uint64_t ReadSeed(std::string_view Text, std::string_view Name);

// Why the range from Start to End cannot be corrupted in an image of ImageSize bytes (the end
// before the start, an empty image, offsets outside it), or none.
std::optional<std::string> RangeRefusal(std::int32_t Start, std::int32_t End, std::size_t ImageSize);

// Why a step whose range lies within an image of ImageSize bytes still cannot be applied to
// it: a copy whose source does not lie within it, more chosen bytes than the range holds.
std::optional<std::string> StepRefusal(const TCorruptionStep& Step, std::size_t ImageSize);
