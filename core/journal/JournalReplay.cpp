/*
 * Replays a parsed journal onto a new history built from the base image. Each operation is checked
 * against the history before it is applied, and the replay tells whether the image matched a given
 * ROM at the end or at some earlier point. Rather than comparing whole images after every
 * operation, it keeps a running count of differing bytes and recounts only the span an operation
 * may touch: the count in that span is taken off before the operation and added back after it.
 */
#include "journal/JournalReplay.h"

#include "Errors.h"

#include <algorithm>

namespace {

// The offsets the operation may change in the history's image: a step writes only within its
// range, but switching one may change the ranges of later steps that read it too.
TOffsetSpan ReachOf(const TCorruptionHistory& History, const TJournalOperation& Operation)
{
  switch (Operation.Kind) {
  case TJournalOperation::Apply:
    // Reach is computed before the operation is applied, so Undo looks at the change just before
    // Position and Redo at the one at Position.
    return WrittenSpan(Operation.Step);
  case TJournalOperation::Undo:
    return History.ChangedSpan(History.ChangeOf(History.Position() - 1));
  case TJournalOperation::Redo:
    return History.ChangedSpan(History.ChangeOf(History.Position()));
  case TJournalOperation::SwitchOff:
  case TJournalOperation::SwitchOn:
    break;
  case TJournalOperation::ApplyInstead: {
    TOffsetSpan Reach = History.SwitchedSpan(Operation.Index);
    for (const TCorruptionStep& Step : Operation.Steps)
      Reach = {std::min(Reach.First, std::int64_t{Step.First}), std::max(Reach.Last, std::int64_t{Step.Last})};
    return Reach;
  }
  }
  // Only the two switch kinds reach here, with the span that switching Index may change.
  return History.SwitchedSpan(Operation.Index);
}

bool Fits(const TCorruptionHistory& History, const TJournalOperation& Operation)
{
  switch (Operation.Kind) {
  case TJournalOperation::Apply:
    return true;
  case TJournalOperation::Undo:
    return History.CanUndo();
  case TJournalOperation::Redo:
    return History.CanRedo();
  case TJournalOperation::SwitchOff:
  case TJournalOperation::SwitchOn:
    // A switch is refused for an index past the last step.
    return Operation.Index < History.Count();
  case TJournalOperation::ApplyInstead:
    return History.InEffect(Operation.Index) && !Operation.Steps.empty();
  }
  return false;
}

void CheckOperation(const TCorruptionHistory& History, const TJournalOperation& Operation)
{
  if (!Fits(History, Operation))
    throw TError("The crash journal holds a change its history cannot take");
}

// The bytes of Image that differ from ROM within Reach.
std::int64_t Differences(std::span<const std::uint8_t> Image, std::span<const std::uint8_t> ROM, TOffsetSpan Reach)
{
  std::int64_t Count = 0;
  // Reach is inclusive at both ends: {0, 3} compares four bytes, all of which must lie within both
  // images.
  for (std::int64_t Offset = Reach.First; Offset <= Reach.Last; ++Offset)
    Count += Image[static_cast<std::size_t>(Offset)] != ROM[static_cast<std::size_t>(Offset)];
  return Count;
}

} // namespace

void ApplyOperation(TCorruptionHistory& History, const TJournalOperation& Operation)
{
  switch (Operation.Kind) {
  case TJournalOperation::Apply:
    History.Apply(Operation.Step);
    break;
  case TJournalOperation::Undo:
    History.Undo();
    break;
  case TJournalOperation::Redo:
    History.Redo();
    break;
  case TJournalOperation::SwitchOff:
  case TJournalOperation::SwitchOn:
    History.SetOn(Operation.Index, Operation.Kind == TJournalOperation::SwitchOn);
    break;
  case TJournalOperation::ApplyInstead:
    History.ApplyInstead(Operation.Index, Operation.Steps);
    break;
  }
}

TJournalReplay ReplayJournal(const TJournal& Journal, std::vector<std::uint8_t> Base, std::span<const std::uint8_t> ROM)
{
  TJournalReplay Replay{TCorruptionHistory(std::move(Base)), TROMInHistory::None};
  TCorruptionHistory& History = Replay.History;
  // Counting happens only when the sizes are equal; otherwise Differing stays -1 and the result is
  // None.
  const bool Comparable = ROM.size() == History.Image().size();
  std::int64_t Differing = Comparable ? Differences(History.Image(), ROM, {0, std::ssize(ROM) - 1}) : -1;
  bool MatchedEarlier = false;
  for (const TJournalOperation& Operation : Journal.Operations) {
    CheckOperation(History, Operation);
    // Checked before each operation, so the base image itself counts as an earlier match; the
    // final image is tested separately below.
    MatchedEarlier = MatchedEarlier || Differing == 0;
    const TOffsetSpan Reach = ReachOf(History, Operation);
    if (Comparable)
      Differing -= Differences(History.Image(), ROM, Reach);
    ApplyOperation(History, Operation);
    if (Comparable)
      Differing += Differences(History.Image(), ROM, Reach);
  }
  // A final match gives Last even when an earlier one also occurred.
  Replay.ROM = Differing == 0 ? TROMInHistory::Last : MatchedEarlier ? TROMInHistory::Earlier : TROMInHistory::None;
  return Replay;
}
