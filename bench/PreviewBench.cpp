// The Preview of the real window, offscreen, with the real Nestopia core and the 64 KiB demo
// of the real data (skipped when either is missing): from a change of the image (a corruption
// of one CHR byte) to the new picture shown, with 600 frames from power-on, against the same
// frames run in this process; and with 60 frames from a scene, against 600 from power-on.

#include "DemoROM.h"
#include "InProcessRun.h"
#include "PreviewWindow.h"
#include "OneFileDialogs.h"
#include "RatioReporter.h"
#include "TavroxMain.h"
#include "ui_PreviewWindow.h"
#include "ui_TavroxMain.h"

#include <QApplication>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <filesystem>
#include <fstream>
#include <optional>

namespace fs = std::filesystem;

namespace {

using TBytes = std::vector<std::uint8_t>;

constexpr int ChangeWait = 60'000; // ms

// The window with the demo open (a copy of it in a folder of its own) and the Preview shown,
// its first pictures there.
class TPreviewedWindow {
public:
  TPreviewedWindow()
  {
    const std::string Copy = (fs::path(Folder.path().toStdString()) / "demo.nes").string();
    std::ofstream(Copy, std::ios::binary)
        .write(reinterpret_cast<const char*>(DemoROM().data()), static_cast<std::streamsize>(DemoROM().size()));
    auto Answers = std::make_unique<TOneFileDialogs>();
    Answers->Path = QString::fromStdString(Copy);
    Window.emplace(std::move(Answers));
    Window->Controls().actOpenROM->trigger();
    Window->Controls().mnuAutoSave->setChecked(false); // the change alone, without writing the file
    Preview().Controls().txtCore->clear();
    emit Preview().Controls().txtCore->editingFinished();
    Preview().Controls().rdoPowerOn->setChecked(true);
    Preview().Controls().spnSeconds->setValue(10);
    Shown([&] { Window->Controls().actPreview->trigger(); });
  }
  ~TPreviewedWindow() { Window->close(); }

  TfrmPreview& Preview() const { return Window->PreviewWindow(); }

  // Does Change, and waits for the pictures it leads to.
  void Shown(const std::function<void()>& Change) const
  {
    QSignalSpy Spy(&Preview(), &TfrmPreview::PictureShown);
    Change();
    if (!Spy.wait(ChangeWait))
      qFatal("The Preview showed no picture: %s", qPrintable(Preview().Controls().lblNote->text()));
  }

  // Increases one CHR byte by one: every change a new image.
  void Corrupt() const
  {
    Ui::TfrmTavroxMain& Controls = Window->Controls();
    Controls.txtStartRange->setText(QStringLiteral("09010"));
    Controls.txtEndRange->setText(QStringLiteral("09010"));
    Controls.rdoIncreaseBy->setChecked(true);
    Controls.txtIncreaseBy->setText(QStringLiteral("01"));
    Shown([&] { Controls.cmdCorrupt->click(); });
  }

private:
  QTemporaryDir Folder;
  std::optional<TfrmTavroxMain> Window;
};

void InProcess600Frames(benchmark::State& State)
{
  if (!DemoReady(State))
    return;
  const QTemporaryDir Folder;
  TLibretroCore Emulator(*DemoCore(), Folder.path().toStdString(), Folder.path().toStdString());
  const TInputScript Script = ParseInputScript(DefaultInputScript);
  for (auto _ : State)
    RunInProcess(Emulator, DemoROM(), 600, Script);
}

void ChangeToPicture600Frames(benchmark::State& State)
{
  if (!DemoReady(State))
    return;
  const TPreviewedWindow Window;
  for (auto _ : State)
    Window.Corrupt();
}

// A scene marked at frame 600, and a second of play from it.
void ChangeToPictureFromScene60Frames(benchmark::State& State)
{
  if (!DemoReady(State))
    return;
  const TPreviewedWindow Window;
  Ui::TfrmPreview& Controls = Window.Preview().Controls();
  Window.Shown([&] { Controls.cmdMarkScene->click(); });
  Window.Shown([&] {
    Controls.rdoScene->setChecked(true);
    Controls.spnSeconds->setValue(1);
  });
  for (auto _ : State)
    Window.Corrupt();
}

} // namespace

BENCHMARK(InProcess600Frames)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ChangeToPicture600Frames)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ChangeToPictureFromScene60Frames)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv)
{
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QStandardPaths::setTestModeEnabled(true);
  QApplication Application(argc, argv);
  // The Preview's settings of these runs apart from a real user's.
  const QTemporaryDir Settings;
  for (const QSettings::Format Format : {QSettings::NativeFormat, QSettings::IniFormat})
    QSettings::setPath(Format, QSettings::UserScope, Settings.path());
  return RunBenchmarksWithRatios(
      argc, argv,
      {
          {TRatioKind::TimeTaken, "ChangeToPicture600Frames", "InProcess600Frames", 1.5, false},
          {TRatioKind::TimeTaken, "ChangeToPictureFromScene60Frames", "ChangeToPicture600Frames", 0.25, false},
      });
}
