// Undo, redo, switching and memory of the corruption history, each against a baseline of the
// same run: a 512 KiB image with 10,000 steps of 1 byte to 4 KiB in every mode.

#include "AllocationCounter.h"
#include "BenchHistory.h"
#include "CorruptionHistory.h"
#include "RatioReporter.h"

#include <vector>

namespace {

using TImage = std::vector<std::uint8_t>;

TCorruptionHistory FullHistory(const TCorruptionStep& Last, const std::vector<TCorruptionStep>& Steps = BenchSteps())
{
  TCorruptionHistory History(BenchBase());
  for (const TCorruptionStep& Step : Steps)
    History.Apply(Step);
  History.Apply(Last);
  return History;
}

TCorruptionStep LongestStepIn(TCorruptionMode Mode)
{
  return {.First = 1000, .Last = 1000 + BenchLongestStep - 1, .Seed = 7, .Mode = Mode, .Value = 0x21};
}

// The baseline of undo and redo: applying the last step twice.
void ApplyLastStepTwice(benchmark::State& State, TCorruptionMode Mode)
{
  TImage Image = BenchBase();
  const TCorruptionStep Step = LongestStepIn(Mode);
  for (auto _ : State) {
    ApplyStep(Step, Image);
    ApplyStep(Step, Image);
    benchmark::ClobberMemory();
  }
}

void UndoAndRedoLastStep(benchmark::State& State, TCorruptionMode Mode)
{
  TCorruptionHistory History = FullHistory(LongestStepIn(Mode));
  for (auto _ : State) {
    History.Undo();
    History.Redo();
    benchmark::ClobberMemory();
  }
}

void ApplyTwice_Replace(benchmark::State& State) { ApplyLastStepTwice(State, TCorruptionMode::Replace); }
void ApplyTwice_Increase(benchmark::State& State) { ApplyLastStepTwice(State, TCorruptionMode::Increase); }
void ApplyTwice_Random(benchmark::State& State) { ApplyLastStepTwice(State, TCorruptionMode::Random); }
void UndoRedo_Replace(benchmark::State& State) { UndoAndRedoLastStep(State, TCorruptionMode::Replace); }
void UndoRedo_Increase(benchmark::State& State) { UndoAndRedoLastStep(State, TCorruptionMode::Increase); }
void UndoRedo_Random(benchmark::State& State) { UndoAndRedoLastStep(State, TCorruptionMode::Random); }

// The baseline of switching: one replay, copying the base and applying every step.
void ReplayEveryStep(benchmark::State& State)
{
  ReplayBenchSteps(State);
}

void SwitchFirst(benchmark::State& State, const std::vector<TCorruptionStep>& Steps)
{
  TCorruptionHistory History = FullHistory(Steps.front(), Steps);
  bool On = true;
  for (auto _ : State) {
    On = !On;
    History.SetOn(0, On);
    benchmark::ClobberMemory();
  }
}

void SwitchFirstStep(benchmark::State& State)
{
  SwitchFirst(State, BenchSteps());
}

// A tenth of the steps read other offsets: what the first changes reaches further.
void ReplayMixedSteps(benchmark::State& State)
{
  ReplayBenchSteps(State, BenchMixedSteps());
}

void SwitchFirstOfMixedSteps(benchmark::State& State)
{
  SwitchFirst(State, BenchMixedSteps());
}

// What the history holds beyond its two images and the bytes its steps saved, per step.
void HistoryMemory(benchmark::State& State)
{
  BenchBase(), BenchSteps(); // made before the watch starts: they are not the history's
  for (auto _ : State) {
    const TAllocationWatch Watch;
    const TCorruptionHistory History = FullHistory(BenchSteps().back());
    const double Beyond = double(Watch.PeakBytes()) - 2.0 * BenchImageSize - double(History.SavedBytes());
    State.counters["bytes_a_step"] = Beyond / double(History.Count());
    State.counters["saved_mib"] = double(History.SavedBytes()) / (1 << 20);
  }
}

// 200,000 steps of 4 KiB overwrite far more than the budget: the history keeps to it.
void HistoryMemoryPastTheBudget(benchmark::State& State)
{
  BenchBase();
  for (auto _ : State) {
    const TAllocationWatch Watch;
    TCorruptionHistory History(BenchBase());
    for (std::int32_t Step = 0; Step < 200'000; ++Step)
      History.Apply(LongestStepIn(Step % 2 ? TCorruptionMode::Replace : TCorruptionMode::Random));
    State.counters["peak_vs_64_mib"] =
        (double(Watch.PeakBytes()) - 2.0 * BenchImageSize) / double(TCorruptionHistory::DefaultSavedBytesBudget);
  }
}

} // namespace

BENCHMARK(ApplyTwice_Replace);
BENCHMARK(UndoRedo_Replace);
BENCHMARK(ApplyTwice_Increase);
BENCHMARK(UndoRedo_Increase);
BENCHMARK(ApplyTwice_Random);
BENCHMARK(UndoRedo_Random);
BENCHMARK(ReplayEveryStep)->Unit(benchmark::kMicrosecond);
BENCHMARK(SwitchFirstStep)->Unit(benchmark::kMicrosecond);
BENCHMARK(ReplayMixedSteps)->Unit(benchmark::kMicrosecond);
BENCHMARK(SwitchFirstOfMixedSteps)->Unit(benchmark::kMicrosecond);
BENCHMARK(HistoryMemory)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(HistoryMemoryPastTheBudget)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv)
{
  return RunBenchmarksWithRatios(argc, argv,
                                 {
                                     {TRatioKind::TimeTaken, "UndoRedo_Replace", "ApplyTwice_Replace", 2.0, false},
                                     {TRatioKind::TimeTaken, "UndoRedo_Increase", "ApplyTwice_Increase", 2.0, false},
                                     {TRatioKind::TimeTaken, "UndoRedo_Random", "ApplyTwice_Random", 2.0, false},
                                     {TRatioKind::TimeTaken, "SwitchFirstStep", "ReplayEveryStep", 1.5, false},
                                     {TRatioKind::TimeTaken, "SwitchFirstOfMixedSteps", "ReplayMixedSteps", 1.5, false},
                                     {TRatioKind::Counter, "HistoryMemory", "bytes_a_step", 64.0, false},
                                     {TRatioKind::Counter, "HistoryMemoryPastTheBudget", "peak_vs_64_mib", 1.0, false},
                                 });
}
