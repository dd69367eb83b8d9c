#pragma once

#include "InputScript.h"
#include "PreviewSettings.h"
#include "RunJob.h"
#include "RunnerThread.h"
#include "Scene.h"

#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace Ui {
class TfrmPreview;
}
class QLabel;
class TPreviewRuns;
class TROMSession;
class TSessionSignals;
struct TPicture;
struct TPreviewShot;
struct TRerollJob;
struct TRerollResult;

// The picture the game shows after the seconds of play, for the clean ROM (the backup's bytes)
// and for the image as it is now, side by side, with what the corruptions did to it, in a tool
// window of its own beside the main window. It follows every change of the session by itself:
// each change that changes the image starts a run on the emulator's thread and abandons the
// one under way; the window never waits for it. While shown it keeps one worker; closing it
// stops every run and ends the worker.
//
// It also re-rolls the last corruption until it shows: the seeds are tried on the emulator's
// thread, and the main window re-rolls the session once, with the seed found.
class TfrmPreview : public QWidget {
  Q_OBJECT

public:
  TfrmPreview(const TROMSession& Session, const TSessionSignals& Signals, QWidget* MainWindow);
  ~TfrmPreview() override;

  Ui::TfrmPreview& Controls() const { return *ui; }
  // Shows the window, at first to the right of the main window.
  void ShowBesideMainWindow();
  // Shows the window and starts trying seeds for the last step until one shows.
  void StartReroll();
  // Shows what the last command did.
  void ShowResult(const QString& Text);
  // Shows that the main window re-rolled the last step with Seed, found after Tries tries.
  void ShowRerolled(std::uint64_t Seed, int Tries);
  // How runs are made now, without their ROM: frames, input and start (the scene, when it is
  // chosen and marked).
  TRunJob Plan() const;
  // How to run the emulator now; TError when there is no core.
  TRunnerSettings RunnerSettings() const;
  // The worker's process id, or -1 when none runs.
  pid_t WorkerId() const;
  // Where the seeds of a re-roll come from: by default a generator seeded from the clock.
  void SetSeedSource(std::function<std::uint64_t()> Source);

signals:
  // A re-roll found Seed for the last step, after Tries tries.
  void RerollFound(quint64 Seed, int Tries);
  // The pictures and the outcome of the image as it is now are shown.
  void PictureShown();

protected:
  void showEvent(QShowEvent* Event) override;
  void hideEvent(QHideEvent* Event) override;
  void resizeEvent(QResizeEvent* Event) override;

private:
  // Starts a run of the image as it is now.
  void Refresh();
  // The tasks of the emulator's thread: the runs of the clean ROM and of Now, and a re-roll;
  // each hands its result back to this window's thread, numbered as posted.
  TRunnerThread::TTask ShotTask(TRunJob Clean, std::vector<std::uint8_t> Now, std::uint64_t Number);
  TRunnerThread::TTask RerollTask(TRerollJob Job, std::uint64_t Number);
  void ShowShot(std::uint64_t Number, const TPreviewShot& Shot, const QString& Sentence);
  void ShowFailure(std::uint64_t Number, const QString& Message);
  void ShowPicture(QLabel& Label, const TPicture& Picture);
  void ShowRunning(bool Running);
  // Hands a result of the emulator's thread to this window's thread.
  void Deliver(std::function<void()> Shown);
  // Posts a task; false, with the reason shown, when there is no core to run.
  bool Post(const TRunnerThread::TTask& Task);

  void TakeScript();
  void TakeCore();
  void TakeSettings();
  void MarkScene();
  void ShowScene();
  // The scene runs start from, when chosen and one of the open ROM taken with this core.
  const TScene* SceneInUse() const;

  void RerollProgress(std::uint64_t Number, int Tries);
  void RerollDone(std::uint64_t Number, const TRerollResult& Result);
  void RerollFailed(std::uint64_t Number, const QString& Message);
  void EndReroll();

  std::unique_ptr<Ui::TfrmPreview> ui;
  const TROMSession& Session;
  QLabel* RunningMark;
  TPreviewSettings Settings;
  TInputScript Script; // of Settings.Script
  std::optional<TScene> Scene;
  std::function<std::uint64_t()> SeedSource;
  // While shown: the emulator's thread, and what it keeps between runs.
  std::unique_ptr<TRunnerThread> Runs;
  std::shared_ptr<TPreviewRuns> Shots;
  std::uint64_t Posted = 0;  // the number of the newest task
  std::uint64_t Reroll = 0;  // the number of the re-roll under way, 0 when none
};
