/*
 * Runs the player's emulator on the open ROM, with at most one instance running and one being
 * ended at a time. Run builds the command into Pending; a running instance is moved to Ending and
 * terminated, and Pending starts only when Ended sees it gone, or at once if nothing is ending.
 * The current instance's output is read all the time and kept in a bounded buffer, so that an
 * early failure can be told with what it wrote. Image changes from the session queue one deferred
 * run, put off again while a modal dialog is open.
 */
#include "EmulatorLauncher.h"

#include "Dialogs.h"
#include "EmulatorCommand.h"
#include "ErrorGuard.h"
#include "Errors.h"
#include "FileNames.h"
#include "QtText.h"
#include "ROMSession.h"
#include "SessionSignals.h"
#include "WholeFile.h"

#include <QApplication>
#include <QDir>
#include <QProcess>
#include <QTimer>

namespace {

constexpr int EndGraceMilliseconds = 2000;  // from SIGTERM to SIGKILL
constexpr qint64 AtOnceMilliseconds = 2000; // an end with an error this soon after the start is told
constexpr qsizetype OutputKept = 4000;      // the last characters of what an emulator wrote
// How long to wait before looking again for a modal dialog.
constexpr int ModalRetryMilliseconds = 100;

// The changes after which "Run after every corruption" runs the emulator.
bool IsCorruption(TSessionChange Change)
{
  return Change == TSessionChange::Applied || Change == TSessionChange::Undone || Change == TSessionChange::Redone ||
         Change == TSessionChange::Switched;
}

} // namespace

TEmulatorLauncher::TEmulatorLauncher(const TROMSession& ROMSession, const TSessionSignals& Signals,
                                     TDialogs& WindowDialogs, QObject* Parent)
    : QObject(Parent), Session(ROMSession), Dialogs(WindowDialogs), Current(ReadEmulatorSettings())
{
  // RunQueued folds several changes that come before the timer fires into one run; a zero timeout
  // delays it until the current handler has returned.
  connect(&Signals, &TSessionSignals::ImageChanged, this, [this](TSessionChange Change) {
    if (!Current.RunAfterEveryCorruption || !IsCorruption(Change) || RunQueued)
      return;
    RunQueued = true;
    QTimer::singleShot(0, this, &TEmulatorLauncher::RunWhenCommandIsOver);
  });
}

TEmulatorLauncher::~TEmulatorLauncher()
{
  // Each process is disconnected first, so that none of its signals calls back into the launcher
  // while it is destroyed; both are terminated before either is waited for, so their grace periods
  // run side by side.
  const std::initializer_list<QProcess*> Running = {Instance, Ending};
  for (QProcess* Process : Running)
    if (Process) {
      Process->disconnect(this);
      Process->terminate();
    }
  for (QProcess* Process : Running)
    if (Process && !Process->waitForFinished(EndGraceMilliseconds)) {
      Process->kill();
      Process->waitForFinished();
    }
}

// The split is made only for its TError on a command that cannot run; the settings are written and
// kept only after it has passed, so a refused command changes nothing.
void TEmulatorLauncher::ChangeSettings(const TEmulatorSettings& Settings)
{
  SplitEmulatorCommand(ToCore(Settings.Command));
  WriteEmulatorSettings(Settings);
  Current = Settings;
}

qint64 TEmulatorLauncher::InstanceId() const
{
  return Instance ? Instance->processId() : 0;
}

// RunQueued is cleared only when the run happens, so no second run is queued while this one waits;
// the option is read again because it may have been turned off in the meantime.
void TEmulatorLauncher::RunWhenCommandIsOver()
{
  // The command that made the change may still show its message, whose dialog handles
  // events: the command saves the ROM after it.
  if (QApplication::activeModalWidget()) {
    QTimer::singleShot(ModalRetryMilliseconds, this, &TEmulatorLauncher::RunWhenCommandIsOver);
    return;
  }
  RunQueued = false;
  if (Session.IsOpen() && Current.RunAfterEveryCorruption)
    RunGuarded(Dialogs, [this] { Run(); });
}

