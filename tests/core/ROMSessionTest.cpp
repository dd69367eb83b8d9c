// The session of an open ROM on disk: its backup is claimed and never overwritten, its crash
// journal always agrees with the backup, and a session left unfinished can be resumed.

#include "BackupLock.h"
#include "Errors.h"
#include "ROMOpening.h"
#include "ROMSession.h"
#include "SessionJournal.h"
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

  // The image the journal beside the backup gives, applied to the backup's bytes.
  TBytes JournalImage() const
  {
    const TBytes BackupBytes = ReadBytes(Backup);
    const std::optional<TRecipe> Journal = ReadJournal(Backup, BackupBytes);
    if (!Journal)
      return {};
    TBytes Image = BackupBytes;
    ApplyRecipe(*Journal, Image);
    return Image;
  }

  TTempFolder Folder;
  const TBytes Clean = Pattern(0x400, 1);
  std::string ROM = Folder / "game.nes";
  std::string Backup = Folder / "game.bak";
};

TEST_F(ROMSession, TheJournalAgreesWithTheBackupAfterEveryChange)
{
  TROMSession Session;
  ASSERT_TRUE(Session.Open(TROMOpening(ROM, Backup)));
  EXPECT_EQ(JournalImage(), Clean);
  const std::function<void()> Changes[] = {
      [&] { Session.Apply({.First = 0x10, .Last = 0x80, .Seed = 3, .Mode = TCorruptionMode::Random}); },
      [&] { Session.Apply({.First = 0x40, .Last = 0x1FF, .Stride = 3, .Mode = TCorruptionMode::Increase, .Value = 9}); },
      [&] { Session.SetStepOn(0, false); },
      [&] { Session.Undo(); },
      [&] { Session.Redo(); },
      [&] { Session.ApplyAll(std::vector<TCorruptionStep>(2, {.First = 0x300, .Last = 0x3FF, .Mode = TCorruptionMode::Decrease, .Value = 1})); },
      [&] { Session.Restore(); },
  };
  for (const auto& Change : Changes) {
    Change();
    EXPECT_EQ(JournalImage(), Session.Image());
    EXPECT_EQ(ReadBytes(Backup), Clean);
  }
  Session.Close();
  EXPECT_FALSE(fs::exists(Backup));
  EXPECT_FALSE(fs::exists(JournalPathFor(Backup)));
  EXPECT_FALSE(fs::exists(Backup + ".lock"));
}

TEST_F(ROMSession, ASessionKeptOpenOrClosedWithItsBackupCanBeResumed)
{
  {
    TROMSession Session;
    Session.Open(TROMOpening(ROM, Backup));
    Session.Apply({.First = 0x20, .Last = 0x2F, .Mode = TCorruptionMode::Replace, .Value = 0xAA});
    Session.Save();
    Session.Close(/*KeepBackup=*/true);
  }
  const TBytes Corrupted = ReadBytes(ROM);

  TROMOpening Opening(ROM, Backup);
  ASSERT_TRUE(Opening.FoundBackup());
  EXPECT_EQ(Opening.FoundBackup()->JournalSteps, 1u);
  EXPECT_TRUE(Opening.FoundBackup()->JournalGivesROM);
  Opening.ResumeFoundSession();
  TROMSession Resumed;
  Resumed.Open(std::move(Opening));
  EXPECT_EQ(Resumed.History().Base(), Clean);
  EXPECT_EQ(Resumed.Image(), Corrupted);
  Resumed.Undo();
  Resumed.Save();
  EXPECT_EQ(ReadBytes(ROM), Clean);
}

TEST_F(ROMSession, ABackupInUseIsRefusedAndOneFoundIsNeverOverwritten)
{
  TROMSession First;
  First.Open(TROMOpening(ROM, Backup));
  EXPECT_EQ(MessageOf<TBackupInUseError>([&] { TROMOpening(ROM, Backup); }),
            "\"game.nes\" is already open in another Tavrox window. Close it there first; nothing has been changed");
  First.Close();

  WriteBytes(Backup, Pattern(0x400, 2)); // somebody else's
  TROMSession Second;
  Second.Open(TROMOpening(ROM, Backup)); // not dealt with: kept aside
  EXPECT_EQ(ReadBytes(Backup), Clean);
  std::vector<std::string> Names = FileNamesIn(Folder.Path());
  ASSERT_EQ(Names.size(), 5u) << "aside, backup, journal, lock, ROM";
  EXPECT_EQ(ReadBytes(Folder / Names[0]), Pattern(0x400, 2)) << Names[0];
}

TEST_F(ROMSession, AJournalLeftWithoutItsBackupIsGoneBeforeTheNewBackupIsMade)
{
  WriteRecipeFile(JournalPathFor(Backup), MakeRecipe(Pattern(0x400, 7), {}));
  TROMSession Session;
  Session.Open(TROMOpening(ROM, Backup));
  EXPECT_EQ(JournalImage(), Clean) << "the journal is this session's";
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

// Re-rolling takes the last step back and makes it again from another seed, in its place.
TEST_F(ROMSession, ARerollMakesTheLastStepAgainWithAnotherSeed)
{
  TROMSession Session;
  ASSERT_TRUE(Session.Open(TROMOpening(ROM, Backup)));
  EXPECT_FALSE(Session.CanReroll());
  const TCorruptionStep First{.First = 0x10, .Last = 0x7F, .Mode = TCorruptionMode::Xor, .Value = 0xFF};
  const TCorruptionStep Chosen{.First = 0x20, .Last = 0x9F, .Seed = 1, .Count = 9, .Mode = TCorruptionMode::Replace};
  Session.Apply(First);
  EXPECT_FALSE(Session.CanReroll()) << "a xor of every byte draws nothing";
  EXPECT_THROW(Session.Reroll(2), TError);
  Session.Apply(Chosen);
  Session.Apply({.First = 0, .Last = 3, .Seed = 5, .Mode = TCorruptionMode::Random});
  Session.Undo(); // what could have been redone goes with the re-roll
  ASSERT_TRUE(Session.CanReroll());
  Session.Reroll(2);

  TCorruptionStep Rerolled = Chosen;
  Rerolled.Seed = 2;
  ASSERT_EQ(Session.History().Count(), 2u);
  EXPECT_EQ(Session.History().Step(1), Rerolled);
  TBytes Expected = Clean;
  ApplyStep(First, Expected);
  ApplyStep(Rerolled, Expected);
  EXPECT_EQ(Session.Image(), Expected);
  EXPECT_EQ(JournalImage(), Expected);
  Session.Undo();
  TBytes Before = Clean;
  ApplyStep(First, Before);
  EXPECT_EQ(Session.Image(), Before);
}
