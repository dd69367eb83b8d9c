#pragma once

#include <chrono>
#include <cstddef>

// How far a batch has come, as "312/1000" on one line of standard error that is written over
// in place, and cleared at the end. Only on a terminal, and only once the batch has run for
// about a second: a short batch stays quiet, and a script's log gets no progress at all.
class TBatchProgress {
public:
  explicit TBatchProgress(int Total);
  TBatchProgress(const TBatchProgress&) = delete;
  TBatchProgress& operator=(const TBatchProgress&) = delete;
  ~TBatchProgress();

  // Count of the Total items are done.
  void Done(int Count);

private:
  using TClock = std::chrono::steady_clock;

  int Total;
  bool Terminal;
  TClock::time_point Start;
  TClock::time_point LastShown;
  std::size_t ShownLength = 0; // of the text on the line now; 0: nothing is shown
};
