// The session of an open ROM on disk: its backup is claimed and never overwritten, its crash
// journal always holds its history, and a session left unfinished can be resumed.

#include "Errors.h"
#include "JournalHistory.h"
#include "ROMOpening.h"
#include "ROMSession.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

TBytes Pattern(std::size_t Size, std::uint8_t Seed)
{
  TBytes Bytes(Size);
  for (std::size_t Index = 0; Index < Size; ++Index)
    Bytes[Index] = static_cast<std::uint8_t>(Index * 13 + Seed);
  return Bytes;
}

} // namespace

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
  ASSERT_TRUE(Session.Open(TROMOpening(ROM, Backup)));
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
  for (const auto& Change : Changes) {
    Change();
    const std::optional<TCorruptionHistory> Journal = JournalHistory(Backup);
    ASSERT_TRUE(Journal);
    EXPECT_EQ(Journal->Image(), Session.Image());
    EXPECT_EQ(Journal->Position(), Session.History().Position());
    ASSERT_EQ(Journal->Count(), Session.History().Count());
    for (std::size_t Step = 0; Step < Journal->Count(); ++Step)
      EXPECT_EQ(Journal->IsOn(Step), Session.History().IsOn(Step));
    EXPECT_EQ(ReadBytes(Backup), Clean);
  }
  const std::string Lock = Session.LockPath();
  EXPECT_TRUE(fs::exists(Lock));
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
    Session.Apply({.First = 0x20, .Last = 0x2F, .Mode = TCorruptionMode::Replace, .Value = 0xAA});
    Session.Apply({.First = 0x30, .Last = 0x3F, .Mode = TCorruptionMode::Replace, .Value = 0xBB});
    Session.Undo();
    Session.Save();
    Session.Close(/*KeepBackup=*/true);
  }
  const TBytes Corrupted = ReadBytes(ROM);

  TROMOpening Opening(ROM, Backup);
  ASSERT_TRUE(Opening.FoundBackup());
  ASSERT_TRUE(Opening.FoundBackup()->Session);
  EXPECT_EQ(Opening.FoundBackup()->Session->Steps, 2u);
  EXPECT_EQ(Opening.FoundBackup()->Session->Agreement, TJournalAgreement::ROMHoldsTheseChanges);
  EXPECT_TRUE(Opening.Question().YesByDefault);
  EXPECT_TRUE(Opening.TakeUpFoundBackup().empty()) << "nothing needed keeping aside";
  TROMSession Resumed;
  Resumed.Open(std::move(Opening));
  EXPECT_EQ(Resumed.History().Base(), Clean);
  EXPECT_EQ(Resumed.Image(), Corrupted);
  EXPECT_TRUE(Resumed.History().CanRedo()) << "the undone step comes back too";
  Resumed.Undo();
  Resumed.Save();
  EXPECT_EQ(ReadBytes(ROM), Clean);
}

TEST_F(ROMSession, ASessionInUseIsRefusedByAnyNameAndAFoundBackupIsNeverOverwritten)
{
  TROMSession First;
  First.Open(TROMOpening(ROM, Backup));
  EXPECT_EQ(MessageOf<TSessionInUseError>([&] { TROMOpening(ROM, Backup); }),
            "\"game.nes\" is already open in another Tavrox window. Close it there first; nothing has been changed");
  // The lock belongs to the ROM file: another name of it has another backup, and is refused all the same.
  fs::create_hard_link(ROM, Folder / "hard.nes");
  fs::create_symlink(ROM, Folder / "soft.nes");
  for (const char* Name : {"hard", "soft"})
    EXPECT_EQ(MessageOf<TSessionInUseError>(
                  [&] { TROMOpening(Folder / (std::string(Name) + ".nes"), Folder / (std::string(Name) + ".bak")); }),
              "\"" + std::string(Name) + ".nes\" is \"" + ROM +
                  "\", already open in another Tavrox window. Close it there first; nothing has been changed");
  // Saving gives the ROM a new file; the claim follows it.
  First.Apply({.First = 0, .Last = 1, .Mode = TCorruptionMode::Replace});
  First.Save();
  EXPECT_THROW(TROMOpening(Folder / "soft.nes", Folder / "soft.bak"), TSessionInUseError);
  First.Close();

  WriteBytes(Backup, Pattern(0x400, 2)); // somebody else's
  TROMSession Second;
  Second.Open(TROMOpening(ROM, Backup)); // not dealt with: kept aside
  EXPECT_EQ(ReadBytes(Backup), ReadBytes(ROM));
  std::vector<std::string> Names = FileNamesIn(Folder.Path());
  ASSERT_EQ(Names.size(), 6u) << "aside, backup, journal, the hard link, the ROM and the symbolic link";
  EXPECT_EQ(ReadBytes(Folder / Names[0]), Pattern(0x400, 2)) << Names[0];
}

TEST_F(ROMSession, AJournalLeftWithoutItsBackupIsGoneBeforeTheNewBackupIsMade)
{
  WriteRecipeFile(JournalPathFor(Backup), MakeRecipe(Pattern(0x400, 7), {}));
  TROMSession Session;
  Session.Open(TROMOpening(ROM, Backup));
  ASSERT_TRUE(JournalHistory(Backup));
  EXPECT_EQ(JournalHistory(Backup)->Base(), Clean) << "the journal is this session's";
}

TEST_F(ROMSession, NoJournalIsKeptWhenNoBackupCouldBeMade)
{
  fs::create_directory(Backup); // a folder where the backup should go
  TROMSession Session;
  EXPECT_FALSE(Session.Open(TROMOpening(ROM, Backup)));
  Session.Apply({.First = 0, .Last = 1, .Mode = TCorruptionMode::Replace});
  EXPECT_FALSE(fs::exists(JournalPathFor(Backup)));
  Session.Close();
  EXPECT_TRUE(fs::is_directory(Backup));
}
