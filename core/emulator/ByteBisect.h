#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

// Delta debugging (Zeller and Hildebrandt's ddmin) over a set of byte offsets: from a set whose
// bytes show an effect, a small subset that still shows it. The test is an emulator run, so it
// is costly: each subset is tested once, and the search stops when the budget of runs is spent.

// Whether the bytes at Offsets, alone, show the effect looked for.
using TSubsetTest = std::function<bool(std::span<const std::int32_t> Offsets)>;

struct TBisectControl {
  int MaxRuns = 300; // tests, the runs spent before the search included
  // Told after every test: the runs made so far, and the size of the smallest set found.
  std::function<void(int Runs, std::size_t Bytes)> Progress;
  // Asked before every test; true ends the search with what was found so far.
  std::function<bool()> Cancelled;
};

struct TBisectResult {
  std::vector<std::int32_t> Offsets; // the smallest set found that shows the effect
  int Runs = 0;
  // No single offset can be left out of the set without losing the effect (1-minimal).
  // False when the budget ran out, or the search was cancelled, before that was known.
  bool Minimal = false;
  bool Cancelled = false;
};

// Narrows Offsets, which show the effect together (RunsSpent runs already went to finding
// that out), down to a 1-minimal subset, or as far as MaxRuns goes.
TBisectResult MinimiseOffsets(std::vector<std::int32_t> Offsets, const TSubsetTest& Test, const TBisectControl& Control,
                              int RunsSpent = 0);
