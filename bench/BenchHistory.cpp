/*
 * Builds the fixed inputs that the history and recipe benchmarks share: a random base image drawn
 * from seed 1, and two lists of 10,000 steps, each drawn from seed 2. One list holds only
 * byte-local modes; the other puts a mode that reads other offsets in every tenth step.
 * Function-local statics build each input on its first call and keep it for the run, so every
 * benchmark sees the same bytes and the same steps. ReplayBenchSteps copies the base in each
 * iteration and applies a list to the copy.
 */
#include "BenchHistory.h"

#include <random>

namespace {

constexpr int StepCount = 10'000;

std::vector<TCorruptionMode> ModesWhere(bool ReadsOtherOffsets)
{
  std::vector<TCorruptionMode> Modes;
  // Modes keep the order of CorruptionModes, which MakeSteps cycles through by index.
  for (const TModeFacts& Facts : CorruptionModes)
    if (Facts.ReadsOtherOffsets == ReadsOtherOffsets)
      Modes.push_back(Facts.Mode);
  return Modes;
}

// A step of the mode over Length bytes, with its parameters drawn within their rules.
TCorruptionStep BenchStep(TCorruptionMode Mode, std::size_t Length, std::mt19937& Random)
{
  // The highest First still lets the step end inside the image: with Length 4096, First is at most
  // 524288 - 4096 = 520192, and Last is at most 524287.
  const auto First = static_cast<std::int32_t>(Random() % (BenchImageSize - Length + 1));
  TCorruptionStep Step{.First = First, .Last = First + static_cast<std::int32_t>(Length) - 1, .Mode = Mode};
  for (const TParameterRule& Rule : ParametersOf(Mode)) {
    // Drawn is taken for every rule, but only the last branch below uses it.
    const auto Drawn = static_cast<std::int64_t>(Random() % static_cast<std::uint64_t>(Rule.High - Rule.Low + 1));
    // A By with a negative Low gets 1 to Length; From gets an offset where Length bytes fit; Block
    // is always 16; any other parameter gets Low plus a draw below High - Low + 1.
    const std::int64_t Number = Rule.Parameter == TParameter::By && Rule.Low < 0 ? 1 + Random() % Length
                                : Rule.Parameter == TParameter::From ? Random() % (BenchImageSize - Length + 1)
                                : Rule.Parameter == TParameter::Block ? 16
                                                                      : Rule.Low + Drawn;
    // Value and Match take one byte each; every other parameter goes into Operand.
    if (Rule.Parameter == TParameter::Value)
      Step.Value = static_cast<std::uint8_t>(Number);
    else if (Rule.Parameter == TParameter::Match)
      Step.Match = static_cast<std::uint8_t>(Number);
    else
      Step.Operand = static_cast<std::int32_t>(Number);
  }
  return Step;
}

std::vector<TCorruptionStep> MakeSteps(bool Mixed)
{
  const std::vector<TCorruptionMode> ByteLocal = ModesWhere(false), Moving = ModesWhere(true);
  std::vector<TCorruptionStep> Made;
  std::mt19937 Random(2);
  for (int Index = 0; Index < StepCount; ++Index) {
    // Lengths run from 1 to BenchLongestStep (4096) bytes.
    const std::size_t Length = 1 + Random() % BenchLongestStep;
    // Moving steps come only in the mixed list, at indexes 9, 19, 29 and so on; Index / 10 cycles
    // through the moving modes.
    const bool Moves = Mixed && Index % 10 == 9;
    TCorruptionStep Step = Moves ? BenchStep(Moving[Index / 10 % Moving.size()], Length, Random)
                                 : BenchStep(ByteLocal[Index % ByteLocal.size()], Length, Random);
    // Byte-local steps at multiples of 5 get a stride of 2 to 16. In the mixed list, the other
    // multiples of 7 get a count instead: index 14 gets a count, 35 a stride, and 49 neither, as
    // it moves.
    if (!Moves && Index % 5 == 0)
      Step.Stride = static_cast<std::uint16_t>(2 + Random() % 15);
    else if (!Moves && Mixed && Index % 7 == 0)
      Step.Count = static_cast<std::uint32_t>(1 + Random() % Length);
    if (TakesSeed(Step))
      Step.Seed = (std::uint64_t{Random()} << 32) | Random();
    Made.push_back(Step);
  }
  return Made;
}

} // namespace

const std::vector<std::uint8_t>& BenchBase()
{
  static const std::vector<std::uint8_t> Image = [] {
    std::vector<std::uint8_t> Bytes(BenchImageSize);
    std::mt19937 Random(1);
    for (std::uint8_t& Byte : Bytes)
      Byte = static_cast<std::uint8_t>(Random());
    return Bytes;
  }();
  return Image;
}

const std::vector<TCorruptionStep>& BenchSteps()
{
  static const std::vector<TCorruptionStep> All = MakeSteps(false);
  return All;
}

const std::vector<TCorruptionStep>& BenchMixedSteps()
{
  static const std::vector<TCorruptionStep> All = MakeSteps(true);
  return All;
}

void ReplayBenchSteps(benchmark::State& State, const std::vector<TCorruptionStep>& Steps)
{
  for (auto _ : State) {
    // The copy of the base happens inside the loop, so each iteration times it with the replay.
    std::vector<std::uint8_t> Image = BenchBase();
    for (const TCorruptionStep& Step : Steps)
      ApplyStep(Step, Image);
    benchmark::DoNotOptimize(Image.data());
  }
}
