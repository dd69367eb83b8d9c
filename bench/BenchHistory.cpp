#include "BenchHistory.h"

#include <random>

namespace {

constexpr int StepCount = 10'000;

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
  static const std::vector<TCorruptionStep> All = [] {
    std::vector<TCorruptionStep> Made;
    std::mt19937 Random(2);
    for (int Index = 0; Index < StepCount; ++Index) {
      const std::size_t Length = 1 + Random() % BenchLongestStep;
      const auto First = static_cast<std::int32_t>(Random() % (BenchImageSize - Length + 1));
      TCorruptionStep Step{.First = First, .Last = First + static_cast<std::int32_t>(Length) - 1,
                           .Mode = static_cast<TCorruptionMode>(Index % 4)};
      if (Step.Mode == TCorruptionMode::Random)
        Step.Seed = (std::uint64_t{Random()} << 32) | Random();
      else
        Step.Value = static_cast<std::uint8_t>(Random());
      if (Index % 5 == 0)
        Step.Stride = static_cast<std::uint16_t>(2 + Random() % 15);
      Made.push_back(Step);
    }
    return Made;
  }();
  return All;
}

void ReplayBenchSteps(benchmark::State& State)
{
  for (auto _ : State) {
    std::vector<std::uint8_t> Image = BenchBase();
    for (const TCorruptionStep& Step : BenchSteps())
      ApplyStep(Step, Image);
    benchmark::DoNotOptimize(Image.data());
  }
}
