#pragma once

#include "Recipe.h"

#include <cstddef>
#include <cstdint>
#include <string>

// The recipe as the text of a recipe file: the format line, the ROM's size and CRC-32, then
// one line per step, each ended by LF. The same recipe always gives the same bytes.
// A step that does not lie within the recipe's ROM is refused (TError, see CheckStepWithin),
// so that every text written can be read back.
std::string RecipeText(const TRecipe& Recipe);

// Appends the step's line, its LF included, as recipes and crash journals write it: the one
// writer of step lines, so that both carry every step the other can.
void AppendStepLine(std::string& Text, const TCorruptionStep& Step);

// The line the step numbered Index (from 0) stands on in RecipeText.
std::int64_t WrittenStepLine(std::size_t Index);
