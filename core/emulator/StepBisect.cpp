/*
 * Builds the picture-bisect job for one step of a history, and the step list that rebuilds the
 * image keeping only the bytes that search found.
 */
#include "StepBisect.h"

#include "Errors.h"

TPictureBisectJob StepBisectJob(const TCorruptionHistory& History, std::size_t Index, const TRunJob& Run)
{
  RequireInEffect(History, Index);
  TPictureBisectJob Job{History.ImageWithout(Index), History.Image(), Run.Frames, Run.Script, Run.Start,
                        TBisectGoal::Differs};
  // If removing the step leaves the image unchanged (for example, it wrote the values already
  // there), the search would have no differing bytes to test; the message counts steps from 1.
  if (Job.Clean == Job.Variant)
    throw TError("Step " + std::to_string(Index + 1) + " changes no byte of the image: there are no bytes to find.");
  return Job;
}

std::vector<TCorruptionStep> StepsKeepingOnly(const TCorruptionHistory& History, std::size_t Index,
                                              std::span<const TFoundByte> Bytes)
{
  std::vector<TCorruptionStep> Steps;
  // Only steps before Position that are switched on are kept, in order. The found bytes go last,
  // so they write over whatever the kept steps put at those offsets.
  for (std::size_t Step = 0; Step < History.Position(); ++Step)
    if (Step != Index && History.IsOn(Step))
      Steps.push_back(History.Step(Step));
  const std::vector<TCorruptionStep> Kept = ReplaceStepsOf(Bytes);
  Steps.insert(Steps.end(), Kept.begin(), Kept.end());
  return Steps;
}
