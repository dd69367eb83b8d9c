#pragma once

#include "RunJob.h"
#include "WorkerProcess.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <string>

// How a program runs the emulator: which worker program and core, how long a frame may take
// before the core counts as hung, and how many ROMs a worker loads before it is replaced.
struct TRunnerSettings {
  std::string RunnerPath; // tavrox-runner; see DefaultRunnerPath
  std::string CorePath;   // see ChooseCore
  std::chrono::milliseconds HangTime{5000};
  // Cores may leak with every game they load (Debian's Nestopia about 1 MB): a worker is
  // replaced after this many, which bounds what it holds.
  int LoadsPerWorker = 32;
};

// Runs the emulator in a worker process, never in this one: a ROM that crashes or hangs the
// core ends only the worker, which is reported (Crashed, Hung) and started anew for the next
// run. One thread runs the jobs; any other may Abandon the one under way.
class TRunner {
public:
  explicit TRunner(TRunnerSettings Settings);
  TRunner(const TRunner&) = delete;
  TRunner& operator=(const TRunner&) = delete;
  ~TRunner();

  // Runs Job to its end. A core that is not a libretro core, or a worker that cannot be
  // started, raises TError: no run could go otherwise.
  TRunResult Run(const TRunJob& Job);

  // Makes the Run under way return at once, Abandoned; the worker stops the run at its next
  // frame and is ready for the next. Safe from any thread; without a run under way, nothing.
  void Abandon();

  // The core's name and version, as the core gives them; the first worker is started for them.
  const std::string& CoreName();
  const std::string& CoreVersion();
  // The worker's process id, or -1 when none runs now.
  pid_t WorkerId() const;

private:
  TRunnerSettings Settings;
  std::unique_ptr<TWorkerProcess> Worker;
  int Loads = 0;
  bool Draining = false; // an abandoned run's answer is still to come
  std::atomic<bool> Running = false;
  TFileDescriptor Wake;  // an eventfd written by Abandon
  std::string Name;
  std::string Version;

  void StartWorker();
  void ReadyWorker();
  bool DrainAbandoned();
  TRunResult Wait();
  TRunResult Lost(TRunStatus Status);
};
