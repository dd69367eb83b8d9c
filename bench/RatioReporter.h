#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

enum class TRatioKind {
  Throughput, // baseline's time / figure's time, for the same bytes
  TimeTaken,  // figure's time / baseline's time
  Counter,    // a ratio the figure computed itself, in the counter named Against
};

// A figure set beside its baseline from the same run, and the bar it must meet.
struct TComparison {
  TRatioKind Kind;
  std::string Figure;
  std::string Against; // the baseline benchmark, or the counter's name
  std::optional<double> Limit; // none: the ratio is reported, with no bar to meet
  bool AtLeast = false;        // the ratio must be >= Limit (else <= Limit)
};

// Prints the benchmarks as the console reporter does and keeps their figures, to print the
// comparisons as ratios afterwards. A benchmark runs as several repetitions, interleaved at
// random with the other benchmarks' (see RunBenchmarksWithRatios), so that a figure and its
// baseline see the same load on the machine. A time is the fastest repetition's processor
// time, the one least disturbed by other work, or, for a benchmark timed by the clock
// (UseRealTime) because it waits for disks or other processes, the median repetition's. A
// counter with a bar is the repetition's furthest from meeting it, one without the median.
class TRatioReporter : public benchmark::ConsoleReporter {
public:
  void ReportRuns(const std::vector<Run>& Runs) override;
  // Prints one line per comparison; returns whether every bar was met. A bar whose figure or
  // baseline failed is missed, and so is one never measured unless Filtered (the command line
  // chose which benchmarks to run).
  bool PrintRatios(const std::vector<TComparison>& Comparisons, bool Filtered) const;

private:
  // What a comparison found: its ratio, or why there is none.
  struct TFound {
    std::optional<double> Ratio;
    std::string Failure; // the failed benchmark's message; empty when none failed
  };

  TFound FindRatio(const TComparison& Comparison) const;
  std::string FailureOf(const std::string& Benchmark) const;

  struct TTimes {
    std::vector<double> Repetitions;
    bool ByClock = false;
  };

  std::map<std::string, TTimes> TimesPerIteration;
  std::map<std::string, std::map<std::string, std::vector<double>>> Counters;
  std::map<std::string, std::string> Failures;
};

// Runs the registered benchmarks, then prints the comparisons; the exit code of a bench
// program, 1 when a bar is missed. Unless the command line says otherwise, each benchmark
// runs as RatioRepetitions repetitions of at least 0.05 s each, interleaved at random.
inline constexpr int RatioRepetitions = 9;
int RunBenchmarksWithRatios(int argc, char** argv, const std::vector<TComparison>& Comparisons);
