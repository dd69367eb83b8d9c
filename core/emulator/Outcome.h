#pragma once

#include "RunJob.h"

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

// What a corruption did, judged by running the variant as the clean ROM was run (same frames,
// same input) and comparing the two runs.
enum class TOutcomeClass : std::uint8_t {
  Refused, // the core would not load the variant
  Crashed,
  Hung,
  Same,    // every frame equal to the clean run's
  Blank,   // the last frame is one colour, while the clean run's is not
  Frozen,  // the last FrozenFrames frames are one picture, while the clean run's are not
  Changed, // some frame differs, and the picture still moves
};

// A run is frozen when this many last frames (two seconds of play) show one picture.
inline constexpr std::size_t FrozenFrames = 120;

struct TOutcome {
  TOutcomeClass Class = TOutcomeClass::Same;
  // The share, from 0 to 1, of the last frame's pixels that differ from the clean last frame;
  // none when the variant gave no picture.
  std::optional<double> ChangedShare;
  // Frozen: the frame of the run (from 1) since which the picture has not changed.
  std::int32_t FrozenSince = 0;
};

// The class of Variant's run against Clean's, the first that fits in the order of
// TOutcomeClass. Both runs must have been asked for their frame hashes and last picture.
TOutcome ClassifyRun(const TRunResult& Clean, const TRunResult& Variant);

// The class's word, as tavrox-cli prints it: "same", "changed", ...
std::string_view OutcomeWord(TOutcomeClass Class);

// The outcome as one sentence, as the preview shows it: "Changed: 12.4% of the picture
// differs, still moving.", "Same picture as the clean ROM.", "Frozen since frame 412.",
// "Blank screen.", "The emulator core refused this ROM.", "The emulator core crashed on this
// ROM." or "No picture within 5 seconds." (HangTime: how long a frame may take). Frames are
// counted from power-on: a run from a scene started after frame StartFrame.
std::string OutcomeSentence(const TOutcome& Outcome, std::int32_t StartFrame, std::chrono::milliseconds HangTime);
