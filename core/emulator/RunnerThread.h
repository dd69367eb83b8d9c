#pragma once

#include "Runner.h"

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

// The emulator run for a window on a thread of its own, so that the window never waits for it.
// It takes one task at a time, and only the newest counts: a task posted while another waits
// replaces it, and the task under way is told it is superseded, its run abandoned
// (TRunner::Abandon) so that it ends at once. Results go back to whoever waits for them from
// the task itself.
class TRunnerThread {
public:
  // Asked by a task between its runs: true once a newer task was posted, or the thread is
  // stopping; the task then ends without a result.
  using TSuperseded = std::function<bool()>;
  // A task must not raise: it tells its errors with its results.
  using TTask = std::function<void(TRunner& Runner, const TSuperseded& Superseded)>;

  TRunnerThread();
  TRunnerThread(const TRunnerThread&) = delete;
  TRunnerThread& operator=(const TRunnerThread&) = delete;
  // Supersedes the task under way, drops the one waiting, and ends the thread and its
  // workers.
  ~TRunnerThread();

  // Runs Task once the task under way has ended, with a runner of Settings: the last task's
  // when the settings are the same, else a new one (whose worker starts with its first run).
  // Raises TError when a runner cannot be made.
  void Post(const TRunnerSettings& Settings, TTask Task);
  // Supersedes the task under way and drops the one waiting, as a newer task would.
  void Cancel();
  // The process id of the worker as the last task left it, or -1 when none runs.
  pid_t WorkerId() const { return Worker; }

private:
  struct TPosted {
    std::shared_ptr<TRunner> Runner;
    TTask Task;
    std::uint64_t Number = 0;
  };

  void Loop();
  // With Guard held: makes the task under way superseded, and abandons its run.
  void Supersede();

  mutable std::mutex Guard;
  std::condition_variable Posted;
  std::optional<TPosted> Waiting;
  std::shared_ptr<TRunner> Running; // the runner of the task under way
  std::atomic<std::uint64_t> Newest = 0;
  bool Stopping = false;
  // The runner new tasks are given while their settings stay the same; only Post uses it.
  std::shared_ptr<TRunner> Latest;
  TRunnerSettings LatestSettings;
  std::atomic<pid_t> Worker = -1;
  std::thread Thread; // last: it starts once the members above are made
};