// The copy is written into one temporary folder made on first need and kept for later runs, under
// the ROM's own file name: /roms/game.nes is copied to game.nes in that folder.
std::string TEmulatorLauncher::ROMToRun()
{
  if (!Session.DiffersFromFile())
    return Session.ROMPath();
  if (!Copies || !Copies->isValid())
    Copies.emplace(QDir::tempPath() + QStringLiteral("/tavrox-XXXXXX"));
  if (!Copies->isValid())
    throw TError("Cannot make a folder for the emulator's copy of the ROM. " + ToCore(Copies->errorString()));
  const std::string Copy = JoinPath(ToCore(Copies->path()), ExtractFileName(Session.ROMPath()));
  WriteWholeFile(Copy, Session.Image(), TReplacedFile::OwnFile);
  return Copy;
}

void TEmulatorLauncher::Run()
{
  // Pending is set first: if an instance is still ending, this only replaces what will start after
  // it, so two quick Runs start only the second command, once the old instance has gone.
  Pending = EmulatorArguments(ToCore(Current.Command), ROMToRun());
  if (Instance)
    End(Instance); // the new one starts once it has gone
  if (!Ending)
    StartPending();
}

void TEmulatorLauncher::StartPending()
{
  // Parented to the launcher; stdin reads from the null device and stderr joins stdout, so one
  // buffer holds everything it writes.
  auto* const Process = new QProcess(this);
  Process->setProcessChannelMode(QProcess::MergedChannels);
  Process->setStandardInputFile(QProcess::nullDevice());
  Process->setProgram(FromCore(Pending.front()));
  QStringList Arguments;
  for (auto Argument = Pending.begin() + 1; Argument != Pending.end(); ++Argument)
    Arguments << FromCore(*Argument);
  Process->setArguments(Arguments);
  Pending.clear();
  // Read all the time, so that an emulator that writes a lot never waits on a full pipe.
  connect(Process, &QProcess::readyReadStandardOutput, this, [this, Process] {
    const QByteArray Read = Process->readAllStandardOutput();
    if (Process == Instance)
      Output = (Output + Read).right(OutputKept);
  });
  connect(Process, &QProcess::finished, this, [this, Process](int ExitCode, QProcess::ExitStatus Status) {
    Ended(Process, ExitCode, Status == QProcess::CrashExit);
  });
  // Only a failed start is handled here; an instance that ends is handled through finished.
  connect(Process, &QProcess::errorOccurred, this, [this, Process](QProcess::ProcessError Error) {
    if (Error == QProcess::FailedToStart)
      FailedToStart(Process);
  });
  // Each instance starts with an empty output buffer and its own clock.
  Instance = Process;
  Output.clear();
  SinceStart.start();
  Process->start();
}

void TEmulatorLauncher::End(QProcess* Process)
{
  Instance = nullptr;
  Ending = Process;
  Process->terminate();
  // The timer has the process as its context, so if the process is deleted within the grace period
  // SIGKILL is never sent.
  QTimer::singleShot(EndGraceMilliseconds, Process, [Process] { Process->kill(); });
}

void TEmulatorLauncher::Ended(QProcess* Process, int ExitCode, bool Crashed)
{
  // Deleted later, because this runs inside the process's own signal.
  Process->deleteLater();
  if (Process == Ending) {
    Ending = nullptr;
    if (!Pending.empty())
      StartPending();
    return;
  }
  if (Process != Instance)
    return;
  Instance = nullptr;
  // Only an end within AtOnceMilliseconds that is a crash or a nonzero exit is told: exit status 1
  // after 500 ms shows a message, while status 0 after 500 ms or a crash after 3 s shows none.
  if (SinceStart.elapsed() >= AtOnceMilliseconds || (!Crashed && ExitCode == 0))
    return;
  // Output left unread when the process ended is added before the last OutputKept bytes are shown.
  const QString Written = QString::fromLocal8Bit((Output + Process->readAllStandardOutput()).right(OutputKept)).trimmed();
  QString Message = Crashed ? QStringLiteral("The emulator ended at once: it crashed.")
                            : QStringLiteral("The emulator ended at once with exit status %1.").arg(ExitCode);
  Message += Written.isEmpty() ? QStringLiteral(" It wrote nothing.") : QStringLiteral(" It wrote:\n\n") + Written;
  Dialogs.ShowMessage(Message);
}

void TEmulatorLauncher::FailedToStart(QProcess* Process)
{
  Process->deleteLater();
  if (Process == Instance)
    Instance = nullptr;
  Dialogs.ShowMessage(QStringLiteral("The emulator \"%1\" could not be started: %2.").arg(Process->program(), Process->errorString()));
}
