// tavrox-cli shot, scene, triage and bisect, run as their own processes as a script runs them,
// on the tests' fake core, whose ROMs say what it does.

#include "FakeROM.h"
#include "ProgramRun.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

class EmulatorCommandsTest : public ::testing::Test {
protected:
  TTempFolder Folder;

  // Only the fake core reads these ROMs. The tests below expect each file name's outcome, for
  // example a crash for crash.nes.
  void SetUp() override
  {
    WriteBytes(Folder / "clean.nes", FakeROM('M'));
    TBytes Invisible = FakeROM('M');
    // Triage expects this one-byte change to report "same" at 0.00, and bisect refuses it at frame
    // 20, so the byte does not show on screen.
    Invisible[600] = 0;
    WriteBytes(Folder / "same.nes", Invisible);
    WriteBytes(Folder / "crash.nes", FakeROM('C'));
    WriteBytes(Folder / "hang.nes", FakeROM('H'));
    WriteBytes(Folder / "black.nes", FakeROM('M', 0));
    WriteBytes(Folder / "blank.nes", FakeROM('B'));
    WriteBytes(Folder / "refused.nes", FakeROM('R'));
  }

  // Runs tavrox-cli in the folder with the fake core.
  TRun Run(std::vector<std::string> Arguments) const
  {
    // The core option goes right after the subcommand, so Arguments must hold at least the
    // subcommand. The working folder is Folder, so bare file names resolve there.
    Arguments.insert(Arguments.begin() + 1, {"--core", TAVROX_FAKE_CORE});
    return RunProgram(TAVROX_CLI, Arguments, Folder.Path());
  }
};

// The width and height a PNG file's header gives.
std::pair<int, int> PNGSize(const std::string& Path)
{
  const TBytes Bytes = ReadBytes(Path);
  // Reads four bytes as a big-endian number. For example, 00 00 01 00 gives 256.
  const auto Number = [&](std::size_t At) {
    return Bytes[At] << 24 | Bytes[At + 1] << 16 | Bytes[At + 2] << 8 | Bytes[At + 3];
  };
  // A short file or one without the PNG signature gives {0, 0}, so the size comparison fails
  // instead of reading past the end. Width and height sit at bytes 16 and 20 of the header chunk.
  if (Bytes.size() < 24 || Bytes[1] != 'P' || Bytes[2] != 'N' || Bytes[3] != 'G')
    return {0, 0};
  return {Number(16), Number(20)};
}

TEST_F(EmulatorCommandsTest, ShotWritesTheLastFrameAsAPNG)
{
  // A scale of 2 doubles the 256 x 240 frame to 512 x 480. Standard output holds only the written
  // path.
  const TRun Shot = Run({"shot", "clean.nes", "--frames", "30", "--scale", "2", "-o", "out.png"});
  EXPECT_EQ(Shot.Status, 0) << Shot.Err;
  EXPECT_EQ(Shot.Out, "out.png\n");
  EXPECT_EQ(Shot.Err, "");
  EXPECT_EQ(PNGSize(Folder / "out.png"), std::make_pair(512, 480));
  // Without -o the picture is named after the ROM with .png at scale 1.
  const TRun Default = Run({"shot", "clean.nes"});
  EXPECT_EQ(Default.Out, "clean.png\n");
  EXPECT_EQ(PNGSize(Folder / "clean.png"), std::make_pair(256, 240));
}

