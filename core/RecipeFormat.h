#pragma once

#include "CorruptionStep.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

// The words of the recipe format, shared by its writer and its reader.

inline constexpr std::string_view RecipeFormatWord = "tavrox-recipe";
inline constexpr std::uint64_t RecipeFormatVersion = 1;
inline constexpr std::string_view ROMSizeWord = "rom-size";
inline constexpr std::string_view ROMCRCWord = "rom-crc32";
inline constexpr std::string_view StepWord = "step";
inline constexpr std::string_view SeedWord = "seed";
inline constexpr std::string_view EveryWord = "every";
inline constexpr std::string_view ChosenBytesWord = "bytes"; // "bytes C": C bytes chosen by the seed
// The modes' words and their parameters' words are those of CorruptionModes.h.

// Lines beyond this many characters, line end not counted, are refused.
inline constexpr std::size_t MaxRecipeLineLength = 4096;

// The format header takes the first lines: the format, the ROM's size and CRC-32.
inline constexpr std::int64_t RecipeHeaderLines = 3;
