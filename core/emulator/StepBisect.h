#pragma once

#include "CorruptionHistory.h"
#include "PictureBisect.h"

#include <span>
#include <vector>

// Which bytes of one step of a history make what it shows: the search of PictureBisect.h with
// the image as it would be without the step as the clean ROM, and the image as it is as the
// variant, both computed without changing the history.

// The search for the step at Index, run as Run is run (its frames, input and start). The step
// must be in effect and change some byte (TError).
TPictureBisectJob StepBisectJob(const TCorruptionHistory& History, std::size_t Index, const TRunJob& Run);

// The steps that make, from the history's base, the image with only Bytes of the step at
// Index kept: the steps in effect but that one, then the bytes as one-byte replace steps. It is
// the image the search tested, and the one TCorruptionHistory::ApplyInstead of those steps
// gives.
std::vector<TCorruptionStep> StepsKeepingOnly(const TCorruptionHistory& History, std::size_t Index,
                                              std::span<const TFoundByte> Bytes);