// Status 2 marks bad arguments and 1 a failure while running. An empty Message means only the
// status is checked.
TEST_F(EmulatorCommandsTest, RefusalsAndTheirStatus)
{
  WriteBytes(Folder / "text.so", {'h', 'i'});
  WriteBytes(Folder / "taken.png", {'p'});
  const struct {
    std::vector<std::string> Arguments;
    int Status;
    std::string Message;
  } Cases[] = {
      {{"shot", "clean.nes", "--press", "start@0"},
       2,
       "--press: Input script, character 7: expected a frame number from 1 to 1000000.\n"},
      {{"shot", "clean.nes", "--scale", "9"}, 2, ""},
      {{"triage", "clean.nes", "same.nes", "--jobs", "0"}, 2, ""},
      {{"bisect", "clean.nes", "black.nes", "--until", "differ"}, 2, ""},
      {{"scene", "clean.nes", "-o", "a.scene"}, 2, ""},
      {{"shot", "refused.nes"}, 1, "The emulator core refused \"refused.nes\"\n  This is no fake ROM.\n"},
      {{"shot", "crash.nes"}, 1, "The emulator core crashed on \"crash.nes\"\n"},
      {{"shot", "clean.nes", "-o", "clean.nes"},
       1,
       "The picture file \"clean.nes\" is the ROM itself: choose another file with -o.\n"},
      {{"shot", "clean.nes", "-o", "taken.png"},
       1,
       "The picture file \"taken.png\" exists already: use --force to replace it.\n"},
      {{"scene", "clean.nes", "--frames", "5", "-o", "missing/a.scene"},
       1,
       "The folder \"missing\" of the scene file \"missing/a.scene\" does not exist: make it first, or use --mkdir.\n"},
      {{"triage", "clean.nes", "same.nes", "black.nes", "--sheet", "black.nes"},
       1,
       "The sheet file \"black.nes\" is a variant: choose another file with --sheet.\n"},
      {{"bisect", "clean.nes", "same.nes", "--frames", "20"},
       1,
       "Frame 20 of the variant is the clean ROM's: its bytes make no difference to look for there.\n"},
  };
  for (const auto& Case : Cases) {
    const TRun Refused = Run(Case.Arguments);
    EXPECT_EQ(Refused.Status, Case.Status) << Case.Arguments[0] << " " << Refused.Err;
    // No refusal may print to standard output.
    EXPECT_EQ(Refused.Out, "");
    if (!Case.Message.empty()) {
      EXPECT_EQ(Refused.Err, Case.Message);
    }
  }
  // RunProgram is called directly so that the only core given is text.so. The rfind at position 0
  // checks that the message starts with the quoted prefix.
  const TRun NotACore = RunProgram(TAVROX_CLI, {"shot", "clean.nes", "--core", "text.so"}, Folder.Path());
  EXPECT_EQ(NotACore.Status, 1);
  EXPECT_EQ(NotACore.Err.rfind("\"text.so\" is not a libretro core: ", 0), 0u) << NotACore.Err;
  // None of the refused shots of clean.nes left clean.png behind.
  EXPECT_FALSE(std::filesystem::exists(Folder / "clean.png"));
}

TEST_F(EmulatorCommandsTest, TriageGoesOnPastACrashAndAHangInTheOrderGiven)
{
  // Two jobs run at once, yet the lines must come out in argument order. The first ROM is the
  // clean one and gets no line of its own.
  const TRun Triage = Run({"triage", "clean.nes", "crash.nes", "same.nes", "hang.nes", "black.nes", "blank.nes",
                           "refused.nes", "--frames", "60", "--jobs", "2", "--sheet", "sheet.png", "--columns", "3"});
  EXPECT_EQ(Triage.Status, 0) << Triage.Err;
  // Each line is the verdict, a percentage or "-" where no frame was taken, and the file name.
  EXPECT_EQ(Triage.Out, "crashed\t-\tcrash.nes\n"
                        "same\t0.00\tsame.nes\n"
                        "hung\t-\thang.nes\n"
                        "changed\t100.00\tblack.nes\n"
                        "blank\t0.00\tblank.nes\n"
                        "refused\t-\trefused.nes\n");
  // 7 pictures in rows of 3: 3 rows of a 256 x 240 frame, its label and the gaps.
  EXPECT_EQ(PNGSize(Folder / "sheet.png"), std::make_pair(3 * (256 + 8) + 8, 3 * (240 + 20 + 8) + 8));
}

