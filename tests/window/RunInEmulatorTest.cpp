// Tools > Run in Emulator and Emulator Settings, with a fake emulator: a script that records
// its process id, its arguments and the ROM it was given, then waits to be ended.

#include "EmulatorCommand.h"
#include "EmulatorLauncher.h"
#include "EmulatorSettingsDialog.h"
#include "QtText.h"
#include "WindowFixture.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <signal.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

// Each test starts with a 0x1000-byte test ROM and two shell scripts that stand in for emulators.
// The files the fake emulator writes sit beside it and are named after its own path.
class RunInEmulator : public WindowTest {
protected:
  void SetUp() override
  {
    WindowTest::SetUp();
    // The ROM has to exist before any test opens it. Its 0x1000 test bytes are what Seen() is
    // compared against after an unmodified run.
    WriteBytes(ROM, TestROM(0x1000));
    // The fake writes each argument on its own line to "<script>.arguments". The empty loop leaves
    // the last argument in ROM, and that file is copied to "<script>.seen". The shell's pid is
    // appended to "<script>.ids". Exec then turns the same process into sleep, so the recorded pid
    // stays alive until someone ends it.
    WriteScript(Emulator, "printf '%s\\n' \"$@\" > \"$0.arguments\"\n"
                          "for ROM; do :; done\n"
                          "cp -- \"$ROM\" \"$0.seen\"\n"
                          "echo $$ >> \"$0.ids\"\n"
                          "exec sleep 30\n");
    // The script writes one line to standard error and exits at once with status 3. The failure
    // test expects both the status and that line in its message.
    WriteScript(Failing, "echo 'fake: unknown option --bogus' >&2\nexit 3\n");
  }

  // The ofstream temporary is flushed and closed at the end of the full statement, before chmod
  // runs. Mode 0755 then lets the shebang script be started directly by its path.
  static void WriteScript(const std::string& Path, const std::string& Body)
  {
    std::ofstream(Path) << "#!/bin/sh\n" << Body;
    ::chmod(Path.c_str(), 0755);
  }

  // The command that runs Program with Arguments, Program quoted as Emulator Settings offers it.
  static QString Command(const std::string& Program, const QString& Arguments)
  {
    // Quoting is needed because "fake emulator" holds a space. Unquoted, the command would split
    // the path into two words.
    return FromCore(QuoteWord(Program)) + u' ' + Arguments;
  }

  // Takes Command in Emulator Settings.
  void Choose(const QString& Command, bool RunAfterEveryCorruption = false)
  {
    // The choice must be queued before the trigger. With an empty queue, the scripted settings
    // dialog returns nullopt, which counts as a cancel.
    Dialogs->EmulatorChoices.push_back(TEmulatorSettings{Command, RunAfterEveryCorruption});
    Ui().actEmulatorSettings->trigger();
  }

  // Returns the pids in the order the fake started. Before the first start the file is missing,
  // the stream fails, and the list comes back empty.
  std::vector<pid_t> Started() const
  {
    std::vector<pid_t> Ids;
    std::ifstream Lines(Emulator + ".ids");
    for (pid_t Id; Lines >> Id;)
      Ids.push_back(Id);
    return Ids;
  }

  std::string Arguments() const { return ReadText(Emulator + ".arguments"); }
  TBytes Seen() const { return ReadBytes(Emulator + ".seen"); }
  // Whether a process of that id is there, also one ended but not yet reaped.
  static bool Exists(pid_t Id) { return ::kill(Id, 0) == 0; }

  std::string ROM = Folder / "game.nes";
  // The space in this name exercises the quoting done in Command.
  std::string Emulator = Folder / "fake emulator";
  std::string Failing = Folder / "failing emulator";
};

