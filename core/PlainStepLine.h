#pragma once

#include "CorruptionStep.h"

// The recipe reader's fast way for the step lines Tavrox writes: in plain ASCII text (bytes
// 0x0A and 0x20 to 0x7E only), a line that starts with "step", has one space between words
// and ends with a line feed right after its last word, each word at most 16 characters and
// each decimal number at most 8 digits without a sign. Reading character by character spent
// most of its time splitting words, finding the mode and reading numbers; this reads a line
// eight characters at a time (PlainWords.h).
//
// Returns where the next line starts, Step holding the line's step as the exact reader reads
// it, but with its range not yet checked against the ROM's size (CheckStepWithin); or nullptr
// for a line in any other form or that the exact reader refuses, which the exact reader then
// reads. Reads no byte at or after TextEnd.
const char* ReadPlainStepLine(const char* Line, const char* TextEnd, TCorruptionStep& Step);
