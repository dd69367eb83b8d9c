#pragma once

#include "CorruptionStep.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

// The corruption history told as plainly as it can be, for tests to hold the real one to: the
// steps, whether each is on, and the position; the image is always the base with the steps
// before the position that are on applied in order. Steps applied instead of another are
// undone and redone together, and switch that one back on and off again.
struct TReferenceHistory {
  std::vector<std::uint8_t> Base{};
  std::vector<TCorruptionStep> Steps{};
  std::vector<bool> On{};
  std::size_t Position = 0;
  // Per step: whether it is undone and redone with the one before it, and the step it was
  // applied instead of.
  std::vector<bool> JoinsPrevious{};
  std::vector<std::optional<std::size_t>> Instead{};

  void Apply(const TCorruptionStep& Step)
  {
    for (auto* List : {&On, &JoinsPrevious})
      List->resize(Position);
    Steps.resize(Position);
    Instead.resize(Position);
    Steps.push_back(Step);
    On.push_back(true);
    JoinsPrevious.push_back(false);
    Instead.push_back(std::nullopt);
    ++Position;
  }
  void ApplyInstead(std::size_t Index, std::span<const TCorruptionStep> NewSteps)
  {
    On[Index] = false;
    for (std::size_t Number = 0; Number < NewSteps.size(); ++Number) {
      Apply(NewSteps[Number]);
      JoinsPrevious.back() = Number > 0;
    }
    Instead[Position - NewSteps.size()] = Index;
  }
  void Undo()
  {
    if (Position == 0)
      return;
    while (JoinsPrevious[--Position]) {
    }
    if (Instead[Position])
      On[*Instead[Position]] = true;
  }
  void Redo()
  {
    if (Position == Steps.size())
      return;
    if (Instead[Position])
      On[*Instead[Position]] = false;
    while (++Position < Steps.size() && JoinsPrevious[Position]) {
    }
  }
  void SetOn(std::size_t Index, bool IsOn) { On[Index] = IsOn; }
  // Whether ApplyInstead may replace the step at Index: it is done and on.
  bool CanReplace(std::size_t Index) const { return Index < Position && On[Index]; }

  std::vector<std::uint8_t> Image() const
  {
    std::vector<std::uint8_t> Image = Base;
    for (std::size_t Index = 0; Index < Position; ++Index)
      if (On[Index])
        ApplyStep(Steps[Index], Image);
    return Image;
  }
  // The image with the step at Index switched off.
  std::vector<std::uint8_t> ImageWithout(std::size_t Index) const
  {
    TReferenceHistory Without = *this;
    if (Index < Without.On.size())
      Without.On[Index] = false;
    return Without.Image();
  }
};
