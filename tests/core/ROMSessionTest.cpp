// The session of an open ROM on disk: its backup is claimed and never overwritten, its crash
// journal always holds its history, and a session left unfinished can be resumed.

#include "CRC32.h"
#include "Errors.h"
#include "FileNames.h"
#include "JournalHistory.h"
#include "ROMOpening.h"
#include "ROMSession.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include "safety/TemporaryFiles.h"

#include <csignal>
#include <filesystem>
#include <sys/resource.h>
#include <sys/wait.h>

namespace fs = std::filesystem;

namespace {

// Index * 13 + Seed makes contents of one size that differ by seed. Seeds 1 and 2 differ at every
// byte, which lets the tests tell a foreign backup or ROM from Clean.
TBytes Pattern(std::size_t Size, std::uint8_t Seed)
{
  TBytes Bytes(Size);
  for (std::size_t Index = 0; Index < Size; ++Index)
    Bytes[Index] = static_cast<std::uint8_t>(Index * 13 + Seed);
  return Bytes;
}

} // namespace

// Fixture: every test gets a fresh temporary folder with game.nes holding Clean, 1024 bytes, and
// the backup path game.bak beside it. Folder must stay declared before ROM and Backup, because
// members are initialised in declaration order and both paths are built from it.
class ROMSession : public testing::Test {
protected:
  void SetUp() override { WriteBytes(ROM, Clean); }

  TTempFolder Folder;
  const TBytes Clean = Pattern(0x400, 1);
  std::string ROM = Folder / "game.nes";
  std::string Backup = Folder / "game.bak";
};

TEST_F(ROMSession, TheJournalHoldsTheWholeHistoryAfterEveryChange)
{
  TROMSession Session;
  // Open returns whether a backup could be made, as the test with a folder in the backup's place
  // shows.
  ASSERT_TRUE(Session.Open(TROMOpening(ROM, Backup)));
  // The changes cover applying, switching a step off, undo, redo, applying two steps at once, and
  // Restore, in that order.
  const std::function<void()> Changes[] = {
      [&] { Session.Apply({.First = 0x10, .Last = 0x80, .Seed = 3, .Mode = TCorruptionMode::Random}); },
      [&] { Session.Apply({.First = 0x40, .Last = 0x1FF, .Stride = 3, .Mode = TCorruptionMode::Increase, .Value = 9}); },
      [&] { Session.SetStepOn(0, false); },
      [&] { Session.Undo(); },
      [&] { Session.Redo(); },
      [&] { Session.Undo(); },
      [&] { Session.ApplyAll(std::vector<TCorruptionStep>(2, {.First = 0x300, .Last = 0x3FF, .Mode = TCorruptionMode::Decrease, .Value = 1})); },
      [&] { Session.Undo(); },
      [&] { Session.Restore(); },
  };
  // After every single change, the journal read back from disk must agree with the live session in
  // image, position, step count and each step's on or off state.
  for (const auto& Change : Changes) {
    Change();
    const std::optional<TCorruptionHistory> Journal = JournalHistory(Backup);
    ASSERT_TRUE(Journal);
    EXPECT_EQ(Journal->Image(), Session.Image());
    EXPECT_EQ(Journal->Position(), Session.History().Position());
    ASSERT_EQ(Journal->Count(), Session.History().Count());
    for (std::size_t Step = 0; Step < Journal->Count(); ++Step)
      EXPECT_EQ(Journal->IsOn(Step), Session.History().IsOn(Step));
    // The backup must still be the untouched Clean bytes, whatever the session has done.
    EXPECT_EQ(ReadBytes(Backup), Clean);
  }
  // The lock path is read while the session is open, so that its removal can be checked after
  // Close.
  const std::string Lock = Session.LockPath();
  EXPECT_TRUE(fs::exists(Lock));
  // Close without KeepBackup must remove the backup, the journal and the lock.
  Session.Close();
  EXPECT_FALSE(fs::exists(Backup));
  EXPECT_FALSE(fs::exists(JournalPathFor(Backup)));
  EXPECT_FALSE(fs::exists(Lock));
}

