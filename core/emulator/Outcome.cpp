/*
 * Judges how a corrupted variant's run differs from the clean ROM's run, and words the verdict for
 * the command line and the preview. ClassifyRun maps a run that never finished straight to
 * Refused, Crashed or Hung, with no changed share. For a finished run it tries, in order, equal
 * hash lists, a one-colour last frame, then a frozen tail, and falls back to Changed. EndsFrozen
 * and LastChange read only the list of frame hashes.
 */
#include "Outcome.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace {

// OutcomeWord indexes this by the enum's value, so the words must stay in TOutcomeClass's order.
constexpr std::array<std::string_view, 7> Words = {"refused", "crashed", "hung", "same", "blank", "frozen", "changed"};

// Whether the last FrozenFrames frames (all of them, in a shorter run of two or more) are one.
bool EndsFrozen(const std::vector<TFrameHash>& Hashes)
{
  if (Hashes.size() < 2)
    return false;
  // With 50 hashes all 50 must be equal; with 300, only the last 120.
  const std::size_t Last = std::min(Hashes.size(), FrozenFrames);
  return std::all_of(Hashes.end() - static_cast<std::ptrdiff_t>(Last), Hashes.end(),
                     [&](TFrameHash Hash) { return Hash == Hashes.back(); });
}

// The frame (from 1) that starts the last run of equal frames.
std::int32_t LastChange(const std::vector<TFrameHash>& Hashes)
{
  std::size_t First = Hashes.size();
  // Hashes A B C C C: First goes 5, 4, 3 and stops at B, giving 3, the first C counted from 1.
  // When every frame is equal it stops at 1.
  while (First > 1 && Hashes[First - 2] == Hashes.back())
    --First;
  return static_cast<std::int32_t>(First);
}

} // namespace

TOutcome ClassifyRun(const TRunResult& Clean, const TRunResult& Variant)
{
  switch (Variant.Status) {
  case TRunStatus::Refused:
    return {TOutcomeClass::Refused, std::nullopt};
  case TRunStatus::Crashed:
    return {TOutcomeClass::Crashed, std::nullopt};
  case TRunStatus::Hung:
  case TRunStatus::Abandoned: // stopped before its end: it gave no picture in time either
    return {TOutcomeClass::Hung, std::nullopt};
  case TRunStatus::Completed:
    break;
  }
  // Worked out before the checks, so every finished class carries it, Same included.
  const double Share = ChangedShare(Clean.Last, Variant.Last);
  if (Variant.Hashes == Clean.Hashes)
    return {TOutcomeClass::Same, Share};
  if (IsOneColour(Variant.Last) && !IsOneColour(Clean.Last))
    return {TOutcomeClass::Blank, Share};
  if (EndsFrozen(Variant.Hashes) && !EndsFrozen(Clean.Hashes))
    return {TOutcomeClass::Frozen, Share, LastChange(Variant.Hashes)};
  return {TOutcomeClass::Changed, Share};
}

std::string_view OutcomeWord(TOutcomeClass Class)
{
  return Words[static_cast<std::size_t>(Class)];
}

std::string OutcomeSentence(const TOutcome& Outcome, std::int32_t StartFrame, std::chrono::milliseconds HangTime)
{
  switch (Outcome.Class) {
  case TOutcomeClass::Refused:
    return "The emulator core refused this ROM.";
  case TOutcomeClass::Crashed:
    return "The emulator core crashed on this ROM.";
  case TOutcomeClass::Hung: {
    // 2400 ms gives "2 seconds"; the singular is used only when the rounding gives exactly 1.
    const auto Seconds = std::chrono::round<std::chrono::seconds>(HangTime).count();
    return "No picture within " + std::to_string(Seconds) + (Seconds == 1 ? " second." : " seconds.");
  }
  case TOutcomeClass::Same:
    return "Same picture as the clean ROM.";
  case TOutcomeClass::Blank:
    return "Blank screen.";
  case TOutcomeClass::Frozen:
    // FrozenSince counts from the run's first frame, so StartFrame 300 and FrozenSince 112 give
    // frame 412.
    return "Frozen since frame " + std::to_string(StartFrame + Outcome.FrozenSince) + ".";
  case TOutcomeClass::Changed:
    break;
  }
  char Share[16];
  // A share of 0.1243 prints as "12.4".
  std::snprintf(Share, sizeof Share, "%.1f", Outcome.ChangedShare.value_or(0) * 100);
  return std::string("Changed: ") + Share + "% of the picture differs, still moving.";
}
