#pragma once

#include "Outcome.h"
#include "RunJob.h"
#include "Runner.h"
#include "Scene.h"

#include <optional>
#include <vector>

// What a preview shows of an image: the clean ROM's last picture beside the image's, and what
// the image's corruption did, judged against the clean ROM's run.
struct TPreviewShot {
  TPicture Clean; // empty when the clean ROM gave none
  TPicture Now;   // empty when the image gave none
  TOutcome Outcome;
  std::string Log; // the core's log, when it refused the image
};

// The runs of a preview, one after another as the image changes. The clean ROM's run is made
// once for as long as the clean ROM and the way it is run (frames, input, start) stay the
// same; an image that holds the clean ROM's bytes needs no run of its own.
class TPreviewRuns {
public:
  // Runs Now as Clean is run (Clean's frames, input and start) and judges it; none when a run
  // was abandoned.
  std::optional<TPreviewShot> Shoot(TRunner& Runner, const TRunJob& Clean, std::vector<std::uint8_t> Now);

private:
  std::optional<TRunJob> CleanJob;
  TRunResult CleanRun;
};

// The scene of Job's ROM (run from power-on) at its last frame, taken with Runner's core; none
// when the run was abandoned. A ROM the core does not run to that frame raises TError.
std::optional<TScene> RunToScene(TRunner& Runner, TRunJob Job);