TEST_F(ROMSession, ASessionKeptOpenOrClosedWithItsBackupCanBeResumed)
{
  {
    TROMSession Session;
    Session.Open(TROMOpening(ROM, Backup));
    // Two steps, the second undone, then a save: the ROM holds only the first step, and the
    // history keeps both.
    Session.Apply({.First = 0x20, .Last = 0x2F, .Mode = TCorruptionMode::Replace, .Value = 0xAA});
    Session.Apply({.First = 0x30, .Last = 0x3F, .Mode = TCorruptionMode::Replace, .Value = 0xBB});
    Session.Undo();
    Session.Save();
    // Keeping the backup leaves the backup and the journal on disk, as a crash would.
    Session.Close(/*KeepBackup=*/true);
  }
  const TBytes Corrupted = ReadBytes(ROM);

  // Constructing the opening looks for a backup from an earlier session and reads its journal.
  TROMOpening Opening(ROM, Backup);
  ASSERT_TRUE(Opening.FoundBackup());
  ASSERT_TRUE(Opening.FoundBackup()->Session);
  EXPECT_EQ(Opening.FoundBackup()->Session->Steps, 2u);
  // The ROM on disk equals the state at the journal's position, so nothing would be lost by
  // resuming, and the default answer is yes.
  EXPECT_EQ(Opening.FoundBackup()->Session->Agreement, TJournalAgreement::ROMHoldsTheseChanges);
  EXPECT_TRUE(Opening.Question().YesByDefault);
  // TakeUpFoundBackup returns messages about what it kept aside. It returns none here because the
  // ROM's bytes are a state of the history.
  EXPECT_TRUE(Opening.TakeUpFoundBackup().empty()) << "nothing needed keeping aside";
  TROMSession Resumed;
  Resumed.Open(std::move(Opening));
  // The resumed history starts from the backup's Clean bytes and stands at the saved, corrupted
  // image.
  EXPECT_EQ(Resumed.History().Base(), Clean);
  EXPECT_EQ(Resumed.Image(), Corrupted);
  EXPECT_TRUE(Resumed.History().CanRedo()) << "the undone step comes back too";
  Resumed.Undo();
  Resumed.Save();
  // Undoing the one step in effect and saving writes Clean back.
  EXPECT_EQ(ReadBytes(ROM), Clean);
}

TEST_F(ROMSession, ASessionInUseIsRefusedByAnyNameAndAFoundBackupIsNeverOverwritten)
{
  TROMSession First;
  First.Open(TROMOpening(ROM, Backup));
  // The TROMOpening constructor itself throws while First holds the lock, before any session
  // opens.
  EXPECT_EQ(MessageOf<TSessionInUseError>([&] { TROMOpening(ROM, Backup); }),
            "\"game.nes\" is already open in another Tavrox window. Close it there first; nothing has been changed");
  // The lock belongs to the ROM file: another name of it has another backup, and is refused all the same.
  fs::create_hard_link(ROM, Folder / "hard.nes");
  fs::create_symlink(ROM, Folder / "soft.nes");
  // Each link name gets its own backup name, so only a lock tied to the file itself can refuse
  // them. The message then names the path the link resolves to.
  for (const char* Name : {"hard", "soft"})
    EXPECT_EQ(MessageOf<TSessionInUseError>(
                  [&] { TROMOpening(Folder / (std::string(Name) + ".nes"), Folder / (std::string(Name) + ".bak")); }),
              "\"" + std::string(Name) + ".nes\" is \"" + ROM +
                  "\", already open in another Tavrox window. Close it there first; nothing has been changed");
  // Saving gives the ROM a new file; the claim follows it.
  First.Apply({.First = 0, .Last = 1, .Mode = TCorruptionMode::Replace});
  // The save replaces game.nes with a new file, yet a name that resolves to it is still refused
  // while First is open.
  First.Save();
  EXPECT_THROW(TROMOpening(Folder / "soft.nes", Folder / "soft.bak"), TSessionInUseError);
  First.Close();

  // First's Close removed game.bak, so a different 1024-byte file put there is a found backup of
  // no session of this ROM.
  WriteBytes(Backup, Pattern(0x400, 2)); // somebody else's
  TROMSession Second;
  // Open is called without taking up the backup or keeping it aside first. The foreign backup is
  // then kept aside and a fresh backup of the ROM is made.
  Second.Open(TROMOpening(ROM, Backup)); // not dealt with: kept aside
  EXPECT_EQ(ReadBytes(Backup), ReadBytes(ROM));
  std::vector<std::string> Names = FileNamesIn(Folder.Path());
  // The test expects the first listed name to be the kept-aside file, which must hold the foreign
  // bytes.
  ASSERT_EQ(Names.size(), 6u) << "aside, backup, journal, the hard link, the ROM and the symbolic link";
  EXPECT_EQ(ReadBytes(Folder / Names[0]), Pattern(0x400, 2)) << Names[0];
}

