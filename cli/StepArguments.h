#pragma once

#include "CorruptionFields.h"

#include <cstdint>
#include <optional>
#include <string>

// The texts of corrupt's step options, as given.
struct TStepOptionTexts {
  std::string Range; // START-END
  TCorruptionMode Mode = TCorruptionMode::Replace;
  std::optional<std::string> Value;
  std::string Every = "1";
  std::optional<std::string> Seed;
};

// The step the options ask for, as far as it is known before the ROM is read: the texts in the
// window's fields, and the seed if one was given.
struct TStepArguments {
  TCorruptionFields Fields;
  TCorruptionMode Mode = TCorruptionMode::Replace;
  std::optional<std::uint64_t> Seed;
};

// Checks the texts as the window converts its fields (the end offset first, then the start,
// then the value), so that a malformed number is told in the window's words, and raises
// TUsageError for the first text the tool cannot take: a range without its two offsets, a
// value missing or given where the mode takes none, an "every" out of range, a seed given to
// another mode than random or malformed.
TStepArguments ReadStepArguments(const TStepOptionTexts& Texts);

// The step for an image of ImageSize bytes, with Seed when it is random. A range that does not
// fit the image raises TError with the window's message.
TCorruptionStep StepFor(const TStepArguments& Arguments, std::size_t ImageSize, std::uint64_t Seed);

// A seed of 1 to 16 hexadecimal digits; anything else raises TUsageError.
std::uint64_t ReadSeed(const std::string& Text);
