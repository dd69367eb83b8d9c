/*
 * Keeps the base image, the current image and a list of entries, each a step with an on switch.
 * Done counts the entries applied, so those from Done on are undone, and the next Apply drops
 * them. Undo puts an overwriting step's bytes back from those it saved, or by replaying from the
 * base over a window, and reverses other steps with UndoStep. Switching a step replays the history
 * over the span it affects, widened by steps that read other offsets, and refreshes later entries'
 * saved bytes there. Saved bytes share a budget, and the oldest are dropped first.
 */
#include "CorruptionHistory.h"

#include "Errors.h"

#include <algorithm>
#include <cstring>

namespace {

bool Meet(const TOffsetSpan& Left, const TOffsetSpan& Right)
{
  // Spans are inclusive and an empty one meets nothing: [0,3] meets [3,5], but not [4,5].
  return !Left.Empty() && !Right.Empty() && Left.First <= Right.Last && Right.First <= Left.Last;
}

TOffsetSpan Joined(const TOffsetSpan& Left, const TOffsetSpan& Right)
{
  // The smallest span covering both, gap included: [0,1] and [5,6] give [0,6].
  return {std::min(Left.First, Right.First), std::max(Left.Last, Right.Last)};
}

bool ReadsOtherOffsets(const TCorruptionStep& Step)
{
  return ModeFacts(Step.Mode).ReadsOtherOffsets;
}

bool Overwrites(const TCorruptionStep& Step)
{
  return ModeFacts(Step.Mode).Overwrites;
}

// Copies the bytes of Part out of Window, which holds the image from offset WindowFirst on.
void CopyPart(const std::vector<std::uint8_t>& Window, std::int64_t WindowFirst, const TOffsetSpan& Part,
              std::vector<std::uint8_t>& Image)
{
  // Part must lie inside the window; Part.First is also its index in Image.
  const auto From = Window.begin() + (Part.First - WindowFirst);
  std::copy(From, From + static_cast<std::ptrdiff_t>(Part.Size()), Image.begin() + Part.First);
}

} // namespace

void RequireInEffect(const TCorruptionHistory& History, std::size_t Index)
{
  // Index counts from 0, the message from 1.
  if (!History.InEffect(Index))
    throw TError("Step " + std::to_string(Index + 1) + " is not in effect: it is switched off or undone.");
}

TCorruptionHistory::TCorruptionHistory(std::vector<std::uint8_t> Base, std::size_t SavedBytesBudget)
    : BaseImage(std::move(Base)), CurrentImage(BaseImage), SavedBudget(SavedBytesBudget)
{
}

std::vector<TCorruptionStep> TCorruptionHistory::StepsInEffect() const
{
  std::vector<TCorruptionStep> Steps;
  // Only entries not undone and switched on.
  for (std::size_t Index = 0; Index < Done; ++Index)
    if (Entries[Index].On)
      Steps.push_back(Entries[Index].Step);
  return Steps;
}

bool TCorruptionHistory::AnyStepInEffect() const
{
  return std::any_of(Entries.begin(), Entries.begin() + static_cast<std::ptrdiff_t>(Done),
                     [](const TEntry& Entry) { return Entry.On; });
}

void TCorruptionHistory::DropUndone()
{
  // Saved bytes are released before each pop, so SavedTotal stays the sum of the saved buffers
  // kept.
  while (Entries.size() > Done) {
    DropSaved(Entries.back());
    Entries.pop_back();
  }
}

void TCorruptionHistory::Apply(const TCorruptionStep& Step)
{
  DropUndone();
  Entries.push_back(TEntry{Step, true, false, NoStep, nullptr});
  // Found on the image before the step, so any saved bytes are the ones about to be overwritten.
  const TChangedBytes Changed = ChangedBytesWithin(Step, 0, CurrentImage.size());
  // Only overwriting steps save bytes. Without room, MakeRoom(0) still runs, because the new entry
  // itself counts against the budget.
  if (Overwrites(Step) && StartSaving(Entries.size() - 1))
    GatherChangedBytes(Changed, CurrentImage.data(), Entries.back().Saved.get());
  else
    MakeRoom(0);
  ApplyStep(Step, Changed, CurrentImage, 0);
  ++Done;
}

void TCorruptionHistory::ApplyInstead(std::size_t Index, std::span<const TCorruptionStep> Steps)
{
  DropUndone();
  // Switched off first, so the new steps act on the image without the step they replace.
  SetOn(Index, false);
  const std::size_t First = Entries.size();
  for (const TCorruptionStep& Step : Steps)
    Apply(Step);
  // Steps must not be empty. The first new entry records the replaced step, and the rest join it,
  // so undo and redo treat them as one change.
  Entries[First].SwitchedOff = static_cast<std::uint32_t>(Index);
  for (std::size_t Joined = First + 1; Joined < Entries.size(); ++Joined)
    Entries[Joined].JoinsPrevious = true;
}