TEST_F(ROMSession, AJournalLeftWithoutItsBackupIsGoneBeforeTheNewBackupIsMade)
{
  // The journal's base is seed 7, not Clean, and it has no backup beside it. Open must remove it
  // before making the new backup, so that the journal read back is this session's.
  WriteRecipeFile(JournalPathFor(Backup), MakeRecipe(Pattern(0x400, 7), {}));
  TROMSession Session;
  Session.Open(TROMOpening(ROM, Backup));
  ASSERT_TRUE(JournalHistory(Backup));
  EXPECT_EQ(JournalHistory(Backup)->Base(), Clean) << "the journal is this session's";
}

TEST_F(ROMSession, NoJournalIsKeptWhenNoBackupCouldBeMade)
{
  // With a directory in the backup's place, Open returns false. Apply still works, no journal is
  // written, and Close leaves the directory alone.
  fs::create_directory(Backup); // a folder where the backup should go
  TROMSession Session;
  EXPECT_FALSE(Session.Open(TROMOpening(ROM, Backup)));
  Session.Apply({.First = 0, .Last = 1, .Mode = TCorruptionMode::Replace});
  EXPECT_FALSE(fs::exists(JournalPathFor(Backup)));
  Session.Close();
  EXPECT_TRUE(fs::is_directory(Backup));
}

// --- what is found of an earlier session, and what becomes of it --------------------------

TEST_F(ROMSession, AFoundSessionSaysHowTheROMComparesAndDefaultsToWhatLosesNothing)
{
  // A session of two steps and an undo, left unfinished: ROM, backup and journal stay.
  const auto LeaveSession = [&] {
    // Leaves an unfinished session: two steps, the second undone, closed with the backup kept and
    // without saving.
    TROMSession Left;
    Left.Open(TROMOpening(ROM, Backup));
    Left.Apply({.First = 0x20, .Last = 0x2F, .Mode = TCorruptionMode::Replace, .Value = 0xAA});
    Left.Apply({.First = 0x30, .Last = 0x3F, .Mode = TCorruptionMode::Replace, .Value = 0xBB});
    Left.Undo();
    Left.Close(/*KeepBackup=*/true);
  };
  // First is the image with one step in effect, the history's position. Second also has the undone
  // second step, and Clean is the base.
  TBytes First = Clean;
  std::fill(First.begin() + 0x20, First.begin() + 0x30, 0xAA);
  TBytes Second = First;
  std::fill(Second.begin() + 0x30, Second.begin() + 0x40, 0xBB);
  struct TCase {
    const char* Name;
    TBytes ROMOnDisk;
    TJournalAgreement Agreement;
    const char* Phrase;
  };
  // Each case writes other bytes to the ROM after leaving the session. Bytes matching a state of
  // the history lose nothing, while bytes matching none, or of another size, are another case.
  const TCase Cases[] = {
      {"holds the last state", First, TJournalAgreement::ROMHoldsTheseChanges, "the ROM holds these changes already"},
      {"holds an earlier state", Second, TJournalAgreement::ROMHoldsFewerChanges, "the ROM holds fewer changes"},
      {"holds the base", Clean, TJournalAgreement::ROMHoldsFewerChanges, "the ROM holds fewer changes"},
      {"holds none", Pattern(0x400, 9), TJournalAgreement::ROMChangedSince, "the ROM was changed since"},
      {"another size", Pattern(0x200, 9), TJournalAgreement::OtherROM, "of another ROM named game.nes: " },
  };
  for (const TCase& Case : Cases) {
    // The ROM is reset to Clean and the session left again, so every case starts from the same
    // backup and journal.
    WriteBytes(ROM, Clean);
    LeaveSession();
    WriteBytes(ROM, Case.ROMOnDisk);
    TROMOpening Opening(ROM, Backup);
    ASSERT_TRUE(Opening.FoundBackup() && Opening.FoundBackup()->Session) << Case.Name;
    EXPECT_EQ(Opening.FoundBackup()->Session->Agreement, Case.Agreement) << Case.Name;
    const TFoundBackupQuestion Question = Opening.Question();
    EXPECT_NE(Question.Text.find(Case.Phrase), std::string::npos) << Question.Text;
    // The ROM's bytes are kept aside only when they match no state of the history. Then the
    // default answer is no.
    const bool KeepsAside = Case.Agreement == TJournalAgreement::ROMChangedSince ||
                            Case.Agreement == TJournalAgreement::OtherROM;
    EXPECT_EQ(Question.YesByDefault, !KeepsAside) << Case.Name;

    // Yes gives back the whole history; ROM bytes no state holds are kept aside first.
    const std::vector<std::string> Told = Opening.TakeUpFoundBackup();
    ASSERT_EQ(Told.size(), KeepsAside ? 1u : 0u) << Case.Name;
    if (KeepsAside) {
      const std::string Prefix = "The bytes game.nes held have been kept as ";
      ASSERT_TRUE(Told[0].starts_with(Prefix)) << Told[0];
      // The aside path is what follows the prefix, without the message's last character, the full
      // stop.
      const std::string Aside = Told[0].substr(Prefix.size(), Told[0].size() - Prefix.size() - 1);
      EXPECT_EQ(ReadBytes(Aside), Case.ROMOnDisk) << Case.Name;
      // The aside file is removed so that the next case begins with the same folder contents.
      fs::remove(Aside);
    }
    TROMSession Resumed;
    Resumed.Open(std::move(Opening));
    // In every case, resuming writes the image at the journal's position, First, back to the ROM.
    EXPECT_EQ(ReadBytes(ROM), First) << Case.Name;
    EXPECT_EQ(Resumed.History().Count(), 2u);
    EXPECT_TRUE(Resumed.History().CanRedo());
    // Close removes the backup and journal, ready for the next case's LeaveSession.
    Resumed.Close();
  }
}

