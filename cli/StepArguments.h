#pragma once

#include "CorruptionStep.h"
#include "corruption/ByParameter.h"
#include "corruption/Targets.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>

// The texts of corrupt's step options, as given; an option not given is none.
struct TStepOptionTexts {
  std::string Range; // START-END, or prg, chr or rom
  TCorruptionMode Mode = TCorruptionMode::Replace;
  TByParameter<std::optional<std::string>> Parameters;
  std::optional<std::string> Every;
  std::optional<std::string> Bytes;
  std::optional<std::string> Seed;
};

// The step the options ask for, as far as it is known before the ROM is read: its mode,
// parameters and intensity in Step, the range as two offset texts or as a part of the ROM,
// and the seed if one was given.
struct TStepArguments {
  TCorruptionStep Step;
  std::string StartText;
  std::string EndText;
  std::optional<TROMPart> Part;
  std::optional<std::uint64_t> Seed;
};

// Checks the texts as the window converts its fields (the end offset first, then the start,
// then the parameters), so that a malformed number is told in the window's words, and raises
// TUsageError for the first text the tool cannot take: a range that is neither START-END nor
// a part's word, a parameter missing that the mode needs or given that it does not take, a
// number out of range, an intensity given to a mode that changes its whole range, a seed
// given to a step that draws nothing, or malformed.
TStepArguments ReadStepArguments(const TStepOptionTexts& Texts);

// The step for the image, with Seed when it takes one. A range that does not fit the image,
// a part it lacks, a copy's source outside it or more chosen bytes than the range holds raise
// TError with the window's message.
TCorruptionStep StepFor(const TStepArguments& Arguments, std::span<const std::uint8_t> Image, std::uint64_t Seed);
