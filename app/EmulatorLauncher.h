#pragma once

#include "EmulatorSettings.h"
#include "SessionEvents.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QTemporaryDir>

#include <memory>
#include <optional>
#include <string>
#include <vector>

class QProcess;
class TDialogs;
class TROMSession;
class TSessionSignals;

// Tools > Run in Emulator: the player's own emulator, started with the open ROM as it is now.
// Running it again first ends the instance Tavrox started (the reload loop): politely
// (SIGTERM), then firmly (SIGKILL) when it has not ended after two seconds, without the
// window waiting; the new instance starts once the old one has gone, so that the two never
// fight over a file or a device. With "Run after every corruption", a corruption, Undo, Redo
// or switch runs it once the command's handler is over, so that an autosaved ROM is on disk.
//
// The emulator gets the ROM file when it holds the image, else a copy of the image in a
// temporary folder of Tavrox's own, never a ROM file that lacks the changes. When Tavrox ends,
// it ends its instance as Run does (an emulator left running would show a ROM Tavrox no longer
// follows, and its copy is removed with the folder), waiting the two seconds at most.
class TEmulatorLauncher : public QObject {
  Q_OBJECT

public:
  TEmulatorLauncher(const TROMSession& Session, const TSessionSignals& Signals, TDialogs& Dialogs,
                    QObject* Parent = nullptr);
  ~TEmulatorLauncher() override;

  const TEmulatorSettings& Settings() const { return Current; }
  // Keeps new settings between runs; a command that cannot run is refused (TError), and the
  // settings stay as they were.
  void ChangeSettings(const TEmulatorSettings& Settings);

  // Runs the emulator with the open ROM as it is now. A command that cannot run is refused
  // (TError); one that cannot be started, or that ends at once with an error, is told with
  // what it wrote.
  void Run();
  // The process id of the instance running now, or 0.
  qint64 InstanceId() const;

private:
  void StartPending();
  void End(QProcess* Instance);
  void Ended(QProcess* Instance, int ExitCode, bool Crashed);
  void FailedToStart(QProcess* Instance);
  void RunWhenCommandIsOver();
  // The ROM to give the emulator: the file, or a copy of the image.
  std::string ROMToRun();

  const TROMSession& Session;
  TDialogs& Dialogs;
  TEmulatorSettings Current;
  std::vector<std::string> Pending; // the program and arguments to start next
  QProcess* Instance = nullptr;     // the one started last, while it runs
  QProcess* Ending = nullptr;       // the one ended for it, until it is gone
  QElapsedTimer SinceStart;
  QByteArray Output; // the last of what the instance wrote
  bool RunQueued = false;
  std::optional<QTemporaryDir> Copies;
};
