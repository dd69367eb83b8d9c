#include "journal/JournalReplay.h"

#include "Errors.h"

namespace {

// The offsets the operation may change in the history's image: a step writes only within its
// range, but switching one may change the ranges of later steps that read it too.
TOffsetSpan ReachOf(const TCorruptionHistory& History, const TJournalOperation& Operation)
{
  const auto RangeOf = [](const TCorruptionStep& Step) { return TOffsetSpan{Step.First, Step.Last}; };
  switch (Operation.Kind) {
  case TJournalOperation::Apply:
    return RangeOf(Operation.Step);
  case TJournalOperation::Undo:
    return RangeOf(History.Step(History.Position() - 1));
  case TJournalOperation::Redo:
    return RangeOf(History.Step(History.Position()));
  case TJournalOperation::SwitchOff:
  case TJournalOperation::SwitchOn:
    break;
  }
  return History.SwitchedSpan(Operation.Index);
}

void CheckOperation(const TCorruptionHistory& History, const TJournalOperation& Operation)
{
  const bool Fits = Operation.Kind == TJournalOperation::Apply  ? true
                    : Operation.Kind == TJournalOperation::Undo ? History.CanUndo()
                    : Operation.Kind == TJournalOperation::Redo ? History.CanRedo()
                                                                : Operation.Index < History.Count();
  if (!Fits)
    throw TError("The crash journal holds a change its history cannot take");
}

// The bytes of Image that differ from ROM within Reach.
std::int64_t Differences(std::span<const std::uint8_t> Image, std::span<const std::uint8_t> ROM, TOffsetSpan Reach)
{
  std::int64_t Count = 0;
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
  }
}

TJournalReplay ReplayJournal(const TJournal& Journal, std::vector<std::uint8_t> Base, std::span<const std::uint8_t> ROM)
{
  TJournalReplay Replay{TCorruptionHistory(std::move(Base)), TROMInHistory::None};
  TCorruptionHistory& History = Replay.History;
  const bool Comparable = ROM.size() == History.Image().size();
  std::int64_t Differing = Comparable ? Differences(History.Image(), ROM, {0, std::ssize(ROM) - 1}) : -1;
  bool MatchedEarlier = false;
  for (const TJournalOperation& Operation : Journal.Operations) {
    CheckOperation(History, Operation);
    MatchedEarlier = MatchedEarlier || Differing == 0;
    const TOffsetSpan Reach = ReachOf(History, Operation);
    if (Comparable)
      Differing -= Differences(History.Image(), ROM, Reach);
    ApplyOperation(History, Operation);
    if (Comparable)
      Differing += Differences(History.Image(), ROM, Reach);
  }
  Replay.ROM = Differing == 0 ? TROMInHistory::Last : MatchedEarlier ? TROMInHistory::Earlier : TROMInHistory::None;
  return Replay;
}
