// Reading and applying a recipe against applying its steps directly, in the same run: a
// 512 KiB image and 10,000 steps of 1 byte to 4 KiB in every mode, some of them every-Nth.
// The recipe's text is made once, before the timing; the timed part reads it and applies it.

#include "BenchHistory.h"
#include "RatioReporter.h"
#include "Recipe.h"
#include "RecipeReader.h"
#include "RecipeWriter.h"

#include <malloc.h>
#include <string>
#include <vector>

namespace {

using TImage = std::vector<std::uint8_t>;

const std::string& Text()
{
  static const std::string Made = RecipeText(MakeRecipe(BenchBase(), BenchSteps()));
  return Made;
}

void ApplyStepsDirectly(benchmark::State& State)
{
  ReplayBenchSteps(State);
}

void ReadAndApplyRecipe(benchmark::State& State)
{
  Text();
  for (auto _ : State) {
    TImage Image = BenchBase();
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
  // Memory freed between iterations stays with the process. Left to glibc's own thresholds,
  // whether the freed image and the recipe's steps went back to the system, to be faulted in
  // again page by page in the next iteration, depended on the order the repetitions happened
  // to run in: about one process in four paid 0.25 ms an iteration for it, and only in
  // reading and applying.
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
  mallopt(M_TRIM_THRESHOLD, 256 << 20);
  return RunBenchmarksWithRatios(argc, argv,
                                 {
                                     {TRatioKind::TimeTaken, "ReadAndApplyRecipe", "ApplyStepsDirectly", 1.2, false},
                                     {TRatioKind::TimeTaken, "ReadRecipe", "ApplyStepsDirectly", std::nullopt, false},
                                 });
}
