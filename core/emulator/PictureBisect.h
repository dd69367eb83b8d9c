#pragma once

#include "ByteBisect.h"
#include "Errors.h"
#include "CorruptionStep.h"
#include "RunJob.h"
#include "Runner.h"

#include <cstdint>
#include <vector>

// Which bytes of a corruption make its picture: delta debugging (ByteBisect.h) over the bytes
// in which a variant differs from its clean ROM, each subset tested by running the clean ROM
// with only those bytes of the variant, as far as frame Frames.

enum class TBisectGoal : std::uint8_t {
  Differs,     // the frame differs from the clean ROM's
  SamePicture, // the frame is the variant's own
};

struct TPictureBisectJob {
  std::vector<std::uint8_t> Clean;
  std::vector<std::uint8_t> Variant; // of the clean ROM's size
  std::int32_t Frames = 600;
  TInputScript Script;
  TRunStart Start;
  TBisectGoal Goal = TBisectGoal::Differs;
};

// One byte of the set found: where it is, the clean ROM's value and the variant's.
struct TFoundByte {
  std::int32_t Offset = 0;
  std::uint8_t Old = 0;
  std::uint8_t New = 0;
};

struct TPictureBisect {
  std::vector<TFoundByte> Bytes;
  int Runs = 0; // every run, the clean ROM's and the variant's included
  bool Minimal = false;
  bool Cancelled = false;
};

// The variant's last frame is the clean ROM's: there is no difference whose bytes could be
// looked for.
class TNoDifferenceError : public TError {
public:
  explicit TNoDifferenceError(std::int32_t LastFrame);
  std::int32_t Frame; // counted from power-on
};

// Runs the search with Runner. A variant of another size, one without a differing byte, and
// one whose frame shows no difference to look for (TNoDifferenceError) are refused (TError)
// before the search.
TPictureBisect BisectPicture(TRunner& Runner, const TPictureBisectJob& Job, const TBisectControl& Control);

// The bytes found as one-byte replace steps, in order: applied to the clean ROM, they make the
// bytes the search tested.
std::vector<TCorruptionStep> ReplaceStepsOf(std::span<const TFoundByte> Bytes);
