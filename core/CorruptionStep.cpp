/*
 * Finds which bytes of an image window a corruption step changes, and applies or undoes byte-local
 * steps on just those bytes. A step of every Stride-th byte is described by a first window offset
 * and a stride. A step of Count seeded bytes is described by a list of window offsets, drawn again
 * from the seed on each call. TChangedBytes carries either form, and the gather, scatter, split
 * and transform helpers walk both. Steps that read other offsets skip all of this and go to
 * ApplyMovingStep, which gets the window and its first offset.
 */
#include "CorruptionStep.h"

#include "RandomStream.h"
#include "corruption/ByteModes.h"
#include "corruption/MovingModes.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

// The subtraction is done in 32 bits, which holds because First and Last are non-negative offsets
// with First <= Last.
std::size_t RangeSize(const TCorruptionStep& Step)
{
  return static_cast<std::size_t>(Step.Last - Step.First) + 1;
}

bool IsByteLocal(const TCorruptionStep& Step)
{
  return !ModeFacts(Step.Mode).ReadsOtherOffsets;
}

// A range cannot give more bytes than it holds; readers refuse such a count.
std::size_t ChosenCount(const TCorruptionStep& Step)
{
  return std::min<std::size_t>(Step.Count, RangeSize(Step));
}

// Any step that reads other offsets is treated as changing every byte of its range, so its stride
// is forced to 1. A stride of 0 also counts as 1. For example, First 10, Last 30, Stride 4 and a
// window of 10 bytes from 16 give Low 16 and High 25. FirstChange is (6 + 3) / 4 = 2 and
// LastChange is 15 / 4 = 3, so two bytes are changed, at window offsets 2 and 6 (image 18 and 22).
TChangedBytes EveryNthWithin(const TCorruptionStep& Step, std::int64_t WindowFirst, std::size_t WindowSize)
{
  const std::int64_t Low = std::max<std::int64_t>(Step.First, WindowFirst);
  const std::int64_t High = std::min<std::int64_t>(Step.Last, WindowFirst + static_cast<std::int64_t>(WindowSize) - 1);
  const std::int64_t Stride = IsByteLocal(Step) ? std::max<std::int64_t>(Step.Stride, 1) : 1;
  const std::int64_t FirstChange = (Low - Step.First + Stride - 1) / Stride;
  const std::int64_t LastChange = (High - Step.First) / Stride;
  // The window misses the range, or it lies between two changed bytes: a window of 11 to 13 with
  // stride 4 gives FirstChange 1 and LastChange 0.
  if (Low > High || FirstChange > LastChange)
    return {};
  return {static_cast<std::size_t>(FirstChange), static_cast<std::size_t>(LastChange - FirstChange + 1),
          static_cast<std::size_t>(Step.First + FirstChange * Stride - WindowFirst), static_cast<std::size_t>(Stride),
          {}};
}

// All chosen offsets of the whole range are drawn, not only those in the window. Their index in
// that full list is the change number, so a byte gets the same index whether the step is applied
// window by window or all at once.
TChangedBytes ChosenWithin(const TCorruptionStep& Step, std::int64_t WindowFirst, std::size_t WindowSize)
{
  const std::int64_t Low = std::max<std::int64_t>(Step.First, WindowFirst);
  const std::int64_t High = std::min<std::int64_t>(Step.Last, WindowFirst + static_cast<std::int64_t>(WindowSize) - 1);
  if (Low > High)
    return {};
  const std::vector<std::uint32_t> Offsets =
      ChosenOffsets(Step.Seed, static_cast<std::uint32_t>(RangeSize(Step)), static_cast<std::uint32_t>(ChosenCount(Step)));
  // The offsets are found by bisection, which relies on them being relative to First and in
  // ascending order.
  const auto Begin = std::ranges::lower_bound(Offsets, static_cast<std::uint32_t>(Low - Step.First));
  const auto End = std::ranges::upper_bound(Offsets, static_cast<std::uint32_t>(High - Step.First));
  TChangedBytes Bytes{static_cast<std::size_t>(Begin - Offsets.begin()), static_cast<std::size_t>(End - Begin), 0, 1, {}};
  Bytes.Chosen.reserve(Bytes.Count);
  for (auto Offset = Begin; Offset != End; ++Offset)
    Bytes.Chosen.push_back(static_cast<std::uint32_t>(Step.First + *Offset - WindowFirst));
  return Bytes;
}

// Runs Visit(i, window offset) for the changed bytes From to From + Count - 1 of Bytes, i
// counting from 0; the form of the bytes is asked once, not once a byte.
template <typename TVisit>
void VisitPlaces(const TChangedBytes& Bytes, std::size_t From, std::size_t Count, TVisit Visit)
{
  // An empty Chosen selects the arithmetic form. A chosen step with no byte in the window has
  // Count 0, so its empty list does no harm.
  if (Bytes.Chosen.empty()) {
    for (std::size_t Index = 0; Index < Count; ++Index)
      Visit(Index, Bytes.WindowOffset + (From + Index) * Bytes.Stride);
  } else {
    for (std::size_t Index = 0; Index < Count; ++Index)
      Visit(Index, std::size_t{Bytes.Chosen[From + Index]});
  }
}