TEST_F(ROMSession, AnOtherROMsSessionNamesItsPathSizeAndCRC)
{
  const std::string Elsewhere = Folder / "elsewhere.nes";
  WriteBytes(Elsewhere, Pattern(0x400, 5));
  {
    TROMSession Left;
    Left.Open(TROMOpening(Elsewhere, Backup)); // the same backup name, as game.nes in another folder has
    Left.Apply({.First = 0, .Last = 3, .Mode = TCorruptionMode::Replace});
    // The backup kept holds elsewhere.nes's bytes from before its step, and its journal names that
    // path.
    Left.Close(/*KeepBackup=*/true);
  }
  TROMOpening Opening(ROM, Backup);
  ASSERT_TRUE(Opening.FoundBackup() && Opening.FoundBackup()->Session);
  const std::string Question = Opening.Question().Text;
  // The question gives the other ROM's path, size and CRC-32 before its first corruption, and this
  // ROM's size and CRC-32, for the user to compare.
  EXPECT_NE(Question.find(Elsewhere + " (size 1024, CRC-32 " + CRC32Text(CRC32(Pattern(0x400, 5))) +
                          " before its first corruption), while this ROM has size 1024, CRC-32 " +
                          CRC32Text(CRC32(Clean))),
            std::string::npos)
      << Question;
  EXPECT_FALSE(Opening.Question().YesByDefault);
  // rfind with position 0 only matches at the start, so this checks that the message begins with
  // the text.
  EXPECT_EQ(Opening.KeepFoundBackupAside().rfind("The backup from the earlier session has been kept as ", 0), 0u);
  TROMSession Session;
  Session.Open(std::move(Opening));
  // With the old backup kept aside, the ROM is untouched and a new backup of its Clean bytes is
  // made.
  EXPECT_EQ(ReadBytes(ROM), Clean);
  EXPECT_EQ(ReadBytes(Backup), Clean);
}

// Autosave off, or a kill while a message was up: the ROM was not written, so the backup still
// equals it, but the journal holds the work.
TEST_F(ROMSession, AJournalWithStepsIsOfferedAlsoWhenTheBackupEqualsTheROM)
{
  {
    TROMSession Left;
    Left.Open(TROMOpening(ROM, Backup));
    Left.Apply({.First = 0x10, .Last = 0x1F, .Seed = 4, .Mode = TCorruptionMode::Random});
    // No Save, so the ROM still holds Clean, the same bytes as the backup.
    Left.Close(/*KeepBackup=*/true);
  }
  ASSERT_EQ(ReadBytes(ROM), ReadBytes(Backup));
  TROMOpening Opening(ROM, Backup);
  ASSERT_TRUE(Opening.FoundBackup() && Opening.FoundBackup()->Session);
  // Equal bytes would suggest no earlier session, but the journal has a step, so the session is
  // offered with the ROM holding fewer changes.
  EXPECT_EQ(Opening.FoundBackup()->Session->Agreement, TJournalAgreement::ROMHoldsFewerChanges);
  EXPECT_TRUE(Opening.Question().YesByDefault);
  Opening.TakeUpFoundBackup();
  TROMSession Resumed;
  Resumed.Open(std::move(Opening));
  EXPECT_NE(ReadBytes(ROM), Clean) << "the work the journal held is in the ROM now";
  // Taking the session up writes the journal's image to the ROM on Open.
  EXPECT_EQ(ReadBytes(ROM), Resumed.Image());
}

