#include "CorruptionHistory.h"

#include <algorithm>
#include <cstring>

namespace {

// Copies the step's changed bytes out of a window into consecutive bytes, and back.
void Gather(const TChangedBytes& Bytes, const std::uint8_t* Window, std::uint8_t* Saved)
{
  if (Bytes.Stride == 1) {
    std::memcpy(Saved, Window + Bytes.WindowOffset, Bytes.Count);
    return;
  }
  for (std::size_t Change = 0; Change < Bytes.Count; ++Change)
    Saved[Change] = Window[Bytes.WindowOffset + Change * Bytes.Stride];
}

void Scatter(const TChangedBytes& Bytes, const std::uint8_t* Saved, std::uint8_t* Window)
{
  if (Bytes.Stride == 1) {
    std::memcpy(Window + Bytes.WindowOffset, Saved, Bytes.Count);
    return;
  }
  for (std::size_t Change = 0; Change < Bytes.Count; ++Change)
    Window[Bytes.WindowOffset + Change * Bytes.Stride] = Saved[Change];
}

std::size_t RangeSize(const TCorruptionStep& Step)
{
  return static_cast<std::size_t>(Step.Last - Step.First) + 1;
}

} // namespace

TCorruptionHistory::TCorruptionHistory(std::vector<std::uint8_t> Base, std::size_t SavedBytesBudget)
    : BaseImage(std::move(Base)), CurrentImage(BaseImage), SavedBudget(SavedBytesBudget)
{
}

std::vector<TCorruptionStep> TCorruptionHistory::StepsInEffect() const
{
  std::vector<TCorruptionStep> Steps;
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

void TCorruptionHistory::Apply(const TCorruptionStep& Step)
{
  while (Entries.size() > Done) {
    DropSaved(Entries.back());
    Entries.pop_back();
  }
  Entries.push_back(TEntry{Step, true, nullptr});
  if (OverwritesBytes(Step.Mode) && StartSaving(Entries.size() - 1))
    Gather(ChangedBytesWithin(Step, 0, CurrentImage.size()), CurrentImage.data(), Entries.back().Saved.get());
  else
    MakeRoom(0);
  ApplyStep(Step, CurrentImage);
  ++Done;
}

void TCorruptionHistory::Undo()
{
  if (!CanUndo())
    return;
  const TEntry& Entry = Entries[--Done];
  if (!Entry.On)
    return;
  if (!OverwritesBytes(Entry.Step.Mode))
    ApplyStep(InverseOf(Entry.Step), CurrentImage);
  else
    PutBack(Entry);
}

void TCorruptionHistory::Redo()
{
  if (!CanRedo())
    return;
  // The image is again what it was before the step, so any bytes it saved still hold.
  const TEntry& Entry = Entries[Done++];
  if (Entry.On)
    ApplyStep(Entry.Step, CurrentImage);
}

void TCorruptionHistory::SetOn(std::size_t Index, bool On)
{
  TEntry& Switched = Entries[Index];
  if (Switched.On == On)
    return;
  Switched.On = On;
  DropSaved(Switched);
  if (On && OverwritesBytes(Switched.Step.Mode))
    StartSaving(Index);

  // Steps after the switched one saved what they overwrote with it off (or on): replaying
  // the history over its range brings their saved bytes up to date where the two meet.
  const std::int64_t First = Switched.Step.First;
  std::vector<std::uint8_t> Window = ReplayWindow(Index, First, RangeSize(Switched.Step));
  for (std::size_t Later = Index; Later < Entries.size(); ++Later) {
    if (Later == Done)
      std::ranges::copy(Window, CurrentImage.begin() + First);
    const TEntry& Entry = Entries[Later];
    if (!Entry.On)
      continue;
    if (Entry.Saved) {
      const TChangedBytes Bytes = ChangedBytesWithin(Entry.Step, First, Window.size());
      Gather(Bytes, Window.data(), Entry.Saved.get() + Bytes.FirstChange);
    }
    ApplyStep(Entry.Step, Window, First);
  }
  if (Done == Entries.size())
    std::ranges::copy(Window, CurrentImage.begin() + First);
}

std::vector<std::uint8_t> TCorruptionHistory::ReplayWindow(std::size_t Before, std::int64_t First, std::size_t Size) const
{
  std::vector<std::uint8_t> Window(BaseImage.begin() + First, BaseImage.begin() + First + static_cast<std::ptrdiff_t>(Size));
  for (std::size_t Index = 0; Index < Before; ++Index)
    if (Entries[Index].On)
      ApplyStep(Entries[Index].Step, Window, First);
  return Window;
}

void TCorruptionHistory::PutBack(const TEntry& Entry)
{
  const TCorruptionStep& Step = Entry.Step;
  const TChangedBytes Bytes = ChangedBytesWithin(Step, Step.First, RangeSize(Step));
  std::uint8_t* const Range = CurrentImage.data() + Step.First;
  if (Entry.Saved) {
    Scatter(Bytes, Entry.Saved.get(), Range);
    return;
  }
  const std::vector<std::uint8_t> Replayed = ReplayWindow(Done, Step.First, RangeSize(Step));
  for (std::size_t Change = 0; Change < Bytes.Count; ++Change)
    Range[Change * Bytes.Stride] = Replayed[Change * Bytes.Stride];
}

bool TCorruptionHistory::StartSaving(std::size_t Index)
{
  TEntry& Entry = Entries[Index];
  const std::size_t Count = ChangedByteCount(Entry.Step);
  if (!MakeRoom(Count))
    return false;
  Entry.Saved = std::make_unique_for_overwrite<std::uint8_t[]>(Count);
  SavedTotal += Count;
  OldestWithSaved = std::min(OldestWithSaved, Index);
  return true;
}

void TCorruptionHistory::DropSaved(TEntry& Entry)
{
  if (!Entry.Saved)
    return;
  SavedTotal -= ChangedByteCount(Entry.Step);
  Entry.Saved.reset();
}

bool TCorruptionHistory::MakeRoom(std::size_t Bytes)
{
  // What is counted here leaves out the allocator's own bookkeeping, a little per block:
  // a thirty-second of the budget is kept free for it.
  const std::size_t Budget = SavedBudget - SavedBudget / 32;
  const auto Fits = [&] { return SavedTotal + Entries.size() * sizeof(TEntry) + Bytes <= Budget; };
  for (; !Fits() && OldestWithSaved < Entries.size(); ++OldestWithSaved)
    DropSaved(Entries[OldestWithSaved]);
  return Fits();
}
