#pragma once

#include "CorruptionStep.h"

#include <cstdint>
#include <string>

// How steps are named to people: in the Undo and Redo items, the history and messages.

// "Replace", "Increase", "Decrease" or "Random".
std::string ModeName(TCorruptionMode Mode);

// What the step does, for example "Increase 0098D-00995 by 01" or
// "Randomise 00020-0002F (every 4th byte)".
std::string DescribeStep(const TCorruptionStep& Step);

// The range as two hex offset texts: "0098D-00995".
std::string RangeText(const TCorruptionStep& Step);

// Two upper-case hexadecimal digits: "0A".
std::string ByteText(std::uint8_t Value);

// Sixteen upper-case hexadecimal digits: "0123456789ABCDEF".
std::string SeedText(std::uint64_t Seed);

// 1st, 2nd, 3rd, 4th, ..., 11th, 12th, 13th, ..., 21st, 22nd, ...
std::string EnglishOrdinal(unsigned Number);