TEST_F(ROMSession, ALinkWhereTheBackupGoesIsAskedAboutAndNeverWrittenThrough)
{
  const std::string Victim = Folder / "victim.txt";
  WriteBytes(Victim, {'m', 'i', 'n', 'e'});
  // The backup path is a symbolic link to an unrelated file.
  fs::create_symlink(Victim, Backup);
  TROMOpening Opening(ROM, Backup);
  ASSERT_TRUE(Opening.FoundBackup() && Opening.FoundBackup()->LinkTarget);
  EXPECT_NE(Opening.Question().Text.find("it is a symbolic link to " + Victim), std::string::npos);
  EXPECT_FALSE(Opening.Question().YesByDefault);
  TROMSession Session;
  // After Open, the link has been moved aside and a real backup stands in its place.
  EXPECT_TRUE(Session.Open(std::move(Opening))) << "the link kept aside, a backup made in its place";
  EXPECT_FALSE(fs::is_symlink(Backup));
  // Close removes that backup, so the backup path is free for the next part.
  Session.Close();

  // One planted after the ROM was opened is not followed either.
  TROMOpening Later(ROM, Backup);
  fs::create_symlink(Victim, Backup);
  TROMSession Refused;
  EXPECT_FALSE(Refused.Open(std::move(Later)));
  EXPECT_EQ(ReadBytes(Victim), TBytes({'m', 'i', 'n', 'e'}));
  Refused.Close();
  // Only the planted link is removed; the victim file stays.
  fs::remove(Backup);

  // Nor one put in the backup's place while the ROM is open: it is no backup to restore.
  TROMSession Open;
  ASSERT_TRUE(Open.Open(TROMOpening(ROM, Backup)));
  Open.Apply({.First = 0, .Last = 3, .Mode = TCorruptionMode::Replace});
  Open.Save();
  // A link replaces the real backup after a save, while the session is still open.
  fs::remove(Backup);
  fs::create_symlink(Victim, Backup);
  EXPECT_FALSE(Open.HasBackup());
  // Restoring from a link is refused with this reason rather than copying the victim into the ROM.
  EXPECT_EQ(Open.RestoreFile().Reason, "It is a symbolic link");
  Open.Close();
  // Close leaves the link in place, and the victim keeps its bytes.
  EXPECT_TRUE(fs::is_symlink(Backup));
  EXPECT_EQ(ReadBytes(Victim), TBytes({'m', 'i', 'n', 'e'}));
  // Clean[0] is 0 * 13 + 1 = 1. The saved Replace step, with no Value given, wrote 0, so 0 shows
  // the ROM was neither restored nor touched by Close.
  EXPECT_EQ(ReadBytes(ROM)[0], 0);
}

// --- the lock and the journal under faults ---------------------------------------------------

TEST_F(ROMSession, ALockThatCannotBeMadeRefusesTheOpenAndLongNamesGetShortOnes)
{
  // A directory at the lock path makes the lock impossible, so the opening is refused and no
  // backup is made.
  fs::create_directory(SessionLockPathFor(Backup)); // a folder in the lock's place
  EXPECT_EQ(MessageOf<TSessionLockError>([&] { TROMOpening(ROM, Backup); }),
            "\"game.nes\" cannot be opened without its lock file " + SessionLockPathFor(Backup) +
                ", which could not be made: Is a directory. Nothing has been changed");
  fs::remove(SessionLockPathFor(Backup));
  EXPECT_FALSE(fs::exists(Backup));

  // As long a name as the file system takes: its backup keeps the length, its journal and lock
  // files get shorter names.
  const std::string Long = Folder / (std::string(247, 'l') + ".nes");
  const std::string LongBackup = ChangeFileExt(Long, ".bak");
  WriteBytes(Long, Clean);
  TROMSession Session;
  ASSERT_TRUE(Session.Open(TROMOpening(Long, LongBackup)));
  Session.Apply({.First = 0, .Last = 3, .Mode = TCorruptionMode::Replace});
  Session.Save();
  ASSERT_TRUE(JournalHistory(LongBackup));
  EXPECT_EQ(JournalHistory(LongBackup)->Count(), 1u);
  EXPECT_LE(fs::path(JournalPathFor(LongBackup)).filename().string().size(), 255u);
  // The lock under its shortened name still refuses a second opening.
  EXPECT_THROW(TROMOpening(Long, LongBackup), TSessionInUseError);
  // No journal write failed with the shortened names.
  EXPECT_FALSE(Session.TakeJournalFailure());
}

