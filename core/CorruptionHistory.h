#pragma once

#include "CorruptionStep.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <span>
#include <vector>

// An image as it was read (the base), the corruption steps made to it since, each switched
// on or off, and the image they give: the base with the steps before the position that are
// switched on applied in order. Steps from the position on have been undone and can be
// redone.
//
// Undoing a step must not cost more than applying it, however long the history: a mode that
// does not overwrite (CorruptionModes.h) is run backwards, and a step of another keeps the
// bytes it overwrote. Those saved bytes are held to a budget; past it, the oldest steps'
// saved bytes are dropped, and such a step is undone by replaying the history over its range.
//
// Switching a step off or on replays the history over the bytes that can come out
// differently, which also brings the saved bytes of the later steps up to date. A byte-local
// step changes each byte by itself alone, so for them those are the switched step's range.
// A later step that reads other offsets and reads any of them carries the difference into
// its own range, which joins them; and a step that reads other offsets is replayed only
// where the window holds what it reads, so the window is widened by what such steps read.
//
// A change of the history is what one Undo takes back and one Redo puts back: one step, or
// several steps applied instead of an earlier one, which they switch off (see ApplyInstead).
// The position always lies between two changes.

// One change of the history: its steps First to First + Count - 1, and the earlier step it
// switched off, if any.
struct THistoryChange {
  std::size_t First = 0;
  std::size_t Count = 1;
  std::optional<std::size_t> Instead;
};

class TCorruptionHistory;

// Raises TError unless the step at Index (from 0) is done and on.
void RequireInEffect(const TCorruptionHistory& History, std::size_t Index);

class TCorruptionHistory {
public:
  static constexpr std::size_t DefaultSavedBytesBudget = std::size_t{64} << 20;

  explicit TCorruptionHistory(std::vector<std::uint8_t> Base = {},
                              std::size_t SavedBytesBudget = DefaultSavedBytesBudget);

  const std::vector<std::uint8_t>& Base() const { return BaseImage; }
  const std::vector<std::uint8_t>& Image() const { return CurrentImage; }

  std::size_t Count() const { return Entries.size(); }
  // Steps before the position are done; from it on they are undone.
  std::size_t Position() const { return Done; }
  const TCorruptionStep& Step(std::size_t Index) const { return Entries[Index].Step; }
  bool IsOn(std::size_t Index) const { return Entries[Index].On; }
  // Whether the step at Index is done and on: it takes part in the image.
  bool InEffect(std::size_t Index) const { return Index < Done && Entries[Index].On; }
  bool CanUndo() const { return Done > 0; }
  bool CanRedo() const { return Done < Entries.size(); }
  // The steps that are done and switched on, in order: what makes the image from the base.
  std::vector<TCorruptionStep> StepsInEffect() const;
  bool AnyStepInEffect() const;

  // Applies a step that lies within the image, after dropping the steps that could have
  // been redone.
  void Apply(const TCorruptionStep& Step);
  // Switches the step at Index off and applies Steps in its stead (for example the few bytes
  // of it that matter), as one change. The step must be done and on, and Steps not empty.
  void ApplyInstead(std::size_t Index, std::span<const TCorruptionStep> Steps);
  // Takes back the last change done: its steps, and the switch of the step it replaced.
  void Undo();
  void Redo();
  void SetOn(std::size_t Index, bool On);
  // The change the step at Index is part of.
  THistoryChange ChangeOf(std::size_t Index) const;
  // The span of the image that undoing or redoing Change may alter: its steps' ranges, and
  // what switching the step it replaced alters.
  TOffsetSpan ChangedSpan(const THistoryChange& Change) const;
  // The span of the image that switching the step at Index may change, before or after the
  // position: its range, joined by the ranges of later steps that read it.
  TOffsetSpan SwitchedSpan(std::size_t Index) const;
  // The image as it would be with the step at Index switched off; the image itself when the
  // step is off or undone. The history is left as it is.
  std::vector<std::uint8_t> ImageWithout(std::size_t Index) const;

  // The bytes held for undoing, beyond the steps themselves.
  std::size_t SavedBytes() const { return SavedTotal; }

private:
  // Marks an entry that switched no step off.
  static constexpr std::uint32_t NoStep = UINT32_MAX;

  struct TEntry {
    TCorruptionStep Step;
    bool On = true;
    // Undone and redone with the entry before it, as part of one change.
    bool JoinsPrevious = false;
    // The first entry of a change made by ApplyInstead: the step it switched off.
    std::uint32_t SwitchedOff = NoStep;
    // An overwriting step's bytes as they were before it, one per changed byte; none for the
    // other modes, for a step switched off, and once dropped for the budget.
    std::unique_ptr<std::uint8_t[]> Saved;
  };

  // The span to replay for the bytes of Wanted to come out exact after the steps before End:
  // Wanted, widened by what the steps that read other offsets and write into it read.
  TOffsetSpan NeededWindow(TOffsetSpan Wanted, std::size_t End) const;
  // The image's bytes within Window as the on steps before Before leave them; exact within
  // the span Window was widened from (see NeededWindow).
  std::vector<std::uint8_t> ReplayWindow(std::size_t Before, TOffsetSpan Window) const;
  void PutBack(const TEntry& Entry);
  void DropUndone();
  void UndoEntry();
  void RedoEntry();
  // Gives the entry room for the bytes it overwrites, unless they do not fit the budget even
  // after every older step's saved bytes were dropped.
  bool StartSaving(std::size_t Index);
  void DropSaved(TEntry& Entry);
  // Drops the oldest saved bytes until Bytes more fit the budget; whether they do.
  bool MakeRoom(std::size_t Bytes);

  std::vector<std::uint8_t> BaseImage;
  std::vector<std::uint8_t> CurrentImage;
  std::deque<TEntry> Entries;
  std::size_t Done = 0;
  std::size_t SavedBudget;
  std::size_t SavedTotal = 0;
  std::size_t OldestWithSaved = 0; // no entry before it holds saved bytes
};
