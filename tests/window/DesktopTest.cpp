// New ways to start the commands: files named on the command line, files dropped on the
// window, and what ROM Information and the status bar tell about a ROM and its log.

#include "WindowFixture.h"

#include "CommandLine.h"
#include "DroppedFiles.h"

#include <QLabel>
#include <QMimeData>
#include <QStatusBar>

class Desktop : public WindowTest {
protected:
  void SetUp() override
  {
    WindowTest::SetUp();
    WriteBytes(ROM, TestROM(0x1000));
    WriteBytes(Log, TestLog({{0x10, 0x1F}, {0x30, 0x3F}}));
    // Records this fixture's backup on the Backups list, as tests opening other ROMs do for
    // theirs.
    Backups.push_back(BackupBesideProgram("game.bak"));
  }

  // Drags the files onto the window and drops them there, as a file manager does.
  void Drop(const QList<QUrl>& Urls)
  {
    QMimeData Data;
    Data.setUrls(Urls);
    QDragEnterEvent Enter(QPoint(50, 50), Qt::CopyAction, &Data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(Window.get(), &Enter);
    // The drop is sent only after the window accepts the drag, as in a real drag; the assertion
    // leaves Drop if it does not.
    ASSERT_TRUE(Enter.isAccepted());
    QDropEvent Dropped(QPointF(50, 50), Qt::CopyAction, &Data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(Window.get(), &Dropped);
  }
  static QUrl File(const std::string& Path) { return QUrl::fromLocalFile(QString::fromStdString(Path)); }

  std::string ROM = Folder / "game.nes";
  std::string Log = Folder / "game.cdl";
};

TEST(CommandLine, TakesARomAndALogAndAnswersHelpVersionAndMistakes)
{
  // ReadCommandLine returns either the files to open or an exit status; std::get throws if the
  // other one is held.
  const auto Files = [](const std::vector<std::string>& Arguments) {
    return std::get<TStartFiles>(ReadCommandLine(Arguments));
  };
  EXPECT_FALSE(Files({"tavrox"}).ROM);
  EXPECT_EQ(Files({"tavrox", "/roms/game.nes"}).ROM, "/roms/game.nes");
  // "-platform offscreen" is skipped, and relative names become full paths from the current
  // folder.
  const TStartFiles Both = Files({"tavrox", "-platform", "offscreen", "game.nes", "game.cdl"});
  EXPECT_EQ(Both.ROM, QDir::current().absoluteFilePath("game.nes").toStdString()) << "made a full path";
  EXPECT_EQ(Both.Log, QDir::current().absoluteFilePath("game.cdl").toStdString());
  // A name that is not UTF-8 keeps its bytes, as on the command line of tavrox-cli.
  EXPECT_EQ(Files({"tavrox", "/roms/g\xE4me.nes"}).ROM, "/roms/g\xE4me.nes");

  const struct {
    std::vector<std::string> Arguments;
    int ExitStatus;
  } Answered[] = {
      {{"tavrox", "--help"}, 0}, {{"tavrox", "--version"}, 0}, {{"tavrox", "--bogus"}, 2}, {{"tavrox", "a", "b", "c"}, 2},
  };
  for (const auto& Case : Answered)
    EXPECT_EQ(std::get<int>(ReadCommandLine(Case.Arguments)), Case.ExitStatus) << ::testing::PrintToString(Case.Arguments);
}

TEST_F(Desktop, FilesFromTheCommandLineOpenAsTheirCommandsDo)
{
  Window->OpenFiles(ROM, Log);
  EXPECT_EQ(Window->windowTitle(), "Tavrox v0.1.1 - game.nes");
  EXPECT_EQ(ReadBytes(BackupBesideProgram("game.bak")), TestROM(0x1000));
  EXPECT_EQ(Window->StatusPanel().text(), "Available Ranges: 2");
  EXPECT_TRUE(Dialogs->Errors.isEmpty());
}

TEST_F(Desktop, AMissingFileFromTheCommandLineIsReportedAndTheWindowGoesOn)
{
  const std::string Missing = Folder / "missing.nes";
  // The ROM is missing, so the log is not opened either.
  Window->OpenFiles(Missing, Log);
  EXPECT_EQ(Dialogs->Errors, QStringList{QString::fromStdString("Cannot open file \"" + Missing +
                                                                "\". No such file or directory.")});
  EXPECT_EQ(Window->StatusPanel().text(), "") << "the log waits for a ROM";
  Window->OpenFiles(ROM, Folder / "missing.cdl");
  EXPECT_TRUE(Window->ROMSession().IsOpen());
  // The second error is for the missing log, while the ROM opens.
  EXPECT_EQ(Dialogs->Errors.size(), 2);
}

TEST_F(Desktop, DroppedFilesOpenAsROMAndLog)
{
  Drop({File(Log)});
  // A log dropped alone only asks for its ROM.
  EXPECT_EQ(Dialogs->Messages, QStringList{"A code/data log lists ranges of a ROM: open the ROM first."});
  // Order in the drop does not matter: the .cdl is taken as the log and the other file as the ROM.
  Drop({File(Log), File(ROM)});
  EXPECT_TRUE(Window->ROMSession().IsOpen());
  EXPECT_EQ(Window->StatusPanel().text(), "Available Ranges: 2");
  // A log dropped on an open ROM replaces the listed ranges.
  WriteBytes(Log, TestLog({{0x10, 0x1F}}));
  Drop({File(Log)});
  EXPECT_EQ(Window->StatusPanel().text(), "Available Ranges: 1");

  // A name that is not UTF-8 opens by its bytes, as file managers send them.
  const std::string Latin1 = Folder / "g\xE4me.nes";
  WriteBytes(Latin1, TestROM(0x1000));
  Backups.push_back(BackupBesideProgram("g\xE4me.bak"));
  // No answers the restore question for game.nes, which is still open.
  Dialogs->Answers = {TConfirmAnswer::No};
  // The percent-escaped byte must become the same single byte in the path, so the file opened is
  // Latin1.
  Drop({QUrl(QString::fromStdString("file://" + (Folder / "g%E4me.nes")))});
  EXPECT_TRUE(Dialogs->Errors.isEmpty()) << Dialogs->Errors.join(' ').toStdString();
  EXPECT_EQ(Window->ROMSession().ROMPath(), Latin1);
}

TEST_F(Desktop, DropsOfAnythingElseAreRefusedAndOpenNothing)
{
  const std::string Other = Folder / "other.nes";
  WriteBytes(Other, TestROM(0x100));
  const QString WhatToDrop = "Drop one ROM, one code/data log (.cdl), or a ROM and its log together.";
  const struct {
    QList<QUrl> Urls;
    QString Message;
  } Cases[] = {
      {{File(ROM), File(Other)}, WhatToDrop},
      {{File(Folder.Path().string())}, QString::fromStdString("\"" + Folder.Path().string() + "\" is a folder. ") + WhatToDrop},
      {{QUrl("https://example.org/game.nes")}, "\"https://example.org/game.nes\" is not a file on this computer. " + WhatToDrop},
      {{}, WhatToDrop},
  };
  for (const auto& Case : Cases) {
    Dialogs->Messages.clear();
    Drop(Case.Urls);
    EXPECT_EQ(Dialogs->Messages, QStringList{Case.Message});
  }
  // No refused drop opens a ROM or raises an error; each case is told by a message.
  EXPECT_FALSE(Window->ROMSession().IsOpen());
  EXPECT_TRUE(Dialogs->Errors.isEmpty());
}

TEST_F(Desktop, AROMDroppedOnAnOpenOneAsksAboutTheOpenOneFirst)
{
  Drop({File(ROM)});
  Corrupt("10", "1F", 0);
  const std::string Other = Folder / "other.nes";
  WriteBytes(Other, TestROM(0x100));
  Backups.push_back(BackupBesideProgram("other.bak"));
  Dialogs->Answers = {TConfirmAnswer::Yes};
  // A dropped ROM switches as OpenROM does, so Yes restores game.nes before the other opens.
  Drop({File(Other)});
  EXPECT_EQ(Dialogs->Questions, QStringList{"Do you wish to restore the backup?"});
  EXPECT_EQ(ReadBytes(ROM), TestROM(0x1000));
  EXPECT_EQ(Window->ROMSession().ROMPath(), Other);
}

TEST_F(Desktop, ROMInformationTellsTheHeaderAndTheLastLog)
{
  // A five-letter tag and four zero bytes come before the log flags.
  TBytes CDLv2 = {'C', 'D', 'L', 'v', '2', 0, 0, 0, 0};
  const TBytes Flags = TestLog({{0x10, 0x1F}});
  CDLv2.insert(CDLv2.end(), Flags.begin(), Flags.end());
  WriteBytes(Log, CDLv2);
  // ROM Information stays disabled until a ROM is open.
  EXPECT_FALSE(Ui().mnuROMInformation->isEnabled());
  OpenROM(ROM);
  OpenCDL(Log);
  EXPECT_EQ(Window->StatusPanel().text(), "Available Ranges: 1") << "the count's text stays as it was";
  // The notes are never cut off without a way to read them whole.
  const QLabel* const Notes = Window->findChild<QLabel*>("NotesPanel");
  const QString Full = "CDLv2 header skipped; made for another ROM (CRC-32 differs)";
  EXPECT_EQ(Notes->toolTip(), Full);
  EXPECT_EQ(Notes->accessibleDescription(), Full);
  // The label shows the full text, or a prefix of it ending in an ellipsis.
  EXPECT_TRUE(Notes->text() == Full || (Notes->text().endsWith(u'…') && Full.startsWith(Notes->text().chopped(1))))
      << Notes->text().toStdString();
  EXPECT_GT(Notes->text().size(), 20) << "half the status bar";
  EXPECT_TRUE(Dialogs->Messages.isEmpty()) << "notes are told without a box";

  Ui().mnuROMInformation->trigger();
  EXPECT_EQ(Dialogs->FactsTitle, "ROM Information");
  const QList<QPair<QString, QString>> Expected = {
      {"File", "game.nes"}, {"Size", "4096 bytes (4 KiB)"}, {"Format", "iNES"}, {"Mapper", "0"}, {"Trainer", "no"},
      {"Log layout", "CDLv2"}, {"Log matches the ROM", "no"}};
  for (const auto& Fact : Expected)
    EXPECT_TRUE(Dialogs->Facts.contains(Fact)) << Fact.first.toStdString() << ": " << Fact.second.toStdString();

  // A ROM opened as a log is listed as before, and said to be one.
  OpenCDL(ROM);
  EXPECT_EQ(Notes->toolTip(), "This file is an iNES ROM, not a code/data log.");
  EXPECT_TRUE(Dialogs->Errors.isEmpty());
}

TEST_F(Desktop, ALogWithoutROMBytesIsRefusedAndTheListStays)
{
  OpenROM(ROM);
  OpenCDL(Log);
  // A 14-byte header padded to 64 bytes of 0x02; the log is refused and the two earlier ranges
  // stay listed.
  TBytes BizHawk = {0x0D, 'B', 'I', 'Z', 'H', 'A', 'W', 'K', '-', 'C', 'D', 'L', '-', '2'};
  BizHawk.resize(64, 0x02);
  const std::string Other = Folder / "bizhawk.cdl";
  WriteBytes(Other, BizHawk);
  OpenCDL(Other);
  ASSERT_EQ(Dialogs->Errors.size(), 1);
  EXPECT_TRUE(Dialogs->Errors[0].contains("BIZHAWK-CDL-")) << Dialogs->Errors[0].toStdString();
  EXPECT_EQ(Window->StatusPanel().text(), "Available Ranges: 2");
  EXPECT_EQ(Ui().lvwCDLOffsets->model()->rowCount(), 2);
}
