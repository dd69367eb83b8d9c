// Files that cannot be read and texts that are not numbers: each is shown once by the error
// display, ends its command there, and leaves the window usable.

#include "WindowFixture.h"

#include <QLabel>
#include <filesystem>

namespace fs = std::filesystem;

class Failure : public WindowTest {
protected:
  std::string ROM = Folder / "failure.nes";
};

TEST_F(Failure, AMissingROMIsReportedAndNothingIsWrittenOverItsName)
{
  OpenROM(ROM);
  EXPECT_EQ(Dialogs->Errors, QStringList{QString::fromStdString("Cannot open file \"" + ROM +
                                                                "\". No such file or directory.")});
  EXPECT_EQ(Window->windowTitle(), "Tavrox v0.1.1 - failure.nes");
  EXPECT_TRUE(Ui().cmdCorrupt->isEnabled());

  Corrupt("0", "0", 0);
  Ui().actSaveROM->trigger();
  EXPECT_EQ(Dialogs->Messages, QStringList({"No ROM image is loaded.", "No ROM image is loaded."}))
      << "the ROM's own error is its only report";
  EXPECT_FALSE(fs::exists(ROM)) << "no empty or stale image was saved over the new name";

  WriteBytes(ROM, TestROM(64));
  OpenROM(ROM);
  Corrupt("10", "10", 0);
  EXPECT_EQ(Dialogs->Messages.last(), "Bytes between 10 to 10 have been replaced with 00.");
  EXPECT_EQ(ReadBytes(ROM)[0x10], 0x00);
  EXPECT_EQ(Dialogs->Errors.size(), 1);
}

TEST_F(Failure, AnUnreadableSecondROMNeverGetsTheFirstOnesImage)
{
  const std::string First = Folder / "first.nes";
  WriteBytes(First, TestROM(64));
  OpenROM(First);
  OpenROM(ROM, {TConfirmAnswer::No}); // missing; the first one is let go first
  Corrupt("10", "1F", 0);
  Ui().actSaveROM->trigger();
  Ui().actRestoreROM->trigger();
  EXPECT_EQ(Dialogs->Messages, QStringList({"No ROM image is loaded.", "No ROM image is loaded.", "No ROM image is loaded."}));
  EXPECT_FALSE(fs::exists(ROM));
  EXPECT_EQ(ReadBytes(First), TestROM(64));

  WriteBytes(ROM, TestROM(32));
  OpenROM(ROM);
  Corrupt("10", "1F", 0);
  EXPECT_EQ(Dialogs->Messages.last(), "Bytes between 10 to 1F have been replaced with 00.");
  EXPECT_EQ(ReadBytes(ROM).size(), 32u);
}

// A log is read whole before anything on screen changes: one that cannot be read leaves the
// rows, the count, the ranges behind them and the export as they were.
TEST_F(Failure, AFailedOpenCDLChangesNothing)
{
  WriteBytes(ROM, TestROM(0x100));
  WriteBytes(Folder / "game.cdl", TestLog({{0x10, 0x1F}, {0x30, 0x3F}}));
  OpenROM(ROM);
  OpenCDL(Folder / "game.cdl");
  const std::string Missing = Folder / "missing.cdl";
  OpenCDL(Missing);
  EXPECT_EQ(Dialogs->Errors, QStringList{QString::fromStdString("Cannot open file \"" + Missing +
                                                                "\". No such file or directory.")});
  EXPECT_EQ(Window->StatusPanel().text(), "Available Ranges: 2");
  EXPECT_EQ(Ui().lvwCDLOffsets->model()->rowCount(), 2);

  DoubleClickRow(1);
  EXPECT_EQ(Ui().txtStartRange->text(), "00030");
  EXPECT_EQ(Dialogs->Errors.size(), 1);

  Ui().actExportCDLDataToFile->trigger();
  EXPECT_EQ(ReadText(Folder / "failure.txt"),
            "Tavrox CDL Data Ranges for:\r\n" + ROM + "\r\n\r\n00010 - 0001F\r\n00030 - 0003F\r\n");
}

TEST_F(Failure, TextsThatAreNotNumbersEndTheCommandBeforeAnyByteChanges)
{
  WriteBytes(ROM, TestROM(0x100));
  OpenROM(ROM);
  const struct {
    const char* Start;
    const char* End;
    const char* Value;
    int Mode;
    const char* Error;
  } Cases[] = {
      {"G1", "", "00", 0, "'$' is not a valid integer value."},
      {"G1", "10", "00", 0, "'$G1' is not a valid integer value."},
      {"10", "20", "", 0, "'$' is not a valid integer value."},
      {"10", "20", "x", 1, "'$x' is not a valid integer value."},
  };
  for (const auto& Case : Cases) {
    Ui().txtReplaceByte->setText(Case.Value);
    Ui().txtIncreaseBy->setText(Case.Value);
    Corrupt(Case.Start, Case.End, Case.Mode);
    EXPECT_EQ(Dialogs->Errors.last(), Case.Error);
  }
  EXPECT_EQ(Dialogs->Errors.size(), 4);
  EXPECT_TRUE(Dialogs->Messages.isEmpty());
  EXPECT_EQ(ReadBytes(ROM), TestROM(0x100));

  Corrupt("10", "20", 3); // the malformed value texts do not matter in this mode
  EXPECT_EQ(Dialogs->Messages, QStringList{"Bytes between 10 to 20 have been randomised."});
}
