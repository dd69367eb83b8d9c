#pragma once

#include "Player.h"

#include <QByteArray>
#include <QImage>
#include <QObject>
#include <QString>

#include <atomic>
#include <chrono>

class QTimer;

// What a (re)start of the game gave: how it started, the scene marked then (the frame it was
// taken at, or none), and the core's sample rate and log.
struct TPlayStarted {
  TPlayStart Start;
  std::optional<std::int32_t> SceneFrame;
  double SampleRate = 0;
  QString Log;
};
Q_DECLARE_METATYPE(TPlayStarted)
Q_DECLARE_METATYPE(TRunStatus)

// The Play window's game, on a thread of its own (moved there after it is made): a frame waits
// for the worker that makes it, for up to the hang time when the core hangs, so the window's
// thread never waits for one. Frames are made at the game's own rate, each handed over as a
// picture with its sound. Requests run on the loop's thread (see Request); the buttons held,
// and Stop, may be set from any thread.
class TPlayerLoop : public QObject {
  Q_OBJECT

public:
  explicit TPlayerLoop(TRunnerSettings Settings);
  ~TPlayerLoop() override;

  // Runs Call on the loop's thread, after the requests before it.
  template <typename TCall>
  void Request(TCall&& Call)
  {
    QMetaObject::invokeMethod(this, std::forward<TCall>(Call), Qt::QueuedConnection);
  }

  // On the loop's thread. While paused, a (re)start still makes one frame, so that the
  // picture shows the game where it now is.
  void Play(std::vector<std::uint8_t> Image, const TROMIdentity& Clean);
  void PowerOn();
  void BackToScene();
  void MarkScene();
  void Pause(bool Pause);

  // From any thread.
  void Hold(TButtons Buttons) { Held = Buttons; }
  void Stop() { Game.Stop(); }

signals:
  void Started(const TPlayStarted& Started);
  void Framed(const QImage& Picture, int Frame, const QByteArray& Samples);
  // The game ended while it was played: the core crashed or hung.
  void Ended(TRunStatus Status);
  // A request failed with an error (a worker that cannot start, a file that is no core):
  // play stops, with its message.
  void Failed(const QString& Message);
  void SceneMarked(int Frame);

private:
  using TClock = std::chrono::steady_clock;

  // Runs Request, telling an error it raises instead of letting it end the thread.
  template <typename TRequest>
  void Guarded(TRequest&& Request);
  void Begin(const TPlayStart& Start);
  // Makes one frame and hands it over; false when the game ended instead.
  bool MakeFrame();
  void Tick();

  TPlayer Game;
  QTimer* Ticker;
  std::atomic<TButtons> Held = 0;
  bool Paused = false;
  TClock::time_point Next; // when the next frame is due
};