void TCorruptionHistory::Undo()
{
  if (!CanUndo())
    return;
  // Takes back the whole change holding the last done entry, then switches the replaced step on
  // again, over the image as it was before the new steps.
  const THistoryChange Change = ChangeOf(Done - 1);
  while (Done > Change.First)
    UndoEntry();
  if (Change.Instead)
    SetOn(*Change.Instead, true);
}

void TCorruptionHistory::Redo()
{
  if (!CanRedo())
    return;
  const THistoryChange Change = ChangeOf(Done);
  // Switched first, so that the image is what it was before the steps: any bytes they saved
  // still hold (the switch brought them up to date).
  if (Change.Instead)
    SetOn(*Change.Instead, false);
  while (Done < Change.First + Change.Count)
    RedoEntry();
}

void TCorruptionHistory::UndoEntry()
{
  // An entry switched off changed nothing, so undoing it only moves Done.
  const TEntry& Entry = Entries[--Done];
  if (!Entry.On)
    return;
  // Non-overwriting steps can be reversed from the image alone; overwriting ones need saved or
  // replayed bytes.
  if (!Overwrites(Entry.Step))
    UndoStep(Entry.Step, CurrentImage);
  else
    PutBack(Entry);
}

void TCorruptionHistory::RedoEntry()
{
  // The image is again what it was before the step, so any bytes it saved still hold.
  const TEntry& Entry = Entries[Done++];
  if (Entry.On)
    ApplyStep(Entry.Step, CurrentImage);
}

THistoryChange TCorruptionHistory::ChangeOf(std::size_t Index) const
{
  // With entries 4 and 5 joining entry 3, ChangeOf(5) gives First 3 and Count 3.
  THistoryChange Change{Index, 1, std::nullopt};
  while (Entries[Change.First].JoinsPrevious)
    --Change.First;
  while (Change.First + Change.Count < Entries.size() && Entries[Change.First + Change.Count].JoinsPrevious)
    ++Change.Count;
  if (Entries[Change.First].SwitchedOff != NoStep)
    Change.Instead = Entries[Change.First].SwitchedOff;
  return Change;
}

TOffsetSpan TCorruptionHistory::ChangedSpan(const THistoryChange& Change) const
{
  // What a change touches: the replaced step's span, widened by the steps that depend on it,
  // joined with each new step's written span.
  TOffsetSpan Span = Change.Instead ? SwitchedSpan(*Change.Instead) : TOffsetSpan{};
  for (std::size_t Index = Change.First; Index < Change.First + Change.Count; ++Index)
    Span = Span.Empty() ? WrittenSpan(Entries[Index].Step) : Joined(Span, WrittenSpan(Entries[Index].Step));
  return Span;
}

void TCorruptionHistory::SetOn(std::size_t Index, bool On)
{
  TEntry& Switched = Entries[Index];
  // Nothing changes, so nothing is replayed or refreshed.
  if (Switched.On == On)
    return;
  Switched.On = On;
  // The old saved bytes no longer hold. When the entry is switched on, new ones are filled by the
  // loop below, which starts at Index itself.
  DropSaved(Switched);
  if (On && Overwrites(Switched.Step))
    StartSaving(Index);

  // Steps after the switched one saved what they overwrote with it off (or on): replaying
  // the history over what it changes brings their saved bytes up to date where they meet.
  const TOffsetSpan Changed = SwitchedSpan(Index);
  // Widened to the offsets read by steps whose writes land in the changed span, so the replay
  // there comes out right.
  const TOffsetSpan Window = NeededWindow(Changed, Entries.size());
  std::vector<std::uint8_t> Bytes = ReplayWindow(Index, Window);
  const auto ChangedOffset = static_cast<std::size_t>(Changed.First - Window.First);
  for (std::size_t Later = Index; Later < Entries.size(); ++Later) {
    // At Done, Bytes hold the done steps' result over the window, which becomes the current image
    // there; later, undone entries still get their saved bytes refreshed.
    if (Later == Done)
      CopyPart(Bytes, Window.First, Changed, CurrentImage);
    const TEntry& Entry = Entries[Later];
    if (!Entry.On)
      continue;
    const TChangedBytes InWindow = ChangedBytesWithin(Entry.Step, Window.First, Window.Size());
    if (Entry.Saved) {
      // Only saved bytes inside the changed span are rewritten; outside it, what each step
      // overwrote is the same as before the switch.
      const TChangedBytes Saved = ChangedBytesBetween(InWindow, ChangedOffset, ChangedOffset + Changed.Size() - 1);
      GatherChangedBytes(Saved, Bytes.data(), Entry.Saved.get() + Saved.FirstChange);
    }
    ApplyStep(Entry.Step, InWindow, Bytes, Window.First);
  }
  // When nothing is undone, the loop never reaches Done, so the copy happens here.
  if (Done == Entries.size())
    CopyPart(Bytes, Window.First, Changed, CurrentImage);
}

