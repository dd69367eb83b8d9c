#include "RatioReporter.h"

#include <algorithm>
#include <cstdio>
#include <string_view>

namespace {

double Median(std::vector<double> Values)
{
  std::sort(Values.begin(), Values.end());
  const std::size_t Middle = Values.size() / 2;
  return Values.size() % 2 == 1 ? Values[Middle] : (Values[Middle - 1] + Values[Middle]) / 2;
}

// The command line with the defaults of a ratio run in front of what was given, so that a
// flag given wins over its default.
std::vector<char*> WithDefaults(int argc, char** argv)
{
  static std::string Repetitions = "--benchmark_repetitions=" + std::to_string(RatioRepetitions);
  static char Interleaving[] = "--benchmark_enable_random_interleaving=true";
  static char MinTime[] = "--benchmark_min_time=0.05";
  std::vector<char*> Arguments{argv[0], Interleaving, Repetitions.data(), MinTime};
  Arguments.insert(Arguments.end(), argv + 1, argv + argc);
  Arguments.push_back(nullptr);
  return Arguments;
}

// Whether the command line chooses which benchmarks run.
bool ChoosesBenchmarks(int argc, char** argv)
{
  return std::any_of(argv + 1, argv + argc,
                     [](const char* Argument) { return std::string_view(Argument).starts_with("--benchmark_filter"); });
}

} // namespace

void TRatioReporter::ReportRuns(const std::vector<Run>& Runs)
{
  ConsoleReporter::ReportRuns(Runs);
  for (const Run& Result : Runs) {
    const std::string Name = Result.run_name.function_name;
    if (Result.error_occurred) {
      Failures[Name] = Result.error_message;
      continue;
    }
    if (Result.run_type != Run::RT_Iteration)
      continue;
    // Work on the processor is timed by the processor time it takes, which other programs on a
    // busy machine do not lengthen; waits for disks and other processes by the clock (UseRealTime).
    const bool ByClock = !Result.run_name.time_type.empty();
    TTimes& Times = TimesPerIteration[Name];
    Times.ByClock = ByClock;
    Times.Repetitions.push_back(ByClock ? Result.GetAdjustedRealTime() : Result.GetAdjustedCPUTime());
    for (const auto& [CounterName, Counter] : Result.counters)
      Counters[Name][CounterName].push_back(Counter.value);
  }
}

std::string TRatioReporter::FailureOf(const std::string& Benchmark) const
{
  const auto Found = Failures.find(Benchmark);
  return Found == Failures.end() ? std::string() : Benchmark + " failed: " + Found->second;
}

TRatioReporter::TFound TRatioReporter::FindRatio(const TComparison& Comparison) const
{
  if (Comparison.Kind == TRatioKind::Counter) {
    if (std::string Failure = FailureOf(Comparison.Figure); !Failure.empty())
      return {std::nullopt, Failure};
    const auto Figure = Counters.find(Comparison.Figure);
    if (Figure == Counters.end() || !Figure->second.contains(Comparison.Against))
      return {};
    const std::vector<double>& Values = Figure->second.at(Comparison.Against);
    if (!Comparison.Limit)
      return {Median(Values), {}};
    // The repetition furthest from meeting the bar.
    return {Comparison.AtLeast ? *std::min_element(Values.begin(), Values.end())
                               : *std::max_element(Values.begin(), Values.end()),
            {}};
  }
  for (const std::string& Benchmark : {Comparison.Figure, Comparison.Against})
    if (std::string Failure = FailureOf(Benchmark); !Failure.empty())
      return {std::nullopt, Failure};
  if (!TimesPerIteration.contains(Comparison.Figure) || !TimesPerIteration.contains(Comparison.Against))
    return {};
  // Processor time is only ever lengthened by other work, so the fastest repetition is the
  // least disturbed; a wait for the disk is as often shortened as lengthened by what else the
  // disk is doing, so the middle one is the typical one.
  const auto Typical = [this](const std::string& Benchmark) {
    const TTimes& Times = TimesPerIteration.at(Benchmark);
    return Times.ByClock ? Median(Times.Repetitions)
                         : *std::min_element(Times.Repetitions.begin(), Times.Repetitions.end());
  };
  const double Figure = Typical(Comparison.Figure);
  const double Baseline = Typical(Comparison.Against);
  return {Comparison.Kind == TRatioKind::Throughput ? Baseline / Figure : Figure / Baseline, {}};
}

bool TRatioReporter::PrintRatios(const std::vector<TComparison>& Comparisons, bool Filtered) const
{
  static const char* const KindNames[] = {"throughput vs", "time vs", "counter"};
  bool AllMet = true;
  std::printf("\n%-26s %-14s %-24s %9s   %s\n", "figure", "ratio", "of", "value", "bar");
  for (const TComparison& Comparison : Comparisons) {
    TFound Found = FindRatio(Comparison);
    if (!Found.Ratio && Found.Failure.empty()) {
      if (Filtered)
        continue;
      Found.Failure = "not measured";
    }
    std::printf("%-26s %-14s %-24s ", Comparison.Figure.c_str(), KindNames[static_cast<int>(Comparison.Kind)],
                Comparison.Against.c_str());
    if (!Found.Ratio) {
      AllMet = AllMet && !Comparison.Limit;
      std::printf("%9s   %s (%s)\n", "-", Comparison.Limit ? "NOT MET" : "(reported)", Found.Failure.c_str());
      continue;
    }
    std::printf("%9.3f   ", *Found.Ratio);
    if (!Comparison.Limit) {
      std::printf("(reported)\n");
      continue;
    }
    const double Limit = *Comparison.Limit;
    const bool Met = Comparison.AtLeast ? *Found.Ratio >= Limit : *Found.Ratio <= Limit;
    AllMet = AllMet && Met;
    std::printf("%s %.2f %s\n", Comparison.AtLeast ? ">=" : "<=", Limit, Met ? "met" : "NOT MET");
  }
  std::printf("(of each benchmark's repetitions, interleaved with the others': the fastest processor time, or the "
              "median real time for benchmarks that wait on disks and processes; for a counter with a bar the "
              "repetition furthest from it, for others the median)\n");
  return AllMet;
}

int RunBenchmarksWithRatios(int argc, char** argv, const std::vector<TComparison>& Comparisons)
{
  std::vector<char*> Arguments = WithDefaults(argc, argv);
  int Count = static_cast<int>(Arguments.size()) - 1;
  benchmark::Initialize(&Count, Arguments.data());
  if (benchmark::ReportUnrecognizedArguments(Count, Arguments.data()))
    return 2;
  TRatioReporter Reporter;
  benchmark::RunSpecifiedBenchmarks(&Reporter);
  benchmark::Shutdown();
  return Reporter.PrintRatios(Comparisons, ChoosesBenchmarks(argc, argv)) ? 0 : 1;
}
