#pragma once

#include "CorruptionStep.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

// A step of the given mode that lies within an image of ImageSize bytes (ImageSize > 0), its
// range at most LongestRange bytes long, with only the fields its mode uses set, as a recipe
// keeps them. Next() gives the random numbers (32 bits or fewer) it is made from: tests pass
// a generator, fuzz targets their input's bytes.
//
// Bytes to match and write come from a small alphabet half the time, so that matches happen.
template <typename TNext>
TCorruptionStep AnyStepOf(TCorruptionMode Mode, TNext&& Next, std::size_t ImageSize, std::size_t LongestRange)
{
  TCorruptionStep Step{.Mode = Mode};
  Step.First = static_cast<std::int32_t>(Next() % ImageSize);
  const std::size_t Longest = std::min(LongestRange, ImageSize - static_cast<std::size_t>(Step.First));
  Step.Last = Step.First + static_cast<std::int32_t>(Next() % Longest);
  const std::uint32_t Length = static_cast<std::uint32_t>(Step.Last - Step.First) + 1;
  const auto AnyByte = [&](const TParameterRule& Rule) {
    const std::int64_t Drawn = Next() % 2 ? Next() % 4 : Next();
    return static_cast<std::uint8_t>(Rule.Low + Drawn % (Rule.High - Rule.Low + 1));
  };
  for (const TParameterRule& Rule : ParametersOf(Mode)) {
    switch (Rule.Parameter) {
    case TParameter::Value:
      Step.Value = AnyByte(Rule);
      break;
    case TParameter::Match:
      Step.Match = AnyByte(Rule);
      break;
    case TParameter::By:
      Step.Operand = Rule.Low > 0 ? static_cast<std::int32_t>(1 + Next() % 7)
                                  : static_cast<std::int32_t>(1 + Next() % (Length + 1)) * (Next() % 2 ? 1 : -1);
      break;
    case TParameter::From:
      Step.Operand = static_cast<std::int32_t>(Next() % (ImageSize - Length + 1));
      break;
    case TParameter::Block:
      Step.Operand = static_cast<std::int32_t>(1 + Next() % 20);
      break;
    case TParameter::None:
      break;
    }
  }
  if (!ModeFacts(Mode).ReadsOtherOffsets) {
    const unsigned Intensity = Next() % 4;
    if (Intensity == 0)
      Step.Stride = static_cast<std::uint16_t>(1 + Next() % 7);
    else if (Intensity == 1)
      Step.Count = 1 + Next() % Length;
  }
  if (TakesSeed(Step))
    Step.Seed = (std::uint64_t{Next()} << 32) | Next();
  return Step;
}

// As AnyStepOf, of any mode.
template <typename TNext>
TCorruptionStep AnyStep(TNext&& Next, std::size_t ImageSize, std::size_t LongestRange)
{
  const TCorruptionMode Mode = CorruptionModes[Next() % CorruptionModeCount].Mode;
  return AnyStepOf(Mode, Next, ImageSize, LongestRange);
}
