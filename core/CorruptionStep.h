#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

enum class TCorruptionMode : std::uint8_t { Replace, Increase, Decrease, Random };

// One corruption, complete: applied to the same image it always gives the same bytes.
// It changes the bytes at First, First + Stride, First + 2 * Stride, ... up to Last.
struct TCorruptionStep {
  std::int32_t First = 0;
  std::int32_t Last = 0; // inclusive; 0 <= First <= Last
  std::uint64_t Seed = 0; // the random stream of a Random step (see RandomStream.h)
  std::uint16_t Stride = 1; // 1: every byte of the range
  TCorruptionMode Mode = TCorruptionMode::Replace;
  std::uint8_t Value = 0; // what Replace writes, Increase adds and Decrease takes away

  friend bool operator==(const TCorruptionStep&, const TCorruptionStep&) = default;
};

// How many bytes the step changes.
std::size_t ChangedByteCount(const TCorruptionStep& Step);

// The bytes a step changes that lie in a window of the image, the window holding the bytes
// from offset WindowFirst on: the step's changed bytes number FirstChange to FirstChange +
// Count - 1 (counted from 0 at First) lie there, the first of them at WindowOffset, each
// next one Stride bytes further.
struct TChangedBytes {
  std::size_t FirstChange = 0;
  std::size_t Count = 0;
  std::size_t WindowOffset = 0;
  std::size_t Stride = 1;
};
TChangedBytes ChangedBytesWithin(const TCorruptionStep& Step, std::int64_t WindowFirst, std::size_t WindowSize);

// Applies the step to the bytes of Window, which holds the image from offset WindowFirst on;
// what the step would change outside the window is left out. Each byte's new value depends
// only on the step, the byte's old value and its place, so applying a step window by window
// gives the same bytes as applying it to the whole image at once.
void ApplyStep(const TCorruptionStep& Step, std::span<std::uint8_t> Window, std::int64_t WindowFirst = 0);

// Whether undoing the step needs the bytes it overwrote: Replace and Random lose them,
// while an Increase is undone by a Decrease of the same value and the other way round.
bool OverwritesBytes(TCorruptionMode Mode);

// The step that takes an Increase or Decrease back out of the image.
TCorruptionStep InverseOf(const TCorruptionStep& Step);
