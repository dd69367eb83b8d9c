#pragma once

#include "CorruptionHistory.h"
#include "CorruptionStep.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

// How steps are named to people: in the Undo and Redo items, the history and messages.

// The mode's name in lists and the history: "Replace", "Rotate Left", ...
std::string ModeName(TCorruptionMode Mode);

// What the step does, for example "Increase 0098D-00995 by 01",
// "Randomise 00020-0002F (every 4th byte)" or "XOR 00010-0001F with 5A (3 random bytes)".
std::string DescribeStep(const TCorruptionStep& Step);

// What a change of the history does: its step's description, or, for steps applied instead
// of another, "Keep only 2 steps instead of step 3" (steps counted from 1).
std::string DescribeChange(const TCorruptionHistory& History, const THistoryChange& Change);

// "Bytes between START to END have been DONE.", DONE being the mode's past tense with its
// parameters (ValueText, when given, stands for the value as it was typed), followed by how
// many bytes changed when not all: "Bytes between 10 to 1F have been XORed with 5A (every
// 2nd byte)."
std::string DoneMessage(const TCorruptionStep& Step, const std::string& StartText, const std::string& EndText,
                        const std::optional<std::string>& ValueText = std::nullopt);

// The step's parameter as it is written: a byte as ByteText, a source offset as a hex
// offset text, a number of bits or bytes in decimal ("-3").
std::string ParameterText(const TCorruptionStep& Step, TParameter Parameter);

// The step's parameters, its seed when it takes one: "3C, 00", "-3", "16, seed 0123...".
std::string ParametersText(const TCorruptionStep& Step);

// How many of its bytes the step changes, when not all: "every 4th byte", "3 random bytes";
// empty for all of them.
std::string IntensityText(const TCorruptionStep& Step);

// Text with each of its places ({range}, {value}, ... as in CorruptionModes.h) replaced by
// what Filled gives for the place's word.
std::string FillPlaces(std::string_view Text, const std::function<std::string(std::string_view)>& Filled);

// The range as two hex offset texts: "0098D-00995".
std::string RangeText(const TCorruptionStep& Step);

// Two upper-case hexadecimal digits: "0A".
std::string ByteText(std::uint8_t Value);

// Sixteen upper-case hexadecimal digits: "0123456789ABCDEF".
std::string SeedText(std::uint64_t Seed);

// 1st, 2nd, 3rd, 4th, ..., 11th, 12th, 13th, ..., 21st, 22nd, ...
std::string EnglishOrdinal(unsigned Number);
