/*
 * Runs an image the same way as its clean ROM and classifies the difference, keeping the clean run
 * across calls while the clean job stays equal. RunToScene runs a ROM from power-on to take its
 * state as a scene.
 */
#include "PreviewRuns.h"

#include "Errors.h"
#include "Recipe.h"

std::optional<TPreviewShot> TPreviewRuns::Shoot(TRunner& Runner, const TRunJob& Clean, std::vector<std::uint8_t> Now)
{
  if (!CleanJob || !(*CleanJob == Clean)) {
    // Cleared before the run, so an abandoned or throwing clean run leaves no cache that matches
    // this job, and the next call runs it again.
    CleanJob.reset();
    CleanRun = Runner.Run(Clean);
    if (CleanRun.Status == TRunStatus::Abandoned)
      return std::nullopt;
    CleanJob = Clean;
  }
  TRunResult NowRun;
  // An image equal to the clean bytes reuses the clean run, so it is judged against itself.
  if (Now == Clean.ROM) {
    NowRun = CleanRun;
  } else {
    TRunJob Job = Clean;
    Job.ROM = std::move(Now);
    NowRun = Runner.Run(Job);
    if (NowRun.Status == TRunStatus::Abandoned)
      return std::nullopt;
  }
  const TOutcome Outcome = ClassifyRun(CleanRun, NowRun);
  return TPreviewShot{CleanRun.Last, std::move(NowRun.Last), Outcome, std::move(NowRun.Log)};
}

std::optional<TScene> RunToScene(TRunner& Runner, TRunJob Job)
{
  // The start goes back to power-on and the replies become the state alone; Job.Frames stays, so
  // the scene is taken at that frame.
  Job.Start = {};
  Job.Replies = ReplyState;
  TRunResult Result = Runner.Run(Job);
  switch (Result.Status) {
  case TRunStatus::Completed:
    break;
  case TRunStatus::Abandoned:
    return std::nullopt;
  default:
    throw TError("The clean ROM gave no picture at frame " + std::to_string(Job.Frames) + ": there is no scene to mark.");
  }
  return TScene{IdentityOf(Job.ROM), Job.Frames, Runner.CoreName(), Runner.CoreVersion(), std::move(Result.State)};
}
