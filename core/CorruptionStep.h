#pragma once

#include "corruption/CorruptionModes.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

// One corruption, complete: applied to the same image it always gives the same bytes.
//
// A byte-local mode changes the bytes at First, First + Stride, First + 2 * Stride, ... up to
// Last; or, when Count is not 0, exactly Count bytes of the range, chosen by the seed (see
// RandomStream.h). The other modes change the whole range and take neither.
struct TCorruptionStep {
  std::int32_t First = 0;
  std::int32_t Last = 0; // inclusive; 0 <= First <= Last
  std::uint64_t Seed = 0; // the draws of a seeded mode or of a Count (see RandomStream.h)
  std::uint32_t Count = 0; // 0: every Stride-th byte; else this many bytes chosen by the seed
  std::uint16_t Stride = 1; // 1: every byte of the range
  TCorruptionMode Mode = TCorruptionMode::Replace;
  std::uint8_t Value = 0; // what Replace writes, Increase adds, Xor flips, ... (TParameter::Value)
  std::uint8_t Match = 0; // the byte Replace Matching replaces (TParameter::Match)
  // TParameter::By, From or Block: by how many bits or bytes a rotation or shift moves, the
  // offset a copy is taken from, the size of the blocks a shuffle moves.
  std::int32_t Operand = 0;

  friend bool operator==(const TCorruptionStep&, const TCorruptionStep&) = default;
};

// Whether the step draws from its seed: its mode does, or it changes Count chosen bytes (which
// the modes that read other offsets do not).
inline bool TakesSeed(const TCorruptionStep& Step)
{
  const TModeFacts& Facts = ModeFacts(Step.Mode);
  return Facts.Seeded || (!Facts.ReadsOtherOffsets && Step.Count > 0);
}

// The bytes from offset First to Last, both included.
struct TOffsetSpan {
  std::int64_t First = 0;
  std::int64_t Last = -1;

  bool Empty() const { return Last < First; }
  std::size_t Size() const { return Empty() ? 0 : static_cast<std::size_t>(Last - First + 1); }
  friend bool operator==(const TOffsetSpan&, const TOffsetSpan&) = default;
};

// The offsets a step may write (its range), and those its new bytes are computed from: the
// range too, but for a mode that takes a source (TParameter::From) as many bytes from there.
inline TOffsetSpan WrittenSpan(const TCorruptionStep& Step)
{
  return {Step.First, Step.Last};
}

inline TOffsetSpan ReadSpan(const TCorruptionStep& Step)
{
  if (!RuleOf(Step.Mode, TParameter::From))
    return WrittenSpan(Step);
  return {Step.Operand, std::int64_t{Step.Operand} + (std::int64_t{Step.Last} - Step.First)};
}

// How many bytes the step changes: for the modes that read other offsets, the whole range.
std::size_t ChangedByteCount(const TCorruptionStep& Step);

// The bytes a step changes that lie in a window of the image, the window holding the bytes
// from offset WindowFirst on: the step's changed bytes number FirstChange to FirstChange +
// Count - 1 (counted from 0 at First, in ascending order of offset) lie there. They are the
// window's bytes WindowOffset, WindowOffset + Stride, ...; or, for a step of chosen bytes,
// the window's bytes at the offsets in Chosen.
struct TChangedBytes {
  std::size_t FirstChange = 0;
  std::size_t Count = 0;
  std::size_t WindowOffset = 0;
  std::size_t Stride = 1;
  std::vector<std::uint32_t> Chosen;
};
TChangedBytes ChangedBytesWithin(const TCorruptionStep& Step, std::int64_t WindowFirst, std::size_t WindowSize);

// Those of Bytes that lie at the window's offsets First to Last.
TChangedBytes ChangedBytesBetween(const TChangedBytes& Bytes, std::size_t First, std::size_t Last);

// Copies the changed bytes out of a window into consecutive bytes, and back.
void GatherChangedBytes(const TChangedBytes& Bytes, const std::uint8_t* Window, std::uint8_t* Gathered);
void ScatterChangedBytes(const TChangedBytes& Bytes, const std::uint8_t* Gathered, std::uint8_t* Window);

// Applies the step to the bytes of Window, which holds the image from offset WindowFirst on;
// what the step would change outside the window is left out.
//
// A byte-local step gives each byte a value that depends only on the step, the byte's old
// value and its place, so applying it window by window gives the same bytes as applying it
// to the whole image at once. A step that reads other offsets changes a window only when the
// window holds every byte it reads (ReadSpan), and then its bytes within the window.
void ApplyStep(const TCorruptionStep& Step, std::span<std::uint8_t> Window, std::int64_t WindowFirst = 0);
// The same, Bytes being ChangedBytesWithin the window: for a caller that needed them already,
// since finding the chosen bytes of a step is much of its work.
void ApplyStep(const TCorruptionStep& Step, const TChangedBytes& Bytes, std::span<std::uint8_t> Window,
               std::int64_t WindowFirst);

// Takes a step whose mode does not overwrite out of the image it was applied to, as a
// Decrease takes back an Increase.
void UndoStep(const TCorruptionStep& Step, std::span<std::uint8_t> Image);
