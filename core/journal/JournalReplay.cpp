#include "journal/JournalReplay.h"

#include "Errors.h"

namespace {

// The offsets the operation may change in the history's image, First to Last.
struct TReach {
  std::int64_t First = 0;
  std::int64_t Last = -1;
};

TReach ReachOf(const TCorruptionHistory& History, const TJournalOperation& Operation)
{
  const auto RangeOf = [](const TCorruptionStep& Step) { return TReach{Step.First, Step.Last}; };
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
  return RangeOf(History.Step(Operation.Index));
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
std::int64_t Differences(std::span<const std::uint8_t> Image, std::span<const std::uint8_t> ROM, TReach Reach)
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
    const TReach Reach = ReachOf(History, Operation);
    if (Comparable)
      Differing -= Differences(History.Image(), ROM, Reach);
    ApplyOperation(History, Operation);
    if (Comparable)
      Differing += Differences(History.Image(), ROM, Reach);
  }
  Replay.ROM = Differing == 0 ? TROMInHistory::Last : MatchedEarlier ? TROMInHistory::Earlier : TROMInHistory::None;
  return Replay;
}
