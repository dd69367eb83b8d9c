#pragma once

#include "CorruptionStep.h"

#include <cstdint>
#include <vector>

// The corruption history told as plainly as it can be, for tests to hold the real one to: the
// steps, whether each is on, and the position; the image is always the base with the steps
// before the position that are on applied in order.
struct TReferenceHistory {
  std::vector<std::uint8_t> Base;
  std::vector<TCorruptionStep> Steps;
  std::vector<bool> On;
  std::size_t Position = 0;

  void Apply(const TCorruptionStep& Step)
  {
    Steps.resize(Position);
    On.resize(Position);
    Steps.push_back(Step);
    On.push_back(true);
    ++Position;
  }
  void Undo() { Position -= Position > 0; }
  void Redo() { Position += Position < Steps.size(); }
  void SetOn(std::size_t Index, bool IsOn) { On[Index] = IsOn; }

  std::vector<std::uint8_t> Image() const
  {
    std::vector<std::uint8_t> Image = Base;
    for (std::size_t Index = 0; Index < Position; ++Index)
      if (On[Index])
        ApplyStep(Steps[Index], Image);
    return Image;
  }
};
