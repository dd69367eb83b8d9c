#pragma once

#include "PlayAudio.h"
#include "PlayKeys.h"
#include "Runner.h"
#include "SessionEvents.h"

#include <QWidget>

#include <memory>
#include <optional>

namespace Ui {
class TfrmPlay;
}
class QThread;
class TDialogs;
class TPlayerLoop;
class TROMSession;
class TSessionSignals;
struct TPlayStarted;

// The game of the open ROM, played as it is now, in a tool window of its own beside the main
// window. The emulator runs in a worker (see TPlayerLoop) while the window shows; every change
// of the image is played at once, from the marked scene or from power-on. A core that crashes
// or hangs ends only the worker: the window says so and offers Restart. Closing the window
// ends the worker.
class TfrmPlay : public QWidget {
  Q_OBJECT

public:
  TfrmPlay(const TROMSession& Session, const TSessionSignals& Signals, TDialogs& Dialogs, QWidget* MainWindow);
  ~TfrmPlay() override;

  Ui::TfrmPlay& Controls() const { return *ui; }
  // Shows the window and plays, at first beside the main window (see ShowToolWindow).
  void ShowBesideMainWindow();
  // The worker and core to play with from the next start on; by default tavrox-runner beside
  // the program and the NES core found installed.
  void UseEmulator(const TRunnerSettings& Settings);

signals:
  // A frame of the game was shown: its picture, and its number counted from power-on.
  void FrameShown(const QImage& Picture, int Frame);

protected:
  void closeEvent(QCloseEvent* Event) override;
  void keyPressEvent(QKeyEvent* Event) override;
  void keyReleaseEvent(QKeyEvent* Event) override;
  void changeEvent(QEvent* Event) override;

private:
  // Plays the session's image as it is now (Restart too, with the scene kept), or ends play
  // when no ROM is open.
  void PlayImage();
  bool StartLoop();
  void EndLoop();
  void TogglePause();
  void ChooseKeys();
  void ReleaseButtons();
  void Started(const TPlayStarted& Started);
  void Framed(const QImage& Picture, int Frame, const QByteArray& Samples);
  void Ended(TRunStatus Status);
  void SceneMarked(int Frame);
  void Failed(const QString& Message);
  void ShowLine(const QString& Text, bool OfferRestart = false);
  void EnableCommands(bool Playing);

  std::unique_ptr<Ui::TfrmPlay> ui;
  const TROMSession& Session;
  TDialogs& Dialogs;
  std::optional<TRunnerSettings> Emulator;
  std::chrono::milliseconds HangTime{};
  QThread* Thread = nullptr;
  TPlayerLoop* Loop = nullptr;
  // Counts the loops started, so that what an ended loop sent last is not taken for news.
  int LoopNumber = 0;
  TPlayAudio Audio;
  TPlayKeys Keys;
  TButtons Held = 0;
  bool HasScene = false;
};