TEST_F(ROMSession, AJournalThatCannotBeWrittenIsToldOnceKeepsWholeLinesAndCatchesUp)
{
  TROMSession Session;
  Session.Open(TROMOpening(ROM, Backup));
  Session.Apply({.First = 0, .Last = 3, .Mode = TCorruptionMode::Replace});
  // The size after one step is the journal holding whole lines only.
  const auto JournalSize = fs::file_size(JournalPathFor(Backup));
  {
    // Within these braces, only the size limit applies to the journal writes.
    const TFileSizeLimit Full(JournalSize + 10); // room for part of a line: as a full disk leaves it
    Session.Apply({.First = 4, .Last = 7, .Mode = TCorruptionMode::Replace});
    const std::optional<std::string> Failure = Session.TakeJournalFailure();
    ASSERT_TRUE(Failure);
    EXPECT_EQ(*Failure, "The crash journal " + JournalPathFor(Backup) +
                            " could not be written: File too large. Until it can be, a crash would lose the changes "
                            "made since");
    // JournalIsBehind stays true while changes are missing from the journal.
    EXPECT_TRUE(Session.JournalIsBehind());
    Session.Undo();
    // The Undo also cannot be journalled, but the failure was already taken once and is not
    // reported again.
    EXPECT_FALSE(Session.TakeJournalFailure()) << "told once";
  }
  // The part of the line that fit was not left in the journal, so it is exactly its earlier size.
  EXPECT_EQ(fs::file_size(JournalPathFor(Backup)), JournalSize) << "whole lines only";
  EXPECT_EQ(JournalHistory(Backup)->Count(), 1u);
  // Once the limit is gone, the next change rewrites the journal with the whole history, including
  // the changes it missed.
  Session.Redo();
  EXPECT_FALSE(Session.JournalIsBehind());
  EXPECT_EQ(JournalHistory(Backup)->Image(), Session.Image()) << "written whole once it could be";
  EXPECT_EQ(JournalHistory(Backup)->Count(), 2u);
}

// --- kill -9 -------------------------------------------------------------------------------

namespace {

// Runs Work in a child process that ends by SIGKILL, as kill -9 ends a program, right after it
// (or by whatever signal ends it sooner); the signal that ended it.
int RunKilled(const std::function<void()>& Work)
{
  // After fork, the child works on a copy of the parent's memory and its own open files, with the
  // same paths.
  const pid_t Child = ::fork();
  if (Child == 0) {
    try {
      // Exceptions are swallowed so that the child always reaches the SIGKILL.
      Work();
    } catch (...) {
    }
    ::raise(SIGKILL);
  }
  int Status = 0;
  ::waitpid(Child, &Status, 0);
  // Returns -1 when the child exited normally instead of dying by a signal.
  return WIFSIGNALED(Status) ? WTERMSIG(Status) : -1;
}

} // namespace

TEST_F(ROMSession, ASessionKilledWithUnsavedChangesIsResumedExactly)
{
  ASSERT_EQ(RunKilled([&] {
              TROMSession Session;
              // Inside the child, Session is never destroyed, so its backup, journal and lock stay
              // as a crash leaves them.
              Session.Open(TROMOpening(ROM, Backup));
              for (std::int32_t Step = 0; Step < 3; ++Step) {
                // Step 0 adds 1 to bytes 0x00 to 0x07, step 1 to 0x10 to 0x17, and step 2 to 0x20
                // to 0x27.
                Session.Apply({.First = 0x10 * Step, .Last = 0x10 * Step + 7, .Mode = TCorruptionMode::Increase, .Value = 1});
                Session.Save(); // as Autosave does
              }
              // The undo and the switch are in the journal only; the ROM holds all three saved
              // steps.
              Session.Undo();
              Session.SetStepOn(0, false); // unsaved: killed before Autosave
            }),
            SIGKILL);
  // Builds the saved image: each of the 24 bytes touched above is one more than in Clean.
  TBytes Saved = Clean;
  for (std::int32_t Step = 0; Step < 3; ++Step)
    for (std::size_t Offset = 0x10 * Step; Offset < 0x10 * Step + 8u; ++Offset)
      ++Saved[Offset];
  EXPECT_EQ(ReadBytes(ROM), Saved) << "the ROM holds what was saved";
  EXPECT_EQ(ReadBytes(Backup), Clean);

  TROMOpening Opening(ROM, Backup);
  ASSERT_TRUE(Opening.FoundBackup() && Opening.FoundBackup()->Session);
  // The ROM holds three steps in effect, while the journal's state has two with step 0 off, so the
  // ROM is reported as holding fewer changes.
  EXPECT_EQ(Opening.FoundBackup()->Session->Agreement, TJournalAgreement::ROMHoldsFewerChanges);
  Opening.TakeUpFoundBackup();
  TROMSession Resumed;
  Resumed.Open(std::move(Opening));
  EXPECT_EQ(Resumed.History().Count(), 3u);
  // The resumed history has all three steps, the third undone and the first switched off.
  EXPECT_EQ(Resumed.History().Position(), 2u);
  EXPECT_FALSE(Resumed.History().IsOn(0));
  EXPECT_EQ(ReadBytes(ROM), Resumed.Image());
}

