/*
 * Finds which of a variant's differing bytes bring about its last picture. BisectPicture lists the
 * offsets where the variant differs from the clean ROM and runs each ROM once to get its ending.
 * It then hands MinimiseOffsets a test that builds the clean ROM with only a subset of the
 * variant's bytes and compares that run's ending with the clean or the variant ending, as Goal
 * says. ReplaceStepsOf turns the bytes found into corruption steps.
 */
#include "PictureBisect.h"

#include "Errors.h"

namespace {

// What a run ended with, to compare runs by: its status and, when it made its frames, the
// hash of the last one.
struct TEnding {
  TRunStatus Status;
  TFrameHash Hash;
  friend bool operator==(const TEnding&, const TEnding&) = default;
};

TEnding EndingOf(TRunner& Runner, const TPictureBisectJob& Job, const std::vector<std::uint8_t>& ROM)
{
  const TRunResult Result = Runner.Run({ROM, Job.Frames, Job.Script, Job.Start, ReplyLastPicture});
  // An abandoned run has no ending to compare, so the whole search stops with an error.
  if (Result.Status == TRunStatus::Abandoned)
    throw TError("The search for the bytes was abandoned");
  // A run without a picture gets hash 0, so such runs compare by their status alone: two crashes
  // are equal.
  return {Result.Status, Result.HasPicture() ? HashOf(Result.Last) : 0};
}

std::vector<std::int32_t> DifferingOffsets(const TPictureBisectJob& Job)
{
  if (Job.Variant.size() != Job.Clean.size())
    throw TError("The variant has " + std::to_string(Job.Variant.size()) + " bytes and the clean ROM " +
                 std::to_string(Job.Clean.size()) + ": only a variant of the clean ROM's size can be searched");
  std::vector<std::int32_t> Offsets;
  for (std::size_t Offset = 0; Offset < Job.Clean.size(); ++Offset)
    if (Job.Clean[Offset] != Job.Variant[Offset])
      Offsets.push_back(static_cast<std::int32_t>(Offset));
  if (Offsets.empty())
    throw TError("The variant holds the same bytes as the clean ROM: there is nothing to search");
  return Offsets;
}

} // namespace

TNoDifferenceError::TNoDifferenceError(std::int32_t LastFrame)
    : TError("Frame " + std::to_string(LastFrame) +
             " of the variant is the clean ROM's: its bytes make no difference to look for there"),
      Frame(LastFrame)
{
}

TPictureBisect BisectPicture(TRunner& Runner, const TPictureBisectJob& Job, const TBisectControl& Control)
{
  const std::vector<std::int32_t> Offsets = DifferingOffsets(Job);
  const TEnding Clean = EndingOf(Runner, Job, Job.Clean);
  const TEnding Variant = EndingOf(Runner, Job, Job.Variant);
  // Equal means the same status and, when both have pictures, the same last-frame hash.
  if (Variant == Clean)
    throw TNoDifferenceError(Job.Start.Frame + Job.Frames);
  std::vector<std::uint8_t> Image;
  const TSubsetTest Test = [&](std::span<const std::int32_t> Subset) {
    // Each test starts again from the clean bytes, so bytes set by an earlier subset never stay
    // in.
    Image = Job.Clean;
    for (const std::int32_t Offset : Subset)
      Image[static_cast<std::size_t>(Offset)] = Job.Variant[static_cast<std::size_t>(Offset)];
    const TEnding Ending = EndingOf(Runner, Job, Image);
    // Differs passes on any other ending, a crash included; SamePicture needs the variant's own
    // status and hash.
    return Job.Goal == TBisectGoal::Differs ? Ending != Clean : Ending == Variant;
  };
  const TBisectResult Found = MinimiseOffsets(Offsets, Test, Control, 2);
  TPictureBisect Result{{}, Found.Runs, Found.Minimal, Found.Cancelled};
  for (const std::int32_t Offset : Found.Offsets)
    Result.Bytes.push_back(
        {Offset, Job.Clean[static_cast<std::size_t>(Offset)], Job.Variant[static_cast<std::size_t>(Offset)]});
  return Result;
}

std::vector<TCorruptionStep> ReplaceStepsOf(std::span<const TFoundByte> Bytes)
{
  std::vector<TCorruptionStep> Steps;
  for (const TFoundByte& Byte : Bytes)
    Steps.push_back({.First = Byte.Offset, .Last = Byte.Offset, .Mode = TCorruptionMode::Replace, .Value = Byte.New});
  return Steps;
}
