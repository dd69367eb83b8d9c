// Arbitrary texts, modes and images, read as the main window reads its fields and as the
// Engines window and tavrox-cli read theirs: the texts give a step only when it lies within
// the image, and the step never touches a byte outside its range, nor, in a byte-local mode,
// one that is not among the bytes it changes.
//
// Input: one byte for the mode, then eight texts each ended by a NUL byte (the start, the
// end, the value, the match, the number a mode takes as "by", "from" or "block", "every" and
// the count of chosen bytes, empty when not given), then the image.

#include "CorruptionFields.h"
#include "Errors.h"
#include "HexFieldValue.h"
#include "corruption/StepRequest.h"

#include <array>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

enum TText { Start, End, Value, Match, Number, Every, Bytes, TextCount };

bool TakeText(const std::uint8_t*& Data, std::size_t& Size, std::string& Text)
{
  const auto* const Stop = static_cast<const std::uint8_t*>(std::memchr(Data, 0, Size));
  if (!Stop)
    return false;
  Text.assign(reinterpret_cast<const char*>(Data), static_cast<std::size_t>(Stop - Data));
  Size -= static_cast<std::size_t>(Stop - Data) + 1;
  Data = Stop + 1;
  return true;
}

const std::string& TextOf(const std::array<std::string, TextCount>& Texts, TParameter Parameter)
{
  switch (Parameter) {
  case TParameter::Value:
    return Texts[Value];
  case TParameter::Match:
    return Texts[Match];
  default:
    return Texts[Number];
  }
}

// Aborts unless the step changed nothing outside its range and, when byte-local, nothing but
// its changed bytes.
void CheckChanges(const TCorruptionStep& Step, const std::vector<std::uint8_t>& Before)
{
  std::vector<std::uint8_t> After = Before;
  ApplyStep(Step, After);
  std::vector<bool> MayChange(Before.size(), false);
  if (ModeFacts(Step.Mode).ReadsOtherOffsets) {
    std::fill(MayChange.begin() + Step.First, MayChange.begin() + Step.Last + 1, true);
  } else {
    const TChangedBytes Changed = ChangedBytesWithin(Step, 0, Before.size());
    if (Changed.Count != ChangedByteCount(Step))
      std::abort();
    for (std::size_t Index = 0; Index < Changed.Count; ++Index)
      MayChange[Changed.Chosen.empty() ? Changed.WindowOffset + Index * Changed.Stride : Changed.Chosen[Index]] = true;
  }
  for (std::size_t Offset = 0; Offset < Before.size(); ++Offset)
    if (!MayChange[Offset] && After[Offset] != Before[Offset])
      std::abort();
}

// The main window's fields: the value field of the mode's page, and Every.
void ReadAsTheMainWindow(TCorruptionMode Mode, const std::array<std::string, TextCount>& Texts,
                         const std::vector<std::uint8_t>& Image)
{
  const TCorruptionFields Fields{Texts[Start], Texts[End], Texts[Value], Texts[Value], Texts[Value], Texts[Every]};
  try {
    const TCorruptionRequest Request = ReadCorruptionFields(Fields, Mode, Image.size(), 0x5EED);
    if (!Request.Step)
      return;
    const TCorruptionStep& Step = *Request.Step;
    if (Step.First != HexFieldValue(Texts[Start]) || Step.Last != HexFieldValue(Texts[End]) || Step.First > Step.Last ||
        std::size_t(Step.Last) >= Image.size() || Step.Stride == 0 || Step.Mode != Mode)
      std::abort();
    CheckChanges(Step, Image);
  } catch (const TConvertError&) {
    // Refused before any step existed, so there is nothing that could have changed.
  }
}

// The fields of the Engines window and the options of tavrox-cli.
void ReadAsEveryModesFields(TCorruptionMode Mode, const std::array<std::string, TextCount>& Texts,
                            const std::vector<std::uint8_t>& Image)
{
  TCorruptionStep Step{.Mode = Mode};
  try {
    Step.Last = HexFieldValue(Texts[End]);
    Step.First = HexFieldValue(Texts[Start]);
    if (RangeRefusal(Step.First, Step.Last, Image.size()))
      return;
    for (const TParameterRule& Rule : ParametersOf(Mode))
      ReadParameter(Rule, TextOf(Texts, Rule.Parameter), "\"X\"", Step);
    if (!ModeFacts(Mode).ReadsOtherOffsets && !Texts[Bytes].empty())
      Step.Count = ReadChosenCount(Texts[Bytes], "\"X\"");
    else if (!ModeFacts(Mode).ReadsOtherOffsets && !Texts[Every].empty())
      Step.Stride = ParseEvery(Texts[Every]).value_or(1);
  } catch (const TError&) {
    return; // a text refused with a message, before any step existed
  }
  if (TakesSeed(Step))
    Step.Seed = 0x5EED;
  if (StepRefusal(Step, Image.size()))
    return;
  CheckChanges(Step, Image);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size)
{
  if (Size < 1)
    return 0;
  const TCorruptionMode Mode = CorruptionModes[Data[0] % CorruptionModeCount].Mode;
  ++Data, --Size;
  std::array<std::string, TextCount> Texts;
  for (std::string& Text : Texts)
    if (!TakeText(Data, Size, Text))
      return 0;
  const std::vector<std::uint8_t> Image(Data, Data + Size);
  ReadAsTheMainWindow(Mode, Texts, Image);
  ReadAsEveryModesFields(Mode, Texts, Image);
  return 0;
}