TEST_F(RunInEmulator, TheFirstRunAsksForTheCommandAndEachRunEndsTheOneBefore)
{
  OpenROM(ROM);
  // No command is saved yet, so this run opens the settings dialog first. The queued choice
  // answers it.
  Dialogs->EmulatorChoices.push_back(TEmulatorSettings{Command(Emulator, "--fullscreen %f"), false});
  Ui().actRunInEmulator->trigger();
  // The start is awaited by polling while Qt events are processed. The ids file appears only once
  // the script's shell has begun.
  ASSERT_TRUE(QTest::qWaitFor([&] { return Started().size() == 1; }));
  // %f becomes the ROM path as one whole argument, so "--fullscreen %f" gives exactly two lines.
  EXPECT_EQ(Arguments(), "--fullscreen\n" + ROM + "\n");
  EXPECT_EQ(Seen(), TestROM(0x1000));
  EXPECT_EQ(ReadEmulatorSettings().Command, Command(Emulator, "--fullscreen %f")) << "kept for the next run";
  const pid_t First = Started()[0];
  // Because the script execs sleep rather than forking, the launcher's process id equals the $$
  // the script recorded.
  EXPECT_EQ(Window->EmulatorLauncher().InstanceId(), First);

  Ui().actRunInEmulator->trigger(); // no question now: the command is known
  ASSERT_TRUE(QTest::qWaitFor([&] { return Started().size() == 2; }));
  const pid_t Second = Started()[1];
  // This is checked right after the second pid was recorded. Exists also counts processes that
  // ended but were not reaped, so the first must already be fully gone.
  EXPECT_FALSE(Exists(First)) << "ended, and gone before the next one started";
  EXPECT_TRUE(Exists(Second));
  EXPECT_EQ(Window->EmulatorLauncher().InstanceId(), Second);

  // Closing the window asks one question, answered No here.
  Dialogs->Answers = {TConfirmAnswer::No};
  Window->close();
  // Destroying the window takes its launcher with it, and the launcher must end the second
  // instance.
  Window.reset();
  EXPECT_FALSE(Exists(Second)) << "Tavrox ends the instance it started";
}

TEST_F(RunInEmulator, AfterEveryCorruptionItGetsTheSavedROMOrWithoutAutosaveACopyRemovedAtTheEnd)
{
  OpenROM(ROM);
  // With "after every corruption" on, each Corrupt starts the fake by itself, without triggering
  // Run in Emulator.
  Choose(Command(Emulator, "%f"), true);
  Corrupt("10", "1F", 0);
  ASSERT_TRUE(QTest::qWaitFor([&] { return Started().size() == 1; }));
  EXPECT_EQ(Arguments(), ROM + "\n");
  EXPECT_EQ(Seen(), Window->ROMSession().Image()) << "autosaved before the emulator started";

  Ui().mnuAutoSave->setChecked(false);
  Corrupt("20", "2F", 0);
  ASSERT_TRUE(QTest::qWaitFor([&] { return Started().size() == 2; }));
  // The single argument is followed by one newline. Dropping the last character leaves the copy's
  // path.
  const std::string Copy = Arguments().substr(0, Arguments().size() - 1);
  EXPECT_NE(Copy, ROM);
  EXPECT_EQ(fs::path(Copy).filename(), "game.nes");
  EXPECT_EQ(Seen(), Window->ROMSession().Image());
  // Without autosave, the ROM file still holds the earlier save, which no longer matches the
  // image.
  EXPECT_NE(ReadBytes(ROM), Window->ROMSession().Image()) << "the unsaved ROM file is no emulator's";
  // Undo changes the image too, so it also restarts the fake, this time with the undone image.
  Ui().actUndo->trigger();
  ASSERT_TRUE(QTest::qWaitFor([&] { return Started().size() == 3; }));
  EXPECT_EQ(Seen(), Window->ROMSession().Image());

  // This close asks twice, so two No answers are queued.
  Dialogs->Answers = {TConfirmAnswer::No, TConfirmAnswer::No};
  Window->close();
  Window.reset();
  EXPECT_FALSE(fs::exists(fs::path(Copy).parent_path())) << "the copy's folder goes when Tavrox ends";
}

