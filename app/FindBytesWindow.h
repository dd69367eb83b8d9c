#pragma once

#include "PictureBisect.h"
#include "RunnerThread.h"

#include <QWidget>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace Ui {
class TfrmFindBytes;
}
class TROMSession;
class TSessionSignals;

// Find the bytes that did it: the search for the few bytes of one step that make what it shows
// (StepBisect.h), on the emulator's thread, in a tool window of its own, with progress and
// Cancel; then the bytes found, each with its offset and its old and new value, which the main
// window can keep in the step's stead (Keep Only These) or save as a recipe. Both stay possible
// only while the image is the one searched: after any change the bytes are another image's.
// Closing the window stops the search and ends its worker.
class TfrmFindBytes : public QWidget {
  Q_OBJECT

public:
  TfrmFindBytes(const TROMSession& Session, const TSessionSignals& Signals, QWidget* MainWindow);
  ~TfrmFindBytes() override;

  Ui::TfrmFindBytes& Controls() const { return *ui; }
  // Shows the window and starts the search for the bytes of the step at Index (from 0), each
  // image run as Plan is, with the emulator of Settings; a search under way is dropped. A step
  // not in effect, or one that changes no byte, raises TError.
  void Start(std::size_t Index, const TRunJob& Plan, const TRunnerSettings& Settings);
  // The step searched, and the bytes found.
  std::size_t Step() const { return Searched; }
  const std::vector<TFoundByte>& Bytes() const { return Found; }
  // Shows what the last command did.
  void ShowResult(const QString& Text);

signals:
  void KeepOnlyRequested(int Step);
  void SaveRecipeRequested(int Step);

protected:
  void hideEvent(QHideEvent* Event) override;

private:
  // The search, run on the emulator's thread; its results come back to this one.
  TRunnerThread::TTask SearchTask(const TPictureBisectJob& Job, std::uint64_t Number, std::size_t Index);
  void Deliver(std::function<void()> Shown);
  void ShowProgress(std::uint64_t Number, int Runs);
  void ShowFound(std::uint64_t Number, const TPictureBisect& Result);
  void ShowFailure(std::uint64_t Number, const QString& Message);
  void ShowSearching(bool Searching);
  // Keep Only These and Save as Recipe, while there are bytes of the image as it is.
  void ShowKeepable();
  // After a change of the image: the bytes found are no longer this image's.
  void ImageChanged();

  std::unique_ptr<Ui::TfrmFindBytes> ui;
  const TROMSession& Session;
  std::unique_ptr<TRunnerThread> Search;
  std::shared_ptr<std::atomic<bool>> Cancelled;
  std::uint64_t Started = 0; // the number of the newest search
  bool Searching = false;
  bool ImageAsSearched = false; // no change of the image since the search started
  std::size_t Searched = 0;
  std::vector<TFoundByte> Found;
};
