#pragma once

#include "CorruptionStep.h"
#include "Outcome.h"
#include "RunJob.h"
#include "Runner.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

// Re-roll until it shows: new seeds for a step that draws from its seed, each tried on the
// image without the step, until one makes the picture change and still move (the class
// Changed, judged against the image without the step, so that what earlier steps did does not
// count). Every try is computed and run here, without touching the history: the history is
// re-rolled once, with the seed found.

struct TRerollJob {
  std::vector<std::uint8_t> Before; // the image without the step
  TCorruptionStep Step;             // its seed is replaced by each try's
  TRunJob Run;                      // how each image is run: frames, input, start
  std::vector<std::uint64_t> Seeds; // one a try, in order
};

struct TRerollControl {
  std::function<void(int Tries)> Progress; // after every try
  std::function<bool()> Cancelled;         // asked before every run
};

struct TRerollResult {
  std::optional<std::uint64_t> Seed; // the first seed that showed, if any did
  int Tries = 0;                     // the tries made, that one included
  bool Cancelled = false;
};

// Runs the tries with Runner. The image without the step must run to its end, or there is
// nothing to compare the tries with (TError).
TRerollResult SearchReroll(TRunner& Runner, const TRerollJob& Job, const TRerollControl& Control);