TEST_F(ROMSession, TemporaryFilesOfASaveKilledPartWayGoTheNextTimeTheFolderIsWritten)
{
  const TROMImage Large(1 << 16, 0x5A);
  ASSERT_EQ(RunKilled([&] {
              // The default action of SIGXFSZ ends the process when a write passes RLIMIT_FSIZE.
              std::signal(SIGXFSZ, SIG_DFL); // the size limit ends the process, mid-write
              // A soft limit of 4096 bytes cuts the 64 KiB save off part-way.
              const rlimit Limit{4096, RLIM_INFINITY};
              ::setrlimit(RLIMIT_FSIZE, &Limit);
              SaveROMImage(ROM, Large);
            }),
            SIGXFSZ);
  // The killed save must leave the ROM untouched, with one temporary file beside it.
  EXPECT_EQ(ReadBytes(ROM), Clean);
  std::vector<std::string> Left = FileNamesIn(Folder.Path());
  ASSERT_EQ(Left.size(), 2u);
  EXPECT_TRUE(IsTemporaryFileName(Left[0])) << Left[0];

  // One whose writer is alive stays.
  const TTemporaryFileMade Live = MakeTemporaryFile(Folder.Path(), 0600);
  ASSERT_TRUE(Live.File);
  // This save, in the same folder, removes the dead child's temporary file but keeps Live.
  SaveROMImage(ROM, Large);
  EXPECT_EQ(ReadBytes(ROM), Large);
  EXPECT_EQ(FileNamesIn(Folder.Path()), std::vector<std::string>({Live.Path.filename().string(), "game.nes"}));
}

// Records what a session tells, and what its image was each time.
struct TRecordedChanges : TSessionListener {
  // Holds a reference to the session, which must outlive this listener while it is registered.
  explicit TRecordedChanges(const TROMSession& Watched) : Session(Watched) {}
  void SessionChanged(TSessionChange Change) override
  {
    Changes.push_back(Change);
    // The image is recorded at the moment of telling. It is empty when the session is closed, as
    // after Close.
    Images.push_back(Session.IsOpen() ? Session.Image() : TBytes{});
  }
  const TROMSession& Session;
  std::vector<TSessionChange> Changes;
  std::vector<TBytes> Images;
};

TEST_F(ROMSession, TellsItsListenersOfEveryChangeOnceItIsOver)
{
  TROMSession Session;
  TRecordedChanges Recorded(Session);
  Session.Listen(Recorded);
  const TCorruptionStep Step{.First = 0x10, .Last = 0x20, .Mode = TCorruptionMode::Replace, .Value = 7};
  Session.Open(TROMOpening(ROM, Backup));
  Session.Apply(Step);
  Session.Undo();
  Session.Redo();
  Session.SetStepOn(0, false);
  // Repeating a switch that changes nothing, and undoing with nothing to undo, must not notify.
  Session.SetStepOn(0, false); // no change: nothing told
  Session.Apply({.First = 0x30, .Last = 0x3F, .Seed = 1, .Mode = TCorruptionMode::Random});
  Session.Reroll(2);
  Session.ApplyInstead(1, std::vector{Step});
  Session.Save();
  Session.Restore();
  Session.Undo(); // nothing to undo: nothing told
  Session.Close();
  using enum TSessionChange;
  // Eleven changes, one per call that changed something, in call order.
  EXPECT_EQ(Recorded.Changes, (std::vector{Opened, Applied, Undone, Redone, Switched, Applied, Rerolled, AppliedInstead,
                                           Saved, Restored, Closed}));
  ASSERT_EQ(Recorded.Images.size(), 11u);
  // Images[1] was taken at the first Apply's notification, and already shows its Replace of 7 at
  // 0x10.
  EXPECT_EQ(Recorded.Images[1][0x10], 7) << "told after the change";
  // The undo's notification already sees the image back at Clean.
  EXPECT_EQ(Recorded.Images[2], Clean);

  // A change that fails part-way is told too: with the ROM and its backup gone, Restore copies
  // nothing and cannot read the ROM again, and the listeners see the session as that left it.
  Session.Open(TROMOpening(ROM, Backup));
  Recorded.Changes.clear();
  fs::remove(ROM);
  fs::remove(Backup);
  // Restore throws TError, yet the listeners are still told of it, once.
  EXPECT_THROW(Session.Restore(), TError);
  EXPECT_EQ(Recorded.Changes, std::vector{Restored});
  Session.StopListening(Recorded);
  Session.Close();
  // After StopListening, Close is no longer recorded.
  EXPECT_EQ(Recorded.Changes, std::vector{Restored});
}

