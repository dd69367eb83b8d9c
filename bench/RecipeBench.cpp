// Reading and applying a recipe against applying its steps directly, in the same run: a
// 512 KiB image and 10,000 steps of 1 byte to 4 KiB in every mode, some of them every-Nth.
// The recipe's text is made once, before the timing; the timed part reads it and applies it.

#include "RatioReporter.h"
#include "Recipe.h"
#include "RecipeReader.h"
#include "RecipeWriter.h"

#include <random>
#include <string>
#include <vector>

namespace {

constexpr std::size_t ImageSize = 512 * 1024;
constexpr int StepCount = 10'000;
constexpr std::size_t LongestStep = 4096;

using TImage = std::vector<std::uint8_t>;

const TImage& Base()
{
  static const TImage Image = [] {
    TImage Bytes(ImageSize);
    std::mt19937 Random(1);
    for (std::uint8_t& Byte : Bytes)
      Byte = static_cast<std::uint8_t>(Random());
    return Bytes;
  }();
  return Image;
}

const std::vector<TCorruptionStep>& Steps()
{
  static const std::vector<TCorruptionStep> All = [] {
    std::vector<TCorruptionStep> Made;
    std::mt19937 Random(2);
    for (int Index = 0; Index < StepCount; ++Index) {
      const std::size_t Length = 1 + Random() % LongestStep;
      const auto First = static_cast<std::int32_t>(Random() % (ImageSize - Length + 1));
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

const std::string& Text()
{
  static const std::string Made = RecipeText(MakeRecipe(Base(), Steps()));
  return Made;
}

void ApplyStepsDirectly(benchmark::State& State)
{
  for (auto _ : State) {
    TImage Image = Base();
    for (const TCorruptionStep& Step : Steps())
      ApplyStep(Step, Image);
    benchmark::DoNotOptimize(Image.data());
  }
}

void ReadAndApplyRecipe(benchmark::State& State)
{
  Text();
  for (auto _ : State) {
    TImage Image = Base();
    ApplyRecipe(ParseRecipe(Text()), Image);
    benchmark::DoNotOptimize(Image.data());
  }
  State.counters["text_kib"] = double(Text().size()) / 1024;
}

// Reading alone, to see what share of the whole it takes.
void ReadRecipe(benchmark::State& State)
{
  Text();
  for (auto _ : State)
    benchmark::DoNotOptimize(ParseRecipe(Text()).Steps.data());
}

} // namespace

BENCHMARK(ApplyStepsDirectly)->Unit(benchmark::kMicrosecond);
BENCHMARK(ReadAndApplyRecipe)->Unit(benchmark::kMicrosecond);
BENCHMARK(ReadRecipe)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
  return RunBenchmarksWithRatios(argc, argv,
                                 {
                                     {TRatioKind::TimeTaken, "ReadAndApplyRecipe", "ApplyStepsDirectly", 1.5, false},
                                     {TRatioKind::TimeTaken, "ReadRecipe", "ApplyStepsDirectly", std::nullopt, false},
                                 });
}
