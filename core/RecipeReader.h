#pragma once

#include "Recipe.h"

#include <string_view>

// The recipe a recipe file's text holds (the README describes the format). Reading is strict,
// so that a recipe means the same to every reader, but takes what editors do to text:
// - a UTF-8 byte order mark at the start is skipped; lines end with LF or CR LF;
// - blank lines and lines whose first word starts with "#" (comments) are skipped anywhere;
// - words are separated by runs of spaces and tabs, which may also start and end a line;
// - hexadecimal fields take either case and may leave out leading zeros, but have no more
//   digits than their width (offsets, "from" and CRC-32 8, "value" and "match" 2, seed 16);
// - "every 1" may be written, and means every byte, as leaving "every" out does.
// Each mode's parameters follow its offsets in the order of CorruptionModes.h, then its seed
// when it draws from one, then "every N" or "seed S bytes C" ("bytes C" after a seed the
// mode has anyway) for a byte-local mode.
// Refused, with a TError naming the line and what was expected there: a line over 4,096
// characters, text that is not UTF-8 or holds a control character other than tab, another
// format or version, a header line missing, repeated or out of order, an unknown or missing
// word, a malformed or out-of-range number, words after the end of a line, a parameter the
// mode does not take or a seed on a step that draws nothing, more chosen bytes than the range
// holds, a step whose first offset lies after its last or whose range or source reaches past
// the recipe's rom-size. Nothing of a refused text is returned.
TRecipe ParseRecipe(std::string_view Text);

// The step a step line holds (its line end left out), as ParseRecipe reads it: the one reader
// of step lines, for recipes and crash journals alike. Refused as ParseRecipe refuses it,
// naming LineNumber; a step must lie within ROMSize bytes.
TRecipeStep ParseStepLine(std::string_view Line, std::int64_t LineNumber, std::int64_t ROMSize);

// How ReadRecipe reads: the fast way for the step lines Tavrox writes (PlainStepLine.h) and
// the exact way for the rest, or the exact way for every line.
enum class TRecipeReading { FastWhereItCan, Exactly };

// ParseRecipe, read as Reading says: both ways give the same recipe or the same refusal,
// which the tests and the fuzz target check.
TRecipe ReadRecipe(std::string_view Text, TRecipeReading Reading);
