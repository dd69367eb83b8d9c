/*
 * Drives the game on the loop's thread with a single-shot timer: each Tick makes one frame through
 * TPlayer and, if one was made, schedules the next at the game's frame rate. Play, PowerOn and
 * BackToScene all go through Begin, which reports how the game started and then either starts
 * ticking or, when paused, makes the one frame. Every request runs inside Guarded, so an exception
 * stops the ticking and becomes a Failed signal rather than ending the thread.
 */
#include "PlayerLoop.h"

#include "Errors.h"
#include "PictureImage.h"

#include <QTimer>

namespace {

// Behind by more than this many frames (a busy machine, a slow reload), the game goes on
// from now instead of rushing through the frames it missed.
constexpr int MostFramesBehind = 3;

// Hands the interleaved 16-bit samples over as raw bytes, in the machine's own byte order.
QByteArray BytesOf(const std::vector<std::int16_t>& Samples)
{
  return QByteArray(reinterpret_cast<const char*>(Samples.data()),
                    static_cast<qsizetype>(Samples.size() * sizeof(std::int16_t)));
}

} // namespace

// The timer is a child of the loop, so it moves with the loop to its thread.
TPlayerLoop::TPlayerLoop(TRunnerSettings Settings) : Game(std::move(Settings)), Ticker(new QTimer(this))
{
  // Registered here so that these types can cross threads in queued signals.
  qRegisterMetaType<TPlayStarted>();
  qRegisterMetaType<TRunStatus>();
  // Single-shot: Tick restarts the timer only after a frame was made, so a paused or ended game
  // stops ticking by itself.
  Ticker->setSingleShot(true);
  Ticker->setTimerType(Qt::PreciseTimer);
  connect(Ticker, &QTimer::timeout, this, &TPlayerLoop::Tick);
}

TPlayerLoop::~TPlayerLoop() = default;

template <typename TRequest>
void TPlayerLoop::Guarded(TRequest&& Request)
{
  try {
    Request();
  } catch (const std::exception& Error) {
    // Stopping the timer here means a failed request leaves no frames coming.
    Ticker->stop();
    emit Failed(QString::fromStdString(WithFullStop(Error.what())));
  }
}

void TPlayerLoop::Play(std::vector<std::uint8_t> Image, const TROMIdentity& Clean)
{
  Guarded([&] { Begin(Game.Play(std::move(Image), Clean)); });
}

void TPlayerLoop::PowerOn()
{
  Guarded([this] { Begin(Game.PowerOn()); });
}

void TPlayerLoop::BackToScene()
{
  Guarded([this] { Begin(Game.BackToScene()); });
}

void TPlayerLoop::MarkScene()
{
  Guarded([this] {
    if (Game.MarkScene())
      emit SceneMarked(Game.FrameNumber());
    else if (Game.Status() != TRunStatus::Completed)
      emit Ended(Game.Status());
  });
}

void TPlayerLoop::Pause(bool Pause)
{
  Paused = Pause;
  Ticker->stop();
  if (!Paused && Game.Running()) {
    // Timing starts again from now, so a long pause is not treated as frames missed.
    Next = TClock::now();
    Ticker->start(0);
  }
}

void TPlayerLoop::Begin(const TPlayStart& Start)
{
  // Any tick still pending from the previous start is dropped before the new start is reported.
  Ticker->stop();
  const std::optional<TScene>& Scene = Game.Scene();
  emit Started({Start, Scene ? std::optional(Scene->Frame) : std::nullopt, Game.SampleRate(),
                QString::fromStdString(Game.Log())});
  if (!Game.Running())
    return;
  if (Paused) {
    MakeFrame();
    return;
  }
  Next = TClock::now();
  Ticker->start(0);
}

bool TPlayerLoop::MakeFrame()
{
  // Held is read once, atomically, so the whole frame sees one set of buttons.
  TPlayFrame Made = Game.Frame(Held);
  if (Made.Status != TRunStatus::Completed) {
    emit Ended(Made.Status);
    return false;
  }
  emit Framed(ImageOf(Made.Picture), Game.FrameNumber(), BytesOf(Made.Samples));
  return true;
}

void TPlayerLoop::Tick()
{
  bool Made = false;
  // Made stays false when the game is paused, has stopped, ended in this frame, or threw.
  Guarded([&] { Made = !Paused && Game.Running() && MakeFrame(); });
  if (!Made)
    return;
  const double Rate = Game.FramesPerSecond() > 0 ? Game.FramesPerSecond() : 60; // a core that gives none: NTSC's
  const auto Period = std::chrono::duration_cast<TClock::duration>(std::chrono::duration<double>(1 / Rate));
  const TClock::time_point Now = TClock::now();
  // Example at 60 frames a second (a period near 16.7 ms): if Next is 100 ms behind, it becomes
  // Now minus 50 ms, so three frames follow at once and then the normal schedule resumes.
  Next = std::max(Next + Period, Now - MostFramesBehind * Period);
  // Rounded up so a frame is never made early; a due time that has already passed fires at once.
  Ticker->start(std::chrono::ceil<std::chrono::milliseconds>(std::max(Next - Now, TClock::duration::zero())));
}