TEST_F(RunInEmulator, AnEmulatorThatCannotStartOrEndsAtOnceIsToldWithWhatItWrote)
{
  OpenROM(ROM);
  // Two failures are covered: a script that writes to stderr and exits with status 3, and a path
  // that does not exist. For the second, the text after the colon comes from the system and is not
  // checked.
  const std::pair<QString, QString> Cases[] = {
      {Command(Failing, "%f"), "The emulator ended at once with exit status 3. It wrote:\n\nfake: unknown option --bogus"},
      {"/nonexistent/emulator %f", "The emulator \"/nonexistent/emulator\" could not be started: "},
  };
  for (const auto& [Failure, Message] : Cases) {
    // Cleared each round, so the wait below sees only this run's message.
    Dialogs->Messages.clear();
    // Choose replaces the saved command, so the second case does not reuse the first case's
    // command.
    Choose(Failure);
    Ui().actRunInEmulator->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Dialogs->Messages.isEmpty(); }));
    EXPECT_EQ(Dialogs->Messages.size(), 1);
    EXPECT_TRUE(Dialogs->Messages[0].startsWith(Message)) << Dialogs->Messages[0].toStdString();
    // An instance id of 0 means no running instance is kept after either failure.
    EXPECT_EQ(Window->EmulatorLauncher().InstanceId(), 0);
  }
}

TEST_F(RunInEmulator, ACommandWithoutTheROMIsRefused)
{
  const QString Refusal =
      "The emulator command does not say where the ROM goes: put %f where its path goes, for example: fceux %f";
  OpenROM(ROM);
  // The command has no %f, so it is refused when applied from the settings action. The refusal
  // goes through ShowError with a full stop added.
  Choose("fceux --fullscreen");
  EXPECT_EQ(Dialogs->Errors, QStringList{Refusal + '.'});
  EXPECT_EQ(Window->EmulatorLauncher().Settings().Command, "") << "the settings stay as they were";
  // With no command saved, Run in Emulator opens the dialog. "fceux" also lacks %f, so this gives
  // a second error and still no instance.
  Dialogs->EmulatorChoices.push_back(TEmulatorSettings{"fceux", false});
  Ui().actRunInEmulator->trigger();
  EXPECT_EQ(Dialogs->Errors.size(), 2);
  EXPECT_EQ(Window->EmulatorLauncher().InstanceId(), 0);

  // The dialog itself takes no such command, and says why as it is typed.
  TEmulatorSettingsDialog Dialog(Window.get(), {"", true}, {{"FCEUX", "/usr/games/fceux %f"}});
  QComboBox* const Installed = Dialog.findChild<QComboBox*>();
  ASSERT_TRUE(Installed);
  // setCurrentIndex alone does not emit activated, so the signal is emitted by hand, as a user's
  // pick would emit it. That signal is what fills the command field.
  Installed->setCurrentIndex(1);
  emit Installed->activated(1);
  EXPECT_EQ(Dialog.CommandField().text(), "/usr/games/fceux %f");
  EXPECT_TRUE(Dialog.OKButton().isEnabled());
  // Every edit is checked at once. OK is disabled and the label shows the refusal without its full
  // stop.
  Dialog.CommandField().setText("fceux");
  EXPECT_FALSE(Dialog.OKButton().isEnabled());
  EXPECT_EQ(Dialog.Refusal().text(), Refusal);
  // The quote is character 7 when counting from 1: "fceux" takes five characters, the space the
  // sixth, and the quote the seventh.
  Dialog.CommandField().setText("fceux 'my %f");
  EXPECT_EQ(Dialog.Refusal().text(), "Emulator command, character 7: the quote ' is not closed");
  Dialog.CommandField().setText("fceux %f");
  EXPECT_TRUE(Dialog.OKButton().isEnabled());
  // The run-after-every-corruption flag passed in as true survives all the edits.
  EXPECT_EQ(Dialog.Settings(), (TEmulatorSettings{"fceux %f", true}));
  // Every label with an access key, marked by '&', needs a buddy so that the key moves focus to
  // its field.
  for (const QLabel* Label : Dialog.findChildren<QLabel*>())
    if (Label->text().contains('&')) {
      EXPECT_TRUE(Label->buddy()) << Label->text().toStdString() << ": its access key leads to its field";
    }
}
