/*
 * Plays a game in a worker process by sending it requests and waiting for its answers. Every
 * request goes through Ask, which waits at most HangTime and can be woken early through the Wake
 * eventfd. On any failure Ask drops the worker and records why, as Crashed, Hung or Abandoned.
 * Load starts a worker when none runs or after LoadsPerWorker loads, opens the core in it, then
 * sends the ROM. Frame, SaveState and RestoreState need a live worker. Stop may be called from
 * another thread at any time.
 */
#include "PlaySession.h"

#include "Errors.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

TPlaySession::TPlaySession(TRunnerSettings SessionSettings)
    : Settings(std::move(SessionSettings)), Wake(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
{
  if (!Wake)
    throw TError("Cannot prepare the emulator worker. " + SystemErrorText(errno));
}

TPlaySession::~TPlaySession() = default;

void TPlaySession::Stop()
{
  // Set before the write, so a request begun later is refused at its start, while one already
  // waiting is woken through the eventfd.
  Stopped = true;
  const std::uint64_t One = 1;
  [[maybe_unused]] const ssize_t Written = ::write(Wake.Get(), &One, sizeof One);
}

pid_t TPlaySession::WorkerId() const
{
  return Worker ? Worker->Id() : -1;
}

bool TPlaySession::Ask(std::span<const std::uint8_t> Request, TMessageKind Expected, TMessage& Answer)
{
  // Dropping the worker here is what makes the next Load start a fresh one.
  const auto Lost = [this](TRunStatus Status) {
    Worker.reset();
    LastStatus = Status;
    return false;
  };
  if (Stopped)
    return Lost(TRunStatus::Abandoned);
  if (!Worker->Send(Request))
    return Lost(TRunStatus::Crashed);
  switch (Worker->Receive(Answer, Settings.HangTime, Wake.Get())) {
  case TWorkerProcess::TWait::Received:
    break;
  case TWorkerProcess::TWait::TimedOut:
    return Lost(TRunStatus::Hung);
  case TWorkerProcess::TWait::Woken:
    return Lost(TRunStatus::Abandoned);
  case TWorkerProcess::TWait::Gone:
    return Lost(TRunStatus::Crashed);
  }
  // A failure the worker reports is raised as TError, and the worker stays.
  if (Answer.Kind == TMessageKind::Failure)
    throw TError(TMessageReader(Answer).Text());
  if (Answer.Kind != Expected)
    RefuseMalformedMessage();
  LastStatus = TRunStatus::Completed;
  return true;
}

TRunStatus TPlaySession::Loaded(const TMessage& Answer)
{
  TMessageReader Reader(Answer);
  // Read in the order the answer is written: accepted flag, log text, frame rate, sample rate.
  const bool Accepted = Reader.U8() != 0;
  CoreLog = Reader.Text();
  Rate.Frames = Reader.F64();
  Rate.Samples = Reader.F64();
  LastStatus = Accepted ? TRunStatus::Completed : TRunStatus::Refused;
  return LastStatus;
}

bool TPlaySession::StartWorker()
{
  Worker.reset();
  // The old worker is ended before the new one starts.
  Worker = std::make_unique<TWorkerProcess>(Settings.RunnerPath);
  Loads = 0;
  TMessage Opened;
  try {
    if (!Ask(TMessageWriter(TMessageKind::OpenCore).Text(Settings.CorePath).Framed(), TMessageKind::CoreOpened, Opened))
      return false;
  } catch (const TError&) {
    Worker.reset(); // a worker without its core can play nothing
    throw;
  }
  TMessageReader Reader(Opened);
  Name = Reader.Text();
  Version = Reader.Text();
  return true;
}

TRunStatus TPlaySession::Load(std::vector<std::uint8_t> ROM)
{
  // Game is stored before the Stopped check, so the ROM is kept even when the load is abandoned.
  Game = std::move(ROM);
  if (Stopped)
    return LastStatus = TRunStatus::Abandoned;
  // With LoadsPerWorker 3, the fourth load starts a new worker.
  if ((!Worker || Loads >= Settings.LoadsPerWorker) && !StartWorker())
    return LastStatus;
  ++Loads;
  TMessage Answer;
  if (!Ask(TMessageWriter(TMessageKind::PlayLoad).Bytes(Game).Framed(), TMessageKind::PlayLoaded, Answer))
    return LastStatus;
  return Loaded(Answer);
}

TRunStatus TPlaySession::PowerOn()
{
  // Game is moved out here and stored again by Load, so the same bytes are sent once more.
  return Load(std::move(Game));
}

TPlayFrame TPlaySession::Frame(TButtons Buttons)
{
  if (Game.empty())
    throw TError("No game is loaded to play");
  TPlayFrame Result;
  TMessage Answer;
  // A refused game gets no request, and after a crash or hang there is no worker; both return the
  // recorded status.
  if (!Worker || LastStatus == TRunStatus::Refused ||
      !Ask(TMessageWriter(TMessageKind::PlayFrame).U16(Buttons).Framed(), TMessageKind::PlayFramed, Answer)) {
    Result.Status = LastStatus;
    return Result;
  }
  TMessageReader Reader(Answer);
  Result.Picture = Reader.Picture();
  const std::vector<std::uint8_t> Bytes = Reader.Bytes();
  // The sample bytes are copied as 16-bit values in native byte order; an odd last byte is
  // dropped.
  Result.Samples.resize(Bytes.size() / sizeof(std::int16_t));
  if (!Result.Samples.empty())
    std::memcpy(Result.Samples.data(), Bytes.data(), Result.Samples.size() * sizeof(std::int16_t));
  return Result;
}

std::vector<std::uint8_t> TPlaySession::SaveState()
{
  TMessage Answer;
  if (!Worker || !Ask(TMessageWriter(TMessageKind::PlaySave).Framed(), TMessageKind::PlayState, Answer))
    return {};
  return TMessageReader(Answer).Bytes();
}

TRunStatus TPlaySession::RestoreState(std::span<const std::uint8_t> State)
{
  TMessage Answer;
  const std::vector<std::uint8_t> Request = TMessageWriter(TMessageKind::PlayRestore).Bytes(State).Framed();
  if (!Worker || !Ask(Request, TMessageKind::PlayRestored, Answer))
    return LastStatus;
  // A nonzero byte means the core took the state.
  return TMessageReader(Answer).U8() ? TRunStatus::Completed : TRunStatus::Refused;
}