// Steps applied instead of one in effect are one change, in the journal as in the history;
// a step switched off cannot be replaced.
TEST_F(ROMSession, StepsAppliedInsteadOfAnotherAreOneChangeOfTheJournal)
{
  TROMSession Session;
  ASSERT_TRUE(Session.Open(TROMOpening(ROM, Backup)));
  // Wide flips every byte from 0x10 to 0x7F, and Kept sets only byte 0x20.
  const TCorruptionStep Wide{.First = 0x10, .Last = 0x7F, .Mode = TCorruptionMode::Xor, .Value = 0xFF};
  const TCorruptionStep Kept[] = {{.First = 0x20, .Last = 0x20, .Mode = TCorruptionMode::Replace, .Value = 0xAB}};
  Session.Apply(Wide);
  const TBytes Corrupted = Session.Image();
  // Step 0 is replaced by Kept. The image becomes Clean with byte 0x20 alone set to 0xAB, the XOR
  // gone.
  Session.ApplyInstead(0, Kept);
  TBytes Expected = Clean;
  Expected[0x20] = 0xAB;
  EXPECT_EQ(Session.Image(), Expected);
  std::optional<TCorruptionHistory> Journal = JournalHistory(Backup);
  ASSERT_TRUE(Journal);
  EXPECT_EQ(Journal->Image(), Expected);
  // One undo of the journal's history brings Wide back, so the replacement was journalled as a
  // single change.
  Journal->Undo();
  EXPECT_EQ(Journal->Image(), Corrupted);
  Session.Undo();
  EXPECT_EQ(Session.Image(), Corrupted);
  EXPECT_EQ(JournalHistory(Backup)->Image(), Corrupted);
  Session.SetStepOn(0, false);
  // A step switched off cannot be replaced, and the refused call leaves the two history entries as
  // they were.
  EXPECT_THROW(Session.ApplyInstead(0, Kept), TError);
  EXPECT_EQ(Session.History().Count(), 2u) << "nothing changed";
}

// Re-rolling takes the last step back and makes it again from another seed, in its place.
TEST_F(ROMSession, ARerollMakesTheLastStepAgainWithAnotherSeed)
{
  TROMSession Session;
  ASSERT_TRUE(Session.Open(TROMOpening(ROM, Backup)));
  // An empty history has no last step to re-roll.
  EXPECT_FALSE(Session.CanReroll());
  const TCorruptionStep First{.First = 0x10, .Last = 0x7F, .Mode = TCorruptionMode::Xor, .Value = 0xFF};
  // Chosen picks 9 bytes from 0x20 to 0x9F by seed 1, so a new seed picks others.
  const TCorruptionStep Chosen{.First = 0x20, .Last = 0x9F, .Seed = 1, .Count = 9, .Mode = TCorruptionMode::Replace};
  Session.Apply(First);
  // Wide XOR over a whole range has no random choice, so there is nothing to draw again.
  EXPECT_FALSE(Session.CanReroll()) << "a xor of every byte draws nothing";
  EXPECT_THROW(Session.Reroll(2), TError);
  Session.Apply(Chosen);
  Session.Apply({.First = 0, .Last = 3, .Seed = 5, .Mode = TCorruptionMode::Random});
  Session.Undo(); // what could have been redone goes with the re-roll
  ASSERT_TRUE(Session.CanReroll());
  // The undone Random step is dropped, and step 1 is made again in its place with seed 2.
  Session.Reroll(2);

  TCorruptionStep Rerolled = Chosen;
  Rerolled.Seed = 2;
  ASSERT_EQ(Session.History().Count(), 2u);
  // The re-rolled step differs from Chosen only by its seed.
  EXPECT_EQ(Session.History().Step(1), Rerolled);
  TBytes Expected = Clean;
  // The expected image is built by applying First and then the re-rolled step to Clean.
  ApplyStep(First, Expected);
  ApplyStep(Rerolled, Expected);
  EXPECT_EQ(Session.Image(), Expected);
  const std::optional<TCorruptionHistory> Journal = JournalHistory(Backup);
  ASSERT_TRUE(Journal);
  EXPECT_EQ(Journal->Image(), Expected);
  EXPECT_EQ(Journal->Count(), 2u);
  // One undo takes back only the re-rolled step, leaving First, so the re-roll is a single history
  // entry.
  Session.Undo();
  TBytes Before = Clean;
  ApplyStep(First, Before);
  EXPECT_EQ(Session.Image(), Before);
}
