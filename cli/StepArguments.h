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

// Checks the texts and raises TUsageError for the first one the tool cannot take: a range
// without its two offsets, a value missing or given where the mode takes none, an "every" out
// of range, a seed given to another mode than random or malformed. Hexadecimal numbers may
// have "0x" or "$" before their digits; the fields get the digits alone.
TStepArguments ReadStepArguments(const TStepOptionTexts& Texts);

// The step for an image of ImageSize bytes, with Seed when it is random. A range whose end
// lies past the image raises TError saying so; another range that does not fit raises TError
// with the window's message.
TCorruptionStep StepFor(const TStepArguments& Arguments, std::size_t ImageSize, std::uint64_t Seed);

// A seed of 1 to 16 hexadecimal digits, "0x" or "$" before them or not; anything else raises
// TUsageError.
std::uint64_t ReadSeed(const std::string& Text);
