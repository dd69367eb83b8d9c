/*
 * Tries the job's seeds in order for the first one whose step, applied to the image without it,
 * gives a run classified Changed against that image's own run. The baseline run is made once, and
 * cancellation is checked before each run and reported with the tries completed so far.
 */
#include "RerollSearch.h"

#include "Errors.h"

namespace {

bool Cancelled(const TRerollControl& Control)
{
  return Control.Cancelled && Control.Cancelled();
}

} // namespace

TRerollResult SearchReroll(TRunner& Runner, const TRerollJob& Job, const TRerollControl& Control)
{
  TRerollResult Result;
  if (Cancelled(Control))
    return {std::nullopt, 0, true};
  TRunJob Try = Job.Run;
  Try.ROM = Job.Before;
  const TRunResult Before = Runner.Run(Try);
  if (Before.Status == TRunStatus::Abandoned)
    return {std::nullopt, 0, true};
  if (Before.Status != TRunStatus::Completed)
    throw TError("The ROM without its last corruption gives no picture to compare with: a re-roll cannot tell "
                 "when that corruption shows.");
  for (const std::uint64_t Seed : Job.Seeds) {
    if (Cancelled(Control))
      return {std::nullopt, Result.Tries, true};
    TCorruptionStep Step = Job.Step;
    Step.Seed = Seed;
    // Each try starts again from the unchanged image, so the steps of earlier seeds never stack.
    Try.ROM = Job.Before;
    ApplyStep(Step, Try.ROM);
    ++Result.Tries;
    // A try that changes no byte shows nothing, and needs no run to say so.
    if (Try.ROM != Job.Before) {
      const TRunResult Run = Runner.Run(Try);
      if (Run.Status == TRunStatus::Abandoned)
        return {std::nullopt, Result.Tries - 1, true};
      if (ClassifyRun(Before, Run).Class == TOutcomeClass::Changed)
        Result.Seed = Seed;
    }
    if (Control.Progress)
      Control.Progress(Result.Tries);
    // Progress is reported before returning, so the try that succeeded is counted in it too.
    if (Result.Seed)
      return Result;
  }
  return Result;
}