TOffsetSpan TCorruptionHistory::SwitchedSpan(std::size_t Index) const
{
  // A later step that reads the changed span may now write differently, so its written span is
  // added, in order, with each widening seen by the steps after it.
  TOffsetSpan Changed = WrittenSpan(Entries[Index].Step);
  for (std::size_t Later = Index + 1; Later < Entries.size(); ++Later) {
    const TEntry& Entry = Entries[Later];
    if (Entry.On && ReadsOtherOffsets(Entry.Step) && Meet(ReadSpan(Entry.Step), Changed))
      Changed = Joined(Changed, WrittenSpan(Entry.Step));
  }
  return Changed;
}

std::vector<std::uint8_t> TCorruptionHistory::ImageWithout(std::size_t Index) const
{
  std::vector<std::uint8_t> Image = CurrentImage;
  // An undone or switched-off entry is not in the current image, which is returned as it stands.
  if (Index >= Done || !Entries[Index].On)
    return Image;
  // Widened as for the step in effect, which is as wide as it needs without it, or wider.
  const TOffsetSpan Changed = SwitchedSpan(Index);
  const TOffsetSpan Window = NeededWindow(Changed, Done);
  std::vector<std::uint8_t> Bytes = ReplayWindow(Index, Window);
  // The window is rebuilt from the base without the step at Index, then later done steps that are
  // on are applied over it.
  for (std::size_t Later = Index + 1; Later < Done; ++Later)
    if (Entries[Later].On)
      ApplyStep(Entries[Later].Step, Bytes, Window.First);
  CopyPart(Bytes, Window.First, Changed, Image);
  return Image;
}

TOffsetSpan TCorruptionHistory::NeededWindow(TOffsetSpan Wanted, std::size_t End) const
{
  // Walks backward, so a step whose read span is added can pull in earlier steps that write to
  // that part.
  for (std::size_t Index = End; Index-- > 0;) {
    const TEntry& Entry = Entries[Index];
    if (Entry.On && ReadsOtherOffsets(Entry.Step) && Meet(WrittenSpan(Entry.Step), Wanted))
      Wanted = Joined(Wanted, ReadSpan(Entry.Step));
  }
  return Wanted;
}

std::vector<std::uint8_t> TCorruptionHistory::ReplayWindow(std::size_t Before, TOffsetSpan Window) const
{
  // The window must lie inside the base image. It is replayed with every entry before Before that
  // is on.
  const auto From = BaseImage.begin() + Window.First;
  std::vector<std::uint8_t> Bytes(From, From + static_cast<std::ptrdiff_t>(Window.Size()));
  for (std::size_t Index = 0; Index < Before; ++Index)
    if (Entries[Index].On)
      ApplyStep(Entries[Index].Step, Bytes, Window.First);
  return Bytes;
}

void TCorruptionHistory::PutBack(const TEntry& Entry)
{
  const TCorruptionStep& Step = Entry.Step;
  if (Entry.Saved) {
    // The saved bytes go back to the offsets the step changes, found again from the step alone.
    ScatterChangedBytes(ChangedBytesWithin(Step, 0, CurrentImage.size()), Entry.Saved.get(), CurrentImage.data());
    return;
  }
  // Every byte of the range not changed by the step is the same before it as after.
  const TOffsetSpan Range = WrittenSpan(Step);
  // Without saved bytes, the range is replayed from the base with the entries before Done, and the
  // undone step is already past Done.
  const TOffsetSpan Window = NeededWindow(Range, Done);
  CopyPart(ReplayWindow(Done, Window), Window.First, Range, CurrentImage);
}

bool TCorruptionHistory::StartSaving(std::size_t Index)
{
  TEntry& Entry = Entries[Index];
  const std::size_t Count = ChangedByteCount(Entry.Step);
  // May drop older entries' saved bytes. On failure the entry saves nothing, and undoing it will
  // replay.
  if (!MakeRoom(Count))
    return false;
  Entry.Saved = std::make_unique_for_overwrite<std::uint8_t[]>(Count);
  SavedTotal += Count;
  // The lowest index that may hold saved bytes, where MakeRoom starts dropping.
  OldestWithSaved = std::min(OldestWithSaved, Index);
  return true;
}

void TCorruptionHistory::DropSaved(TEntry& Entry)
{
  if (!Entry.Saved)
    return;
  // Counted from the step, as in StartSaving, so the total stays exact.
  SavedTotal -= ChangedByteCount(Entry.Step);
  Entry.Saved.reset();
}

bool TCorruptionHistory::MakeRoom(std::size_t Bytes)
{
  // What is counted here leaves out the allocator's own bookkeeping, a little per block:
  // a thirty-second of the budget is kept free for it.
  const std::size_t Budget = SavedBudget - SavedBudget / 32;
  // The entries themselves count against the budget, as well as their saved bytes.
  const auto Fits = [&] { return SavedTotal + Entries.size() * sizeof(TEntry) + Bytes <= Budget; };
  for (; !Fits() && OldestWithSaved < Entries.size(); ++OldestWithSaved)
    DropSaved(Entries[OldestWithSaved]);
  // False when even dropping every saved buffer leaves too little room.
  return Fits();
}
