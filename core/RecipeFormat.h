#pragma once

#include "CorruptionStep.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

// The words of the recipe format, shared by its writer and its reader.

inline constexpr std::string_view RecipeFormatWord = "tavrox-recipe";
inline constexpr std::uint64_t RecipeFormatVersion = 1;
inline constexpr std::string_view ROMSizeWord = "rom-size";
inline constexpr std::string_view ROMCRCWord = "rom-crc32";
inline constexpr std::string_view StepWord = "step";
inline constexpr std::string_view ValueWord = "value";
inline constexpr std::string_view SeedWord = "seed";
inline constexpr std::string_view EveryWord = "every";

// The modes' words, in the order of TCorruptionMode.
inline constexpr std::array<std::string_view, 4> ModeWords = {"replace", "increase", "decrease", "random"};

inline std::string_view ModeWord(TCorruptionMode Mode)
{
  return ModeWords[static_cast<std::size_t>(Mode)];
}

// The mode a word names, if it names one.
inline std::optional<TCorruptionMode> ModeOfWord(std::string_view Word)
{
  for (std::size_t Index = 0; Index < ModeWords.size(); ++Index)
    if (Word == ModeWords[Index])
      return static_cast<TCorruptionMode>(Index);
  return std::nullopt;
}

// Lines beyond this many characters, line end not counted, are refused.
inline constexpr std::size_t MaxRecipeLineLength = 4096;

// The format header takes the first lines: the format, the ROM's size and CRC-32.
inline constexpr std::int64_t RecipeHeaderLines = 3;
