// Arbitrary field texts, modes and images: the fields give a step only when it lies within
// the image, and the step never touches a byte outside the range it names, nor one between
// its every-Nth bytes.
//
// Input: one byte for the mode, then the six field texts each ended by a NUL byte, then the
// image.

#include "CorruptionFields.h"
#include "Errors.h"
#include "HexFieldValue.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

bool TakeText(const std::uint8_t*& Data, std::size_t& Size, std::string& Text)
{
  const auto* const End = static_cast<const std::uint8_t*>(std::memchr(Data, 0, Size));
  if (!End)
    return false;
  Text.assign(reinterpret_cast<const char*>(Data), static_cast<std::size_t>(End - Data));
  Size -= static_cast<std::size_t>(End - Data) + 1;
  Data = End + 1;
  return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size)
{
  if (Size < 1)
    return 0;
  const auto Mode = static_cast<TCorruptionMode>(Data[0] % 4);
  ++Data, --Size;
  TCorruptionFields Fields;
  for (std::string* Text : {&Fields.StartRange, &Fields.EndRange, &Fields.ReplaceByte, &Fields.IncreaseBy,
                            &Fields.DecreaseBy, &Fields.Every})
    if (!TakeText(Data, Size, *Text))
      return 0;

  std::vector<std::uint8_t> Image(Data, Data + Size);
  const std::vector<std::uint8_t> Before = Image;
  try {
    const TCorruptionRequest Request = ReadCorruptionFields(Fields, Mode, Image.size(), 0x5EED);
    if (!Request.Step)
      return 0;
    const TCorruptionStep& Step = *Request.Step;
    const auto Start = static_cast<std::size_t>(HexFieldValue(Fields.StartRange));
    const auto End = static_cast<std::size_t>(HexFieldValue(Fields.EndRange));
    if (Start > End || End >= Image.size() || Step.First != std::int32_t(Start) || Step.Last != std::int32_t(End) ||
        Step.Stride == 0 || Step.Mode != Mode)
      std::abort();
    ApplyStep(Step, Image);
    for (std::size_t Offset = 0; Offset < Image.size(); ++Offset) {
      const bool MayChange = Offset >= Start && Offset <= End && (Offset - Start) % Step.Stride == 0;
      if (!MayChange && Image[Offset] != Before[Offset])
        std::abort();
    }
  } catch (const TConvertError&) {
    // Refused before any step existed, so there is nothing that could have changed.
  }
  return 0;
}
