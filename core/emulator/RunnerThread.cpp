/*
 * Runs runner tasks on one background thread and keeps only the newest posted task. Posting or
 * cancelling raises Newest and abandons the run under way, and a running task can ask Superseded
 * to stop early. The TRunner is reused while the settings stay the same, so its worker outlives
 * single tasks.
 */
#include "RunnerThread.h"

namespace {

bool SameSettings(const TRunnerSettings& Left, const TRunnerSettings& Right)
{
  return Left.RunnerPath == Right.RunnerPath && Left.CorePath == Right.CorePath && Left.HangTime == Right.HangTime &&
         Left.LoadsPerWorker == Right.LoadsPerWorker;
}

} // namespace

TRunnerThread::TRunnerThread() : Thread([this] { Loop(); }) {}

TRunnerThread::~TRunnerThread()
{
  {
    const std::lock_guard Lock(Guard);
    Stopping = true;
    Waiting.reset();
    Supersede();
  }
  Posted.notify_one();
  Thread.join();
}

void TRunnerThread::Post(const TRunnerSettings& Settings, TTask Task)
{
  // Any change of setting makes a new runner; the old one lives on while a waiting or running task
  // still holds its shared pointer.
  if (!Latest || !SameSettings(Settings, LatestSettings)) {
    Latest = std::make_shared<TRunner>(Settings);
    LatestSettings = Settings;
  }
  {
    const std::lock_guard Lock(Guard);
    Supersede();
    Waiting = TPosted{Latest, std::move(Task), Newest};
  }
  Posted.notify_one();
}

void TRunnerThread::Cancel()
{
  const std::lock_guard Lock(Guard);
  Waiting.reset();
  Supersede();
}

void TRunnerThread::Supersede()
{
  ++Newest;
  if (Running)
    Running->Abandon();
}

void TRunnerThread::Loop()
{
  for (;;) {
    TPosted Task;
    {
      std::unique_lock Lock(Guard);
      // Stopping is checked first, so a task still waiting at destruction is never started.
      Posted.wait(Lock, [this] { return Stopping || Waiting; });
      if (Stopping)
        break;
      Task = std::move(*Waiting);
      Waiting.reset();
      Running = Task.Runner;
    }
    // The number is fixed when the task is taken; any later Post or Cancel makes Superseded true.
    const TSuperseded Superseded = [this, Number = Task.Number] { return Newest != Number; };
    // A task superseded between being taken and starting is skipped without running.
    if (!Superseded())
      Task.Task(*Task.Runner, Superseded);
    Worker = Task.Runner->WorkerId();
    const std::lock_guard Lock(Guard);
    Running.reset();
  }
  const std::lock_guard Lock(Guard);
  Running.reset();
}
