#pragma once

#include "Recipe.h"

#include <cstdint>
#include <string_view>
#include <vector>

// The recipe reader's fast way for the step lines Tavrox writes: in plain ASCII text (bytes
// 0x0A and 0x20 to 0x7E only), a line that starts with "step", has one space between words
// and ends with a line feed right after its last word, each word at most 16 characters and
// each decimal number at most 8 digits, unsigned but for the minus of a negative shift.
// Reading character by character spent most of its time splitting words, finding the mode and
// reading numbers; this reads a line eight characters at a time (PlainWords.h).
//
// Reads such lines from the start of Text, which must be plain, appending each line's step to
// Steps as the exact reader reads it, numbered from the line after LineNumber on, and checking
// it against ROMSize as the exact reader does (CheckStepWithin); stops at the first line in
// any other form or that the exact reader refuses, which the exact reader then reads, and
// near the end of the text. Returns the text from that line on; LineNumber is then the number
// of the last line read.
std::string_view ReadPlainStepLines(std::string_view Text, std::int64_t& LineNumber, std::int64_t ROMSize,
                                    std::vector<TRecipeStep>& Steps);
