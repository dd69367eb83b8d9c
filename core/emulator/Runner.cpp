/*
 * Drives one worker process through the runner protocol. ReadyWorker starts a worker or replaces
 * it after LoadsPerWorker runs, a lost worker, or an abandoned run whose answer never came. Run
 * sends one request and Wait reads until RunDone, while Abandon, from another thread, wakes Wait
 * through an eventfd. Running gates Abandon to a run under way, and Draining makes the next run
 * first take in the abandoned run's late RunDone.
 */
#include "Runner.h"

#include "Errors.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>

namespace {

std::string FailureText(const TMessage& Message)
{
  TMessageReader Reader(Message);
  return Reader.Text();
}

} // namespace

TRunner::TRunner(TRunnerSettings RunnerSettings)
    : Settings(std::move(RunnerSettings)), Wake(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
{
  if (!Wake)
    throw TError("Cannot prepare the emulator worker. " + SystemErrorText(errno));
}

TRunner::~TRunner() = default;

const std::string& TRunner::CoreName()
{
  // The first call starts a worker, which reports the name and version when it opens the core.
  if (Name.empty())
    ReadyWorker();
  return Name;
}

const std::string& TRunner::CoreVersion()
{
  if (Name.empty())
    ReadyWorker();
  return Version;
}

pid_t TRunner::WorkerId() const
{
  return Worker ? Worker->Id() : -1;
}

void TRunner::StartWorker()
{
  // The old worker is released before the new one starts; the load count and drain flag describe
  // the worker they belong to, so both start fresh.
  Worker.reset();
  Worker = std::make_unique<TWorkerProcess>(Settings.RunnerPath);
  Loads = 0;
  Draining = false;
  TMessage Answer;
  const bool Sent = Worker->Send(TMessageWriter(TMessageKind::OpenCore).Text(Settings.CorePath).Framed());
  // A failed send, or any wait result other than a message (gone or timed out), counts as the core
  // not starting.
  if (!Sent || Worker->Receive(Answer, Settings.HangTime) != TWorkerProcess::TWait::Received) {
    Worker.reset();
    throw TError("The emulator core \"" + Settings.CorePath + "\" could not be started: it crashed or hung");
  }
  if (Answer.Kind == TMessageKind::Failure) {
    Worker.reset();
    throw TError(FailureText(Answer));
  }
  if (Answer.Kind != TMessageKind::CoreOpened) {
    Worker.reset();
    RefuseMalformedMessage();
  }
  TMessageReader Reader(Answer);
  Name = Reader.Text();
  Version = Reader.Text();
}

// Waits for the end of the run that was abandoned; false when the worker had to be ended.
bool TRunner::DrainAbandoned()
{
  TMessage Message;
  // Progress and any other message before RunDone are skipped; a timeout or a gone worker ends the
  // wait with false.
  while (Worker->Receive(Message, Settings.HangTime) == TWorkerProcess::TWait::Received)
    if (Message.Kind == TMessageKind::RunDone) {
      Draining = false;
      return true;
    }
  return false;
}

void TRunner::ReadyWorker()
{
  // A worker whose abandoned run never answered is dropped, so no late answer is read as the next
  // run's.
  if (Worker && Draining && !DrainAbandoned())
    Worker.reset();
  if (!Worker || Loads >= Settings.LoadsPerWorker)
    StartWorker();
}

TRunResult TRunner::Lost(TRunStatus Status)
{
  Worker.reset();
  TRunResult Result;
  Result.Status = Status;
  return Result;
}

TRunResult TRunner::Wait()
{
  TMessage Message;
  for (;;) {
    switch (Worker->Receive(Message, Settings.HangTime, Wake.Get())) {
    case TWorkerProcess::TWait::Gone:
      return Lost(TRunStatus::Crashed);
    case TWorkerProcess::TWait::TimedOut:
      return Lost(TRunStatus::Hung);
    case TWorkerProcess::TWait::Woken: {
      // The worker is left to finish its job; Draining makes the next ReadyWorker wait for its
      // RunDone before reusing it. If Cancel cannot be sent, the worker is dropped instead.
      Draining = true;
      if (!Worker->Send(TMessageWriter(TMessageKind::Cancel).Framed()))
        Worker.reset();
      TRunResult Result;
      Result.Status = TRunStatus::Abandoned;
      return Result;
    }
    case TWorkerProcess::TWait::Received:
      break;
    }
    if (Message.Kind == TMessageKind::Progress)
      continue;
    if (Message.Kind == TMessageKind::Failure)
      throw TError(FailureText(Message));
    if (Message.Kind != TMessageKind::RunDone)
      RefuseMalformedMessage();
    TRunEnd End;
    // A Refused end maps to Refused and any other end to Completed.
    return ReadRunDone(Message, End);
  }
}

TRunResult TRunner::Run(const TRunJob& Job)
{
  ReadyWorker();
  std::uint64_t Count;
  // Empties the non-blocking eventfd, stopping once a read finds nothing, so a wake left from an
  // earlier Abandon does not cut this run short.
  while (::read(Wake.Get(), &Count, sizeof Count) > 0) {
  }
  // From here on an Abandon counts for this run, even one that comes before it is sent.
  Running = true;
  // The guard clears Running on every way out, including a throw from Wait.
  struct TNotRunning {
    std::atomic<bool>& Flag;
    ~TNotRunning() { Flag = false; }
  } const Guard{Running};
  // Counts requests made to this worker; ReadyWorker replaces it once the count reaches
  // LoadsPerWorker.
  ++Loads;
  if (!Worker->Send(RunRequest(Job)))
    return Lost(TRunStatus::Crashed);
  return Wait();
}

void TRunner::Abandon()
{
  if (!Running)
    return;
  const std::uint64_t One = 1;
  [[maybe_unused]] const ssize_t Written = ::write(Wake.Get(), &One, sizeof One);
}