TEST_F(EmulatorCommandsTest, ScenesAreOfTheCleanROMAndNamedForAVariant)
{
  const TRun Scene = Run({"scene", "clean.nes", "--frames", "30", "-o", "at30.scene"});
  ASSERT_EQ(Scene.Status, 0) << Scene.Err;
  EXPECT_EQ(Scene.Out, "at30.scene\n");

  // The scene holds frame 30 of clean.nes, so loading it with black.nes fails unless --clean names
  // that ROM.
  const TRun Variant = Run({"shot", "black.nes", "--scene", "at30.scene", "--frames", "10"});
  EXPECT_EQ(Variant.Status, 1);
  EXPECT_NE(Variant.Err.find("The scene was taken from another ROM (size 1024, CRC-32 "), std::string::npos);
  EXPECT_NE(Variant.Err.find("name that clean ROM with --clean.\n"), std::string::npos) << Variant.Err;
  EXPECT_EQ(Run({"shot", "black.nes", "--scene", "at30.scene", "--clean", "clean.nes", "--frames", "10"}).Status, 0);

  // Triage takes its first ROM as the clean one, so the scene fits here but not when black.nes
  // comes first.
  const TRun Triage = Run({"triage", "clean.nes", "black.nes", "same.nes", "--scene", "at30.scene", "--frames", "10"});
  EXPECT_EQ(Triage.Out, "changed\t100.00\tblack.nes\nsame\t0.00\tsame.nes\n") << Triage.Err;
  const TRun Other = Run({"triage", "black.nes", "clean.nes", "--scene", "at30.scene"});
  EXPECT_EQ(Other.Status, 1);
  EXPECT_NE(Other.Err.find("The scene was taken from another ROM"), std::string::npos);
}

TEST_F(EmulatorCommandsTest, BisectPrintsTheByteAndWritesItsRecipe)
{
  TBytes Variant = FakeROM('M');
  // The variant differs at 140 offsets from 20 to 993, set to 0xEE, and at offset 7. Bisect is
  // expected to blame offset 7 alone.
  for (std::size_t Offset = 20; Offset < 1000; Offset += 7)
    Variant[Offset] = 0xEE;
  Variant[7] = 0x00;
  WriteBytes(Folder / "variant.nes", Variant);
  const TRun Bisect = Run({"bisect", "clean.nes", "variant.nes", "--frames", "20", "-o", "found.tavrox"});
  EXPECT_EQ(Bisect.Status, 0) << Bisect.Err;
  std::istringstream Lines(Bisect.Out);
  std::string Byte, Verdict;
  std::getline(Lines, Byte);
  std::getline(Lines, Verdict);
  // The offset is printed in five digits, followed by the clean byte and the variant's byte in
  // hex.
  EXPECT_EQ(Byte, "00007 80 -> 00");
  EXPECT_EQ(Verdict.substr(0, 5), "runs ");
  EXPECT_EQ(Verdict.substr(Verdict.size() - 11), ", 1-minimal");

  const TRun Apply = RunProgram(TAVROX_CLI, {"apply", "found.tavrox", "clean.nes", "-o", "applied.nes"}, Folder.Path());
  EXPECT_EQ(Apply.Status, 0) << Apply.Err;
  TBytes Expected = FakeROM('M');
  Expected[7] = 0x00;
  // Applying the recipe to the clean ROM must change only byte 7.
  EXPECT_EQ(ReadBytes(Folder / "applied.nes"), Expected);

  const TRun Budget = Run({"bisect", "clean.nes", "variant.nes", "--frames", "20", "--max-runs", "4"});
  // With a budget of 4 runs the search stops early and reports that its result is not minimal.
  EXPECT_NE(Budget.Out.find("runs 4, not minimal: the budget of 4 runs ran out\n"), std::string::npos) << Budget.Out;
}

} // namespace