// A byte-local step's change, or with Backwards its undoing, of its changed bytes Bytes in the
// window. Bytes that do not follow each other are gathered a part at a time, changed
// together and put back, so that every mode's loop works on consecutive bytes.
void Transform(const TCorruptionStep& Step, const TChangedBytes& Bytes, std::span<std::uint8_t> Window, bool Backwards)
{
  // Consecutive bytes are changed in place, with no copying.
  if (Bytes.Chosen.empty() && Bytes.Stride == 1) {
    TransformBytes(Step, Window.subspan(Bytes.WindowOffset, Bytes.Count), Bytes.FirstChange, Backwards);
    return;
  }
  // Scattered bytes pass through a 512-byte buffer on the stack. For example, 1200 bytes go in
  // parts of 512, 512 and 176.
  std::array<std::uint8_t, 512> Part;
  for (std::size_t Done = 0; Done < Bytes.Count;) {
    const std::size_t Count = std::min(Part.size(), Bytes.Count - Done);
    VisitPlaces(Bytes, Done, Count, [&](std::size_t Index, std::size_t Place) { Part[Index] = Window[Place]; });
    // Each part passes the index of its first change, so a mode whose result depends on a byte's
    // index sees the same index as in one pass.
    TransformBytes(Step, {Part.data(), Count}, Bytes.FirstChange + Done, Backwards);
    VisitPlaces(Bytes, Done, Count, [&](std::size_t Index, std::size_t Place) { Window[Place] = Part[Index]; });
    Done += Count;
  }
}

} // namespace

std::size_t ChangedByteCount(const TCorruptionStep& Step)
{
  // A chosen-byte count is clipped to the range. Otherwise the bytes are counted over the whole
  // range: First 0, Last 9, Stride 4 gives 3 (0, 4, 8), and a mode that reads other offsets gives
  // 10.
  if (IsByteLocal(Step) && Step.Count > 0)
    return ChosenCount(Step);
  return EveryNthWithin(Step, Step.First, RangeSize(Step)).Count;
}

TChangedBytes ChangedBytesWithin(const TCorruptionStep& Step, std::int64_t WindowFirst, std::size_t WindowSize)
{
  // Count selects chosen bytes only for byte-local modes. The other modes ignore it.
  if (IsByteLocal(Step) && Step.Count > 0)
    return ChosenWithin(Step, WindowFirst, WindowSize);
  return EveryNthWithin(Step, WindowFirst, WindowSize);
}

void GatherChangedBytes(const TChangedBytes& Bytes, const std::uint8_t* Window, std::uint8_t* Gathered)
{
  // Consecutive bytes are copied in one memcpy, and other forms one byte at a time.
  if (Bytes.Chosen.empty() && Bytes.Stride == 1) {
    std::memcpy(Gathered, Window + Bytes.WindowOffset, Bytes.Count);
    return;
  }
  VisitPlaces(Bytes, 0, Bytes.Count, [&](std::size_t Index, std::size_t Place) { Gathered[Index] = Window[Place]; });
}

void ScatterChangedBytes(const TChangedBytes& Bytes, const std::uint8_t* Gathered, std::uint8_t* Window)
{
  if (Bytes.Chosen.empty() && Bytes.Stride == 1) {
    std::memcpy(Window + Bytes.WindowOffset, Gathered, Bytes.Count);
    return;
  }
  VisitPlaces(Bytes, 0, Bytes.Count, [&](std::size_t Index, std::size_t Place) { Window[Place] = Gathered[Index]; });
}

TChangedBytes ChangedBytesBetween(const TChangedBytes& Bytes, std::size_t First, std::size_t Last)
{
  // Skipped is the number of changed bytes before First, rounded up. For example, WindowOffset 2,
  // Stride 4, Count 5 (offsets 2, 6, 10, 14, 18) with First 7 and Last 15 gives Skipped 2 and Kept
  // 2, so the bytes at 10 and 14.
  if (Bytes.Chosen.empty()) {
    const std::size_t Skipped = First > Bytes.WindowOffset ? (First - Bytes.WindowOffset + Bytes.Stride - 1) / Bytes.Stride : 0;
    // This test also covers a Last below WindowOffset, before the subtraction on the next line
    // could wrap.
    if (Skipped >= Bytes.Count || Bytes.WindowOffset + Skipped * Bytes.Stride > Last)
      return {};
    const std::size_t Kept = std::min(Bytes.Count - Skipped, (Last - Bytes.WindowOffset) / Bytes.Stride - Skipped + 1);
    return {Bytes.FirstChange + Skipped, Kept, Bytes.WindowOffset + Skipped * Bytes.Stride, Bytes.Stride, {}};
  }
  // The result stays in the chosen form, its FirstChange moved on by the number of offsets passed
  // over.
  const auto Begin = std::ranges::lower_bound(Bytes.Chosen, static_cast<std::uint32_t>(First));
  const auto End = std::ranges::upper_bound(Bytes.Chosen, static_cast<std::uint32_t>(Last));
  if (Begin >= End)
    return {};
  return {Bytes.FirstChange + static_cast<std::size_t>(Begin - Bytes.Chosen.begin()), static_cast<std::size_t>(End - Begin),
          0, 1, std::vector<std::uint32_t>(Begin, End)};
}

void ApplyStep(const TCorruptionStep& Step, std::span<std::uint8_t> Window, std::int64_t WindowFirst)
{
  // A byte-local step finds its own changed bytes. Every other step leaves the window to
  // ApplyMovingStep.
  if (IsByteLocal(Step))
    Transform(Step, ChangedBytesWithin(Step, WindowFirst, Window.size()), Window, false);
  else
    ApplyMovingStep(Step, Window, WindowFirst);
}

void ApplyStep(const TCorruptionStep& Step, const TChangedBytes& Bytes, std::span<std::uint8_t> Window,
               std::int64_t WindowFirst)
{
  // Bytes is used only by byte-local steps.
  if (IsByteLocal(Step))
    Transform(Step, Bytes, Window, false);
  else
    ApplyMovingStep(Step, Window, WindowFirst);
}

void UndoStep(const TCorruptionStep& Step, std::span<std::uint8_t> Image)
{
  // The whole image is the window, from offset 0, and each changed byte is run backwards.
  Transform(Step, ChangedBytesWithin(Step, 0, Image.size()), Image, true);
}
