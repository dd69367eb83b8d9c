// tavrox-cli, run as a separate process as a script runs it: what it prints on standard output
// and standard error, its exit status, and the files it leaves, set beside what the core gives.

#include "BackupPath.h"
#include "CRC32.h"
#include "CDLReading.h"
#include "CorruptionHistory.h"
#include "CorruptionStep.h"
#include "HexOffsetText.h"
#include "ProgramRun.h"
#include "ROMFacts.h"
#include "RangeReport.h"
#include "Recipe.h"
#include "RecipeMessages.h"
#include "RecipeWriter.h"
#include "JournalHistory.h"
#include "safety/SessionLock.h"
#include "StepText.h"
#include "TestFiles.h"
#include "safety/TemporaryFiles.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <csignal>
#include <filesystem>
#include <memory>
#include <optional>
#include <sstream>

// Declared for posix_spawn in StopBatchAfterItsFirstFile, which hands the tool this test process's
// environment.
extern char** environ;

namespace fs = std::filesystem;

namespace {

// Runs tavrox-cli with Arguments in Folder (see RunProgram).
TRun RunCLI(const std::vector<std::string>& Arguments, const fs::path& Folder,
            const char* StandardOutput = nullptr, std::optional<TDiskRoom> Room = std::nullopt)
{
  // TAVROX_CLI is a macro holding the tool's path. StandardOutput and Room are passed on
  // unchanged: the /dev/full test gives a file for standard output, and the kill test gives a room
  // of 0x1000 and expects SIGXFSZ.
  return RunProgram(TAVROX_CLI, Arguments, Folder, StandardOutput, Room);
}

// Splits text at newlines, which getline drops: "a\nb\n" gives {"a", "b"} with no empty last line,
// and an empty text gives no lines at all.
std::vector<std::string> Lines(const std::string& Text)
{
  std::vector<std::string> Result;
  std::istringstream Stream(Text);
  for (std::string Line; std::getline(Stream, Line);)
    Result.push_back(Line);
  return Result;
}

// The expected output of ranges, built from the parser's own list: one "START - END" line per
// range in HexOffsetText form, such as "00020 - 00022".
std::string RangeLines(const TCDLRangeList& Ranges)
{
  std::string Text;
  for (int Index = 0; Index < Ranges.Count(); ++Index)
    Text += HexOffsetText(Ranges.Items(Index).StartOffset) + " - " + HexOffsetText(Ranges.Items(Index).EndOffset) + "\n";
  return Text;
}

// Image is taken by value, so the caller's bytes stay as they were and the changed copy is
// returned.
TBytes Applied(TBytes Image, const TCorruptionStep& Step)
{
  ApplyStep(Step, Image);
  return Image;
}

// 32 bytes 0x40..0x5F: no iNES header, so every offset from 00000 to 0001F may be corrupted.
const TBytes SmallROM = [] {
  // Byte Index holds 0x40 + Index, so all 32 bytes are distinct and a step that moves or copies
  // bytes shows in a comparison.
  TBytes Image(32);
  for (std::size_t Index = 0; Index < Image.size(); ++Index)
    Image[Index] = static_cast<std::uint8_t>(0x40 + Index);
  return Image;
}();

// An iNES ROM of 16 KiB PRG and 8 KiB CHR, with a trainer when Flags6 has its bit.
TBytes INESROM(std::uint8_t Flags6 = 0)
{
  // Header bytes 4 and 5 ask for one PRG bank and one CHR bank. resize(16) fills the rest of the
  // header with zeros. The total is 16 + 16384 + 8192 = 24592 bytes, or 25104 with the trainer.
  TBytes Image = {'N', 'E', 'S', 0x1A, 1, 1, Flags6};
  Image.resize(16);
  // The trainer, 512 bytes of 0xEE, sits between the header and PRG.
  if (Flags6 & 0x04)
    Image.resize(16 + 512, 0xEE);
  // Index * 7 is cut to a byte, so the data repeat every 256 bytes with varied values.
  for (std::size_t Index = 0; Index < 16384 + 8192; ++Index)
    Image.push_back(static_cast<std::uint8_t>(Index * 7));
  return Image;
}

// A headerless log of that ROM, with three data runs.
const TBytes Log24K = [] {
  // One entry per ROM byte, 0x01 everywhere except six entries of 0x02. These group into three
  // runs: 0x10-0x12, 0x400 alone, and 0x3FFF-0x4000, which crosses the border between PRG and CHR
  // at 0x4000.
  TBytes Log(16384 + 8192, 0x01);
  for (const std::size_t Data : {0x10, 0x11, 0x12, 0x400, 0x3FFF, 0x4000})
    Log[Data] = 0x02;
  return Log;
}();

// "replace,increase,...,shuffle", as CLI11 lists the words --mode takes.
std::string EveryModesWords()
{
  // The words follow the order of CorruptionModes, so the expected message tracks that table.
  std::string Words;
  for (const TModeFacts& Mode : CorruptionModes)
    Words += (Words.empty() ? "" : ",") + std::string(Mode.Word);
  return Words;
}

// Where the window, and tavrox-cli beside it, keep the backup of the ROM at ROMPath.
std::string WindowBackupOf(const std::string& ROMPath)
{
  // The backup folder is found from the folder that holds the tool, so the tests see the same
  // backup path the tool uses.
  return BackupPathFor(BackupFolderFor(fs::path(TAVROX_CLI).parent_path().string()), ROMPath);
}

// Each test gets a fresh temporary folder, and Run starts the tool in that folder, so relative
// names in the arguments are files inside it.
class CLITest : public ::testing::Test {
protected:
  TTempFolder Folder;

  // A full path in the test's folder, as text, used to write inputs and read outputs from the test
  // side.
  std::string File(const std::string& Name) const { return Folder / Name; }
  TRun Run(const std::vector<std::string>& Arguments) const { return RunCLI(Arguments, Folder.Path()); }
  // The folder's files and their bytes, to show that a command changed nothing.
  std::map<std::string, TBytes> Contents() const
  {
    // Compared before and after a refused command: any file that is added, removed or changed
    // makes the maps differ.
    std::map<std::string, TBytes> Files;
    for (const std::string& Name : FileNamesIn(Folder.Path()))
      Files[Name] = ReadBytes(File(Name));
    return Files;
  }
};

// --- The tool as a whole --------------------------------------------------------------------

TEST_F(CLITest, VersionHelpAndUsageErrors)
{
  // --version must print the name and TAVROX_VERSION on one line and exit 0.
  const TRun Version = Run({"--version"});
  EXPECT_EQ(Version.Status, 0);
  EXPECT_EQ(Version.Out, "tavrox-cli " TAVROX_VERSION "\n");

  const TRun Help = Run({"--help"});
  EXPECT_EQ(Help.Status, 0);
  // The top-level help must name all five commands.
  for (const char* Command : {"ranges", "report", "corrupt", "apply", "info"})
    EXPECT_NE(Help.Out.find(Command), std::string::npos) << Command;
  const TRun CorruptHelp = Run({"corrupt", "--help"});
  EXPECT_EQ(CorruptHelp.Status, 0);
  // The help of one command shows its option forms, here --range with its START-END placeholder.
  EXPECT_NE(CorruptHelp.Out.find("--range START-END"), std::string::npos) << CorruptHelp.Out;

  // Usage errors: no command, an unknown command, a missing argument, an unknown option and too
  // many arguments. Each must exit with 2, print nothing on standard output and explain itself on
  // standard error.
  for (const std::vector<std::string>& Wrong : std::vector<std::vector<std::string>>{
           {}, {"shred", "game.nes"}, {"ranges"}, {"ranges", "game.cdl", "--bogus"}, {"info", "a", "b", "c"}}) {
    const TRun Refused = Run(Wrong);
    EXPECT_EQ(Refused.Status, 2) << ::testing::PrintToString(Wrong);
    EXPECT_TRUE(Refused.Out.empty());
    EXPECT_FALSE(Refused.Err.empty());
  }
}

TEST_F(CLITest, OutputThatCannotBeWrittenIsAFailure)
{
  WriteBytes(File("game.cdl"), Log24K);
  // /dev/full accepts the open but fails every write with ENOSPC. The tool must notice that
  // writing its range list failed and exit with 1, not 0.
  const TRun Full = RunCLI({"ranges", "game.cdl"}, Folder.Path(), "/dev/full");
  EXPECT_EQ(Full.Status, 1);
  EXPECT_EQ(Full.Err, "Cannot write to standard output. No space left on device.\n");
}

// --- corrupt --------------------------------------------------------------------------------

std::string RangeUsage(const std::string& Given)
{
  // The whole usage text for a bad --range, ending with the given text in quotes.
  return "--range takes START-END, two hexadecimal offsets of 1 to 8 digits (0x or $ may come before each), or prg, "
         "chr or rom, not \"" +
         Given + "\".";
}

// One refused call: its arguments, the exit status expected (2 for usage, 1 for file and data
// errors) and the first line of standard error.
struct TRefusal {
  std::vector<std::string> Arguments; // after the command, and for corrupt after its ROM
  int Status;
  std::string Message; // on standard error
};

TEST_F(CLITest, CorruptRefusesBadInputWithoutWritingAnything)
{
  WriteBytes(File("game.nes"), SmallROM);
  // game2.nes links to the ROM, so -o game2.nes must be caught as the ROM itself though the names
  // differ. The same holds for game{n}.nes, whose second variant is game2.nes.
  fs::create_symlink("game.nes", Folder.Path() / "game2.nes");
  // old.nes and v3 exist so that writing over them without --force is refused. v3 is the third
  // name of the batch -o v{n} --count 3, so that batch must be refused before v1 and v2 are
  // written.
  WriteBytes(File("old.nes"), {1});
  WriteBytes(File("v3"), {3});
  // The path the tool would use for this ROM's backup, so that -o can be aimed at the backup and
  // at its journal.
  const std::string BackupPath = WindowBackupOf(File("game.nes"));
  const std::vector<TRefusal> Refusals = {
      // Usage: numbers are told in the tool's own words, never a parser's.
      {{"--range", "G-10", "--mode", "replace", "--value", "00", "-o", "out.nes"}, 2, RangeUsage("G-10")},
      {{"--range", "0x-10", "--mode", "replace", "--value", "00", "-o", "out.nes"}, 2, RangeUsage("0x-10")},
      {{"--range", "$$10-1F", "--mode", "replace", "--value", "00", "-o", "out.nes"}, 2, RangeUsage("$$10-1F")},
      {{"--range", "10", "--mode", "replace", "--value", "00", "-o", "out.nes"}, 2, RangeUsage("10")},
      {{"--range", "000000010-1F", "--mode", "replace", "--value", "00", "-o", "out.nes"}, 2, RangeUsage("000000010-1F")},
      {{"--range", "10-1F", "--mode", "replace", "--value", "$GG", "-o", "out.nes"}, 2,
       "--value takes one or two hexadecimal digits (0x or $ may come before them), not \"$GG\"."},
      {{"--range", "G-H", "--mode", "replace", "--value", "00", "-o", "out.nes"}, 2, RangeUsage("G-H")},
      {{"--range", "PRG", "--mode", "replace", "--value", "00", "-o", "out.nes"}, 2, RangeUsage("PRG")},
      {{"--range", "10-1F", "--mode", "replace-matching", "--match", "0xGG", "--value", "0", "-o", "out.nes"}, 2,
       "--match takes one or two hexadecimal digits (0x or $ may come before them), not \"0xGG\"."},
      {{"--range", "10-1F", "--mode", "copy-from", "--from", "$", "-o", "out.nes"}, 2,
       "--from takes an offset of 1 to 8 hexadecimal digits (0x or $ may come before them), not \"$\"."},
      {{"--range", "10-1F", "--mode", "replace", "--value", "100", "-o", "out.nes"}, 2,
       "--value takes one or two hexadecimal digits (0x or $ may come before them), not \"100\"."},
      {{"--range", "10-1F", "--mode", "increase", "-o", "out.nes"}, 2,
       "--mode increase needs --value XX, the byte in hexadecimal."},
      {{"--range", "10-1F", "--mode", "random", "--value", "01", "-o", "out.nes"}, 2,
       "--mode random takes no --value: its bytes come from the seed."},
      {{"--range", "10-1F", "--mode", "replace", "--value", "01", "--seed", "1", "-o", "out.nes"}, 2,
       "--mode replace takes no --seed: it draws nothing at random, unless --bytes has the seed choose the bytes."},
      {{"--range", "10-1F", "--mode", "shift", "--by", "1", "--seed", "1", "-o", "out.nes"}, 2,
       "--mode shift takes no --seed: it draws nothing at random."},
      // Each mode's parameters: needed, refused where not taken, and held to their ranges.
      {{"--range", "10-1F", "--mode", "xor", "-o", "out.nes"}, 2, "--mode xor needs --value XX, the byte in hexadecimal."},
      {{"--range", "10-1F", "--mode", "replace-matching", "--value", "00", "-o", "out.nes"}, 2,
       "--mode replace-matching needs --match XX, the byte to replace, in hexadecimal."},
      {{"--range", "10-1F", "--mode", "shuffle", "-o", "out.nes"}, 2,
       "--mode shuffle needs --block K, the size in bytes of the blocks to shuffle."},
      {{"--range", "10-1F", "--mode", "copy-from", "-o", "out.nes"}, 2,
       "--mode copy-from needs --from OFFSET, where the bytes to copy start, in hexadecimal."},
      {{"--range", "10-1F", "--mode", "xor", "--value", "1", "--by", "3", "-o", "out.nes"}, 2,
       "--mode xor takes no --by: it takes --value."},
      {{"--range", "10-1F", "--mode", "shift", "--by", "1", "--value", "3", "-o", "out.nes"}, 2,
       "--mode shift takes no --value: it takes --by."},
      {{"--range", "10-1F", "--mode", "rotate-left", "--by", "8", "-o", "out.nes"}, 2,
       "--by takes a whole number of bits from 1 to 7, not \"8\"."},
      {{"--range", "10-1F", "--mode", "shift", "--by", "0", "-o", "out.nes"}, 2,
       "--by takes a whole number of bytes from -2147483647 to 2147483647, other than 0, not \"0\"."},
      {{"--range", "10-1F", "--mode", "nudge", "--value", "80", "-o", "out.nes"}, 2,
       "--value takes a hexadecimal byte from 01 to 7F in this mode, not \"80\"."},
      {{"--range", "10-1F", "--mode", "replace-matching", "--match", "G", "--value", "0", "-o", "out.nes"}, 2,
       "--match takes one or two hexadecimal digits (0x or $ may come before them), not \"G\"."},
      {{"--range", "10-1F", "--mode", "copy-from", "--from", "123456789", "-o", "out.nes"}, 2,
       "--from takes an offset of 1 to 8 hexadecimal digits (0x or $ may come before them), not \"123456789\"."},
      {{"--range", "10-1F", "--mode", "shuffle", "--block", "65536", "-o", "out.nes"}, 2,
       "--block takes a whole number of bytes from 1 to 65535, not \"65536\"."},
      // Intensity: every Nth or C chosen bytes of a byte-local mode.
      {{"--range", "10-1F", "--mode", "shift", "--by", "2", "--every", "2", "-o", "out.nes"}, 2,
       "--mode shift takes no --every: it changes its whole range."},
      {{"--range", "10-1F", "--mode", "shuffle", "--block", "2", "--bytes", "2", "-o", "out.nes"}, 2,
       "--mode shuffle takes no --bytes: it changes its whole range."},
      {{"--range", "10-1F", "--mode", "xor", "--value", "1", "--every", "2", "--bytes", "3", "-o", "out.nes"}, 2,
       "--every and --bytes exclude each other: change every Nth byte, or C bytes chosen by the seed."},
      {{"--range", "10-1F", "--mode", "xor", "--value", "1", "--bytes", "0", "-o", "out.nes"}, 2,
       "--bytes takes a whole number of bytes from 1 to 2147483647, not \"0\"."},
      {{"--range", "10-1F", "--mode", "replace", "--value", "1", "--count", "2", "-o", "r{n}"}, 2,
       "--count makes variants that differ by their seeds, but --mode replace draws nothing from a seed, so every "
       "file would be the same: give --bytes C to have the seed choose which bytes change, or leave out --count."},
      {{"--range", "10-1F", "--mode", "random", "--every", "0", "-o", "out.nes"}, 2,
       "\"Every\" takes a whole number of bytes from 1 to 65535, not \"0\"."},
      {{"--range", "10-1F", "--mode", "random", "--seed", "12345678901234567", "-o", "out.nes"}, 2,
       "--seed takes 1 to 16 hexadecimal digits (0x or $ may come before them), not \"12345678901234567\"."},
      {{"--range", "10-1F", "--mode", "shred", "-o", "out.nes"}, 2, "--mode: shred not in {" + EveryModesWords() + "}"},
      {{"--range", "10-1F", "--mode", "random", "--count", "3", "-o", "out.nes"}, 2,
       "With --count, the file name given to -o must contain {n}, which becomes each variant's number, so that "
       "every variant gets a file of its own: \"out.nes\" does not."},
      {{"--range", "10-1F", "--mode", "random", "--count", "0", "-o", "out{n}.nes"}, 2,
       "--count takes a whole number of variants from 1 to 100000, not \"0\"."},
      {{"--range", "10-1F", "--mode", "random", "--count", "0x10", "-o", "out{n}.nes"}, 2,
       "--count takes a whole number of variants from 1 to 100000, not \"0x10\"."},
      {{"--range", "10-1F", "--mode", "random", "--count", "2", "--in-place"}, 2, "--count requires --output"},
      {{"--range", "10-1F", "--mode", "random", "--count", "2", "-o", "v{n}", "--recipe", "v.tavrox"}, 2,
       "With --count, the file name given to --recipe must contain {n}, which becomes each variant's number, so "
       "that every variant gets a file of its own: \"v.tavrox\" does not."},
      {{"--range", "10-1F", "--mode", "random"}, 2,
       "corrupt writes a new file with -o OUT or the ROM itself with --in-place: give one of them."},
      // File and data errors: the window's messages.
      {{"--range", "1F-10", "--mode", "replace", "--value", "00", "-o", "out.nes"}, 1,
       "The end range is less than the start range."},
      {{"--range", "10-20", "--mode", "replace", "--value", "00", "-o", "out.nes"}, 1,
       "The end offset 20 lies past the end of the ROM, whose last offset is 0001F."},
      {{"--range", "10-FFFFFFFF", "--mode", "replace", "--value", "00", "-o", "out.nes"}, 1,
       "The end offset FFFFFFFF lies past the end of the ROM, whose last offset is 0001F."},
      {{"--range", "10-1F", "--mode", "copy-from", "--from", "11", "-o", "out.nes"}, 1,
       "The source, 00011 to 00020, must lie within the ROM, from 00000 to 0001F."},
      {{"--range", "10-1F", "--mode", "xor", "--value", "1", "--bytes", "17", "-o", "out.nes"}, 1,
       "The range 00010-0001F holds only 16 bytes, fewer than the 17 to change."},
      {{"--range", "prg", "--mode", "xor", "--value", "1", "-o", "out.nes"}, 1,
       "The ROM has no iNES header, so it names no PRG or CHR ROM: give the range as START-END."},
      {{"--range", "10-1F", "--mode", "random", "-o", "game.nes"}, 1,
       "The output file \"game.nes\" is the ROM itself: -o writes a new file; use --in-place to write over the ROM."},
      {{"--range", "10-1F", "--mode", "random", "-o", BackupPath}, 1,
       "The output file \"" + BackupPath + "\" is the ROM's backup: choose another file with -o."},
      {{"--range", "10-1F", "--mode", "random", "-o", JournalPathFor(BackupPath)}, 1,
       "The output file \"" + JournalPathFor(BackupPath) + "\" is the ROM's crash journal: choose another file with -o."},
      {{"--range", "10-1F", "--mode", "random", "-o", "out.nes", "--recipe", "game.nes"}, 1,
       "The recipe file \"game.nes\" is the ROM itself: choose another file for --recipe."},
      {{"--range", "10-1F", "--mode", "random", "-o", "out.nes", "--recipe", "./out.nes"}, 1,
       "The recipe file \"./out.nes\" is also the output file \"out.nes\": choose another file for --recipe."},
      {{"--range", "10-1F", "--mode", "random", "-o", "none/out.nes", "--recipe", "out.tavrox"}, 1,
       "The folder \"none\" of the output file \"none/out.nes\" does not exist: make it first, or use --mkdir."},
      {{"--range", "10-1F", "--mode", "random", "-o", "game2.nes"}, 1,
       "The output file \"game2.nes\" is the ROM itself: -o writes a new file; use --in-place to write over the ROM."},
      // Checked for every variant before any is written: the ROM, a name given twice.
      {{"--range", "10-1F", "--mode", "random", "--count", "3", "-o", "game{n}.nes", "--seed", "1"}, 1,
       "The output file \"game2.nes\" is the ROM itself: -o writes a new file; use --in-place to write over the ROM."},
      {{"--range", "10-1F", "--mode", "random", "--count", "12", "-o", "v{n}1", "--recipe", "v1{n}"}, 1,
       "The recipe file \"v11\" is also the output file \"v11\": choose another file for --recipe."},
      // A file that is there is replaced only with --force, also in a batch, before the first is written.
      {{"--range", "10-1F", "--mode", "random", "-o", "old.nes"}, 1,
       "The output file \"old.nes\" exists already: use --force to replace it."},
      {{"--range", "10-1F", "--mode", "random", "--count", "3", "-o", "v{n}"}, 1,
       "The output file \"v3\" exists already: use --force to replace it."},
  };
  // One snapshot serves the whole list: no refusal may leave a file behind or change one.
  const auto Before = Contents();
  for (const TRefusal& Refusal : Refusals) {
    // Every case runs as corrupt game.nes followed by its own arguments.
    std::vector<std::string> Arguments = {"corrupt", "game.nes"};
    Arguments.insert(Arguments.end(), Refusal.Arguments.begin(), Refusal.Arguments.end());
    const TRun Refused = Run(Arguments);
    const std::string Case = ::testing::PrintToString(Refusal.Arguments);
    EXPECT_EQ(Refused.Status, Refusal.Status) << Case;
    // Only the first line of standard error is held to the message, so lines the tool adds after
    // it do not fail the case. at(0) throws if nothing was printed at all.
    EXPECT_EQ(Lines(Refused.Err).at(0), Refusal.Message) << Case;
    EXPECT_TRUE(Refused.Out.empty()) << Case;
    EXPECT_EQ(Contents(), Before) << Case;
  }

  // A missing ROM is a file error: status 1, the system's reason, and still nothing written.
  const TRun Missing = Run({"corrupt", "none.nes", "--range", "10-1F", "--mode", "random", "-o", "out.nes"});
  EXPECT_EQ(Missing.Status, 1);
  EXPECT_EQ(Missing.Err, "Cannot open file \"none.nes\". No such file or directory.\n");
  EXPECT_EQ(Contents(), Before);

  // A board with CHR RAM has no CHR ROM to aim at.
  TBytes WithoutCHR = INESROM();
  // Byte 5 is the count of CHR banks; zero means the board draws with CHR RAM. The file is cut to
  // the header and PRG to match.
  WithoutCHR[5] = 0;
  WithoutCHR.resize(16 + 16384);
  WriteBytes(File("chr-ram.nes"), WithoutCHR);
  const TRun NoCHR = Run({"corrupt", "chr-ram.nes", "--range", "chr", "--mode", "random", "-o", "out.nes"});
  EXPECT_EQ(NoCHR.Status, 1);
  EXPECT_EQ(NoCHR.Err, "The ROM has no CHR ROM: its header gives none (the game draws its tiles in CHR RAM), so there "
                       "is no chr range.\n");
  // The refusal comes before any output file is made.
  EXPECT_FALSE(fs::exists(File("out.nes")));
}

TEST_F(CLITest, CorruptWritesWhatTheCoreGives)
{
  WriteBytes(File("game.nes"), SmallROM);
  // A command line and the core step it must equal; fields not named keep their defaults.
  struct TCase {
    std::vector<std::string> Arguments;
    TCorruptionStep Step;
  };
  // The spellings vary: one digit (A), 0x and $ prefixes, lower and upper case, and 8-digit
  // offsets must all reach the same step as plain hex.
  const std::vector<TCase> Cases = {
      {{"--range", "10-1F", "--mode", "replace", "--value", "A"}, {.First = 0x10, .Last = 0x1F, .Value = 0x0A}},
      {{"--range", "0x10-$1f", "--mode", "replace", "--value", "0XfE"}, {.First = 0x10, .Last = 0x1F, .Value = 0xFE}},
      {{"--range", "0-1f", "--mode", "increase", "--value", "ff", "--every", "3"},
       {.First = 0, .Last = 0x1F, .Stride = 3, .Mode = TCorruptionMode::Increase, .Value = 0xFF}},
      {{"--range", "00000004-0000001E", "--mode", "decrease", "--value", "41"},
       {.First = 4, .Last = 0x1E, .Mode = TCorruptionMode::Decrease, .Value = 0x41}},
      {{"--range", "11-1D", "--mode", "random", "--seed", "$0123456789abcdef", "--every", "2"},
       {.First = 0x11, .Last = 0x1D, .Seed = 0x0123456789ABCDEF, .Stride = 2, .Mode = TCorruptionMode::Random}},
      {{"--range", "2-9", "--mode", "xor", "--value", "5a", "--bytes", "4", "--seed", "9"},
       {.First = 2, .Last = 9, .Seed = 9, .Count = 4, .Mode = TCorruptionMode::Xor, .Value = 0x5A}},
      {{"--range", "0-1F", "--mode", "rotate-left", "--by", "3"},
       {.Last = 0x1F, .Mode = TCorruptionMode::RotateLeft, .Operand = 3}},
      {{"--range", "0-1F", "--mode", "rotate-right", "--by", "1", "--every", "4"},
       {.Last = 0x1F, .Stride = 4, .Mode = TCorruptionMode::RotateRight, .Operand = 1}},
      {{"--range", "0-1F", "--mode", "replace-matching", "--match", "4F", "--value", "0"},
       {.Last = 0x1F, .Mode = TCorruptionMode::ReplaceMatching, .Value = 0, .Match = 0x4F}},
      {{"--range", "1-1E", "--mode", "nudge", "--value", "7F", "--seed", "FFFF"},
       {.First = 1, .Last = 0x1E, .Seed = 0xFFFF, .Mode = TCorruptionMode::Nudge, .Value = 0x7F}},
      {{"--range", "4-13", "--mode", "shift", "--by", "-5"}, {.First = 4, .Last = 0x13, .Mode = TCorruptionMode::Shift, .Operand = -5}},
      {{"--range", "8-17", "--mode", "copy-from", "--from", "0C"},
       {.First = 8, .Last = 0x17, .Mode = TCorruptionMode::CopyFrom, .Operand = 0xC}},
      {{"--range", "0-1F", "--mode", "shuffle", "--block", "3", "--seed", "2"},
       {.Last = 0x1F, .Seed = 2, .Mode = TCorruptionMode::Shuffle, .Operand = 3}},
  };
  // Every mode in CorruptionModes must have a case here, so a mode added to the core without a
  // command-line case fails this test.
  for (const TModeFacts& Mode : CorruptionModes)
    EXPECT_TRUE(std::ranges::any_of(Cases, [&](const TCase& Case) { return Case.Step.Mode == Mode.Mode; })) << Mode.Word;
  for (const TCase& Case : Cases) {
    // --force lets every case write over the out.nes left by the case before it.
    std::vector<std::string> Arguments = {"corrupt", "game.nes", "-o", "out.nes", "--force"};
    Arguments.insert(Arguments.end(), Case.Arguments.begin(), Case.Arguments.end());
    const TRun Done = Run(Arguments);
    const std::string Name = ::testing::PrintToString(Case.Arguments);
    EXPECT_EQ(Done.Status, 0) << Name << Done.Err;
    EXPECT_EQ(Done.Out, "") << Name; // a seed that was given is not told again
    // The output must be, byte for byte, the core's step applied to the original ROM.
    EXPECT_EQ(ReadBytes(File("out.nes")), Applied(SmallROM, Case.Step)) << Name;
    // -o never touches the ROM itself.
    EXPECT_EQ(ReadBytes(File("game.nes")), SmallROM) << Name;
  }
}

TEST_F(CLITest, MkdirMakesTheFoldersOfEveryOutput)
{
  WriteBytes(File("game.nes"), SmallROM);
  // --mkdir must make a folder for each variant's output (v1 and v2) and the recipe folder r. None
  // of these exist beforehand.
  const TRun Done = Run({"corrupt", "game.nes", "--range", "0-1F", "--mode", "random", "--count", "2", "-o",
                         "v{n}/rom.nes", "--recipe", "r/v{n}.tavrox", "--mkdir"});
  ASSERT_EQ(Done.Status, 0) << Done.Err;
  for (const char* Made : {"v1/rom.nes", "v2/rom.nes", "r/v1.tavrox", "r/v2.tavrox"})
    EXPECT_TRUE(fs::is_regular_file(File(Made))) << Made;
}

// prg, chr and rom follow the header: after a trainer, all three start 512 bytes later.
TEST_F(CLITest, CorruptAimsAtThePartsTheHeaderNames)
{
  // Runs once without and once with a trainer; only the start offsets change.
  for (const std::uint8_t Flags6 : {0x00, 0x04}) {
    const TBytes ROM = INESROM(Flags6);
    WriteBytes(File("game.nes"), ROM);
    // PRG starts after the 16-byte header, or at 16 + 512 = 528 (0x210) with a trainer.
    const std::int32_t PRG = Flags6 ? 16 + 512 : 16;
    // prg spans 16384 bytes and chr the 8192 bytes after it. rom runs from the start of PRG to the
    // last byte of the file, so it never includes the header or trainer. With a trainer, prg is
    // 0x210-0x420F and chr is 0x4210-0x620F.
    const std::pair<const char*, TCorruptionStep> Parts[] = {
        {"prg", {.First = PRG, .Last = PRG + 16383}},
        {"chr", {.First = PRG + 16384, .Last = PRG + 16384 + 8191}},
        {"rom", {.First = PRG, .Last = static_cast<std::int32_t>(ROM.size()) - 1}},
    };
    for (const auto& [Part, Span] : Parts) {
      const TRun Done =
          Run({"corrupt", "game.nes", "--range", Part, "--mode", "xor", "--value", "FF", "-o", "out.nes", "--force"});
      ASSERT_EQ(Done.Status, 0) << Part << Done.Err;
      // Each part is checked as xor FF over its span, so every byte inside flips and every byte
      // outside stays.
      TCorruptionStep Step = Span;
      Step.Mode = TCorruptionMode::Xor;
      Step.Value = 0xFF;
      EXPECT_EQ(ReadBytes(File("out.nes")), Applied(ROM, Step)) << Part << " " << int(Flags6);
    }
  }
}

TEST_F(CLITest, RandomWithoutSeedTellsTheSeedThatMakesTheSameFileAgain)
{
  WriteBytes(File("game.nes"), SmallROM);
  // Without --seed the tool draws a seed and prints it as "seed " followed by 16 hex digits, so
  // the run can be repeated.
  const TRun Drawn = Run({"corrupt", "game.nes", "--range", "0-1F", "--mode", "random", "-o", "first.nes"});
  ASSERT_EQ(Drawn.Status, 0) << Drawn.Err;
  // The sample string only gives the length: 22 characters with the newline.
  ASSERT_EQ(Drawn.Out.size(), std::string("seed 0123456789ABCDEF\n").size()) << Drawn.Out;
  ASSERT_EQ(Drawn.Out.substr(0, 5), "seed ");
  // The 16 digits that follow "seed ".
  const std::string Seed = Drawn.Out.substr(5, 16);
  EXPECT_EQ(ReadBytes(File("first.nes")),
            Applied(SmallROM, {.Last = 0x1F, .Seed = std::stoull(Seed, nullptr, 16), .Mode = TCorruptionMode::Random}));

  // Giving the printed seed back must make the same bytes.
  const TRun Again =
      Run({"corrupt", "game.nes", "--range", "0-1F", "--mode", "random", "--seed", Seed, "-o", "again.nes"});
  ASSERT_EQ(Again.Status, 0) << Again.Err;
  EXPECT_EQ(ReadBytes(File("again.nes")), ReadBytes(File("first.nes")));
}

TEST_F(CLITest, CountWritesEachVariantWithTheNextSeed)
{
  WriteBytes(File("game.nes"), SmallROM);
  // The output folder is made beforehand, since no --mkdir is given.
  fs::create_directory(Folder.Path() / "out");
  // The seeds go on past 2^64 - 1 to 0.
  const TRun Batch = Run({"corrupt", "game.nes", "--range", "8-17", "--mode", "random", "--seed", "FFFFFFFFFFFFFFFE",
                          "--count", "3", "-o", "out/v{n}-{n}.nes"});
  ASSERT_EQ(Batch.Status, 0) << Batch.Err;
  EXPECT_EQ(Batch.Out, "out/v1-1.nes FFFFFFFFFFFFFFFE\nout/v2-2.nes FFFFFFFFFFFFFFFF\nout/v3-3.nes 0000000000000000\n");
  // A batch that succeeds writes nothing to standard error.
  EXPECT_EQ(Batch.Err, "");
  const std::vector<std::uint64_t> Seeds = {0xFFFFFFFFFFFFFFFE, 0xFFFFFFFFFFFFFFFF, 0};
  for (std::size_t Index = 0; Index < Seeds.size(); ++Index)
    EXPECT_EQ(ReadBytes(File("out/v" + std::to_string(Index + 1) + "-" + std::to_string(Index + 1) + ".nes")),
              Applied(SmallROM, {.First = 8, .Last = 0x17, .Seed = Seeds[Index], .Mode = TCorruptionMode::Random}))
        << Index;

  // Without a seed, the first comes from the clock and the others follow it.
  const TRun Drawn = Run({"corrupt", "game.nes", "--range", "8-17", "--mode", "random", "--count", "2", "-o", "d{n}"});
  ASSERT_EQ(Drawn.Status, 0) << Drawn.Err;
  const std::vector<std::string> Told = Lines(Drawn.Out);
  ASSERT_EQ(Told.size(), 2u);
  // substr(3) skips "d1 ", leaving the 16 hex digits of the drawn seed.
  const std::uint64_t First = std::stoull(Told[0].substr(3), nullptr, 16);
  EXPECT_EQ(Told[0], "d1 " + SeedText(First));
  // The second seed is the first plus one, written by SeedText in the same form the tool uses.
  EXPECT_EQ(Told[1], "d2 " + SeedText(First + 1));
  EXPECT_EQ(ReadBytes(File("d2")), Applied(SmallROM, {.First = 8, .Last = 0x17, .Seed = First + 1,
                                                      .Mode = TCorruptionMode::Random}));

  // A mode without seed varies by the bytes its seed chooses.
  const TRun Chosen = Run({"corrupt", "game.nes", "--range", "8-17", "--mode", "replace", "--value", "0", "--bytes",
                           "3", "--seed", "5", "--count", "2", "-o", "r{n}"});
  ASSERT_EQ(Chosen.Status, 0) << Chosen.Err;
  EXPECT_EQ(Chosen.Out, "r1 0000000000000005\nr2 0000000000000006\n");
  EXPECT_EQ(ReadBytes(File("r2")), Applied(SmallROM, {.First = 8, .Last = 0x17, .Seed = 6, .Count = 3}));
}

TEST_F(CLITest, RecipeOfCorruptIsTheCoresAndApplyMakesTheSameBytes)
{
  WriteBytes(File("game.nes"), SmallROM);
  const TRun Done = Run({"corrupt", "game.nes", "--range", "2-1D", "--mode", "increase", "--value", "3", "--every",
                         "5", "-o", "out.nes", "--recipe", "out.tavrox"});
  ASSERT_EQ(Done.Status, 0) << Done.Err;
  const TCorruptionStep Step = {.First = 2, .Last = 0x1D, .Stride = 5, .Mode = TCorruptionMode::Increase, .Value = 3};
  // The recipe text must be what the core writes for a recipe made from the same ROM and step.
  EXPECT_EQ(ReadText(File("out.tavrox")), RecipeText(MakeRecipe(SmallROM, {&Step, 1})));

  // Applying that recipe to the clean ROM must give out.nes again.
  const TRun Replayed = Run({"apply", "out.tavrox", "game.nes", "-o", "again.nes"});
  ASSERT_EQ(Replayed.Status, 0) << Replayed.Err;
  EXPECT_EQ(ReadBytes(File("again.nes")), ReadBytes(File("out.nes")));

  // A batch writes one recipe per variant, each with the variant's seed.
  const TRun Batch = Run({"corrupt", "game.nes", "--range", "0-1F", "--mode", "random", "--seed", "A", "--count", "2",
                          "-o", "v{n}.nes", "--recipe", "v{n}.tavrox"});
  ASSERT_EQ(Batch.Status, 0) << Batch.Err;
  // Seeds A and B belong to variants 1 and 2, so Seed - 9 gives the variant number in each file
  // name.
  for (const std::uint64_t Seed : {0xA, 0xB}) {
    const TCorruptionStep Variant = {.Last = 0x1F, .Seed = Seed, .Mode = TCorruptionMode::Random};
    const std::string Number = std::to_string(Seed - 9);
    EXPECT_EQ(ReadText(File("v" + Number + ".tavrox")), RecipeText(MakeRecipe(SmallROM, {&Variant, 1}))) << Seed;
    EXPECT_EQ(ReadBytes(File("v" + Number + ".nes")), Applied(SmallROM, Variant)) << Seed;
  }
}

// --- apply ------------------------------------------------------------------------------------

// A history as the window makes one: steps in every mode, one of them switched off, one undone.
TCorruptionHistory WindowHistory(const TBytes& Base)
{
  // Built on the 24592-byte iNES ROM: the range of every step ends inside it, the furthest at
  // 0x6000, and several ranges overlap.
  TCorruptionHistory History(Base);
  History.Apply({.First = 0x20, .Last = 0x2FF, .Seed = 0x0123456789ABCDEF, .Mode = TCorruptionMode::Random});
  History.Apply({.First = 0x10, .Last = 0x4010, .Stride = 3, .Mode = TCorruptionMode::Increase, .Value = 0x81});
  History.Apply({.First = 0x100, .Last = 0x1FF, .Mode = TCorruptionMode::Replace, .Value = 0xEA});
  History.Apply({.First = 0x180, .Last = 0x6000, .Seed = 7, .Stride = 2, .Mode = TCorruptionMode::Random});
  History.Apply({.First = 0x11, .Last = 0x11, .Mode = TCorruptionMode::Decrease, .Value = 1});
  History.SetOn(2, false);
  History.Undo();
  return History;
}

TEST_F(CLITest, ApplyGivesTheBytesOfTheHistoryItsRecipeWasSavedFrom)
{
  const TCorruptionHistory History = WindowHistory(INESROM());
  // The ROM file holds the history's clean base, and the recipe holds only the steps in effect.
  WriteBytes(File("game.nes"), History.Base());
  WriteRecipeFile(File("game.tavrox"), MakeRecipe(History.Base(), History.StepsInEffect()));

  const TRun Copy = Run({"apply", "game.tavrox", "game.nes", "-o", "out.nes"});
  ASSERT_EQ(Copy.Status, 0) << Copy.Err;
  EXPECT_EQ(Copy.Out, "out.nes\n") << "what it wrote, as corrupt tells it";
  // The output must equal the history's image, and the ROM must keep its base bytes.
  EXPECT_EQ(ReadBytes(File("out.nes")), History.Image());
  EXPECT_EQ(ReadBytes(File("game.nes")), History.Base());

  // An output that is there is replaced only with --force, as corrupt and report do.
  const TRun Again = Run({"apply", "game.tavrox", "game.nes", "-o", "out.nes"});
  EXPECT_EQ(Again.Status, 1);
  EXPECT_EQ(Again.Err, "The output file \"out.nes\" exists already: use --force to replace it.\n");
  EXPECT_EQ(Run({"apply", "game.tavrox", "game.nes", "-o", "out.nes", "--force"}).Status, 0);

  // --no-backup keeps the shared backup folder out of this test; the ROM itself then holds the
  // history's image.
  const TRun InPlace = Run({"apply", "game.tavrox", "game.nes", "--in-place", "--no-backup"});
  ASSERT_EQ(InPlace.Status, 0) << InPlace.Err;
  EXPECT_EQ(InPlace.Out, "game.nes\n");
  EXPECT_EQ(ReadBytes(File("game.nes")), History.Image());
}

TEST_F(CLITest, ApplyRefusesWithoutChangingAnything)
{
  const TCorruptionHistory History = WindowHistory(INESROM());
  WriteBytes(File("game.nes"), History.Base());
  WriteBytes(File("small.nes"), SmallROM);
  const TRecipe Recipe = MakeRecipe(History.Base(), History.StepsInEffect());
  WriteRecipeFile(File("game.tavrox"), Recipe);
  // A recipe file whose first line names version 2.
  WriteBytes(File("future.tavrox"), {'t', 'a', 'v', 'r', 'o', 'x', '-', 'r', 'e', 'c', 'i', 'p', 'e', ' ', '2', '\n'});
  TBytes Other = History.Base();
  // One flipped bit makes other.nes a different ROM from the one the recipe was made from, though
  // it has the same size.
  Other[0x20] ^= 1;
  WriteBytes(File("other.nes"), Other);

  // Where possible the expected messages come from the same functions the tool uses, so the test
  // checks that the wording reaches the user with a full stop or the --force advice added.
  const std::vector<TRefusal> Refusals = {
      // The window's question, told as a refusal.
      {{"game.tavrox", "other.nes", "-o", "out.nes"}, 1,
       OtherROMText(Recipe.ROM, IdentityOf(Other), "the ROM") + " Use --force to apply it anyway."},
      {{"game.tavrox", "small.nes", "-o", "out.nes", "--force"}, 1,
       WithFullStop(MessageOf<TError>([&] { CheckRecipeFits(Recipe, std::int64_t(SmallROM.size())); }))},
      {{"future.tavrox", "game.nes", "-o", "out.nes"}, 1, RecipeVersionMessage(1, 2)},
      {{"none.tavrox", "game.nes", "-o", "out.nes"}, 1, "Cannot open file \"none.tavrox\". No such file or directory."},
      {{"game.tavrox", "game.nes", "-o", "game.nes"}, 1,
       "The output file \"game.nes\" is the ROM itself: -o writes a new file; use --in-place to write over the ROM."},
      {{"game.tavrox", "game.nes", "-o", "game.tavrox"}, 1,
       "The output file \"game.tavrox\" is the recipe itself: choose another file with -o."},
      {{"game.tavrox", "game.nes"}, 2,
       "apply writes a new file with -o OUT or the ROM itself with --in-place: give one of them."},
  };
  const auto Before = Contents();
  for (const TRefusal& Refusal : Refusals) {
    std::vector<std::string> Arguments = {"apply"};
    Arguments.insert(Arguments.end(), Refusal.Arguments.begin(), Refusal.Arguments.end());
    const TRun Refused = Run(Arguments);
    const std::string Case = ::testing::PrintToString(Refusal.Arguments);
    EXPECT_EQ(Refused.Status, Refusal.Status) << Case;
    // Here all of standard error must match, with one newline after the message.
    EXPECT_EQ(Refused.Err, Refusal.Message + "\n") << Case;
    EXPECT_EQ(Contents(), Before) << Case;
  }

  // --force turns the other-ROM refusal into an apply. The output must be the recipe applied to
  // other.nes by the core.
  const TRun Forced = Run({"apply", "game.tavrox", "other.nes", "-o", "out.nes", "--force"});
  ASSERT_EQ(Forced.Status, 0) << Forced.Err;
  TBytes Expected = Other;
  ApplyRecipe(Recipe, Expected);
  EXPECT_EQ(ReadBytes(File("out.nes")), Expected);
}

// Starts a batch, sends SIGTERM once it has told its first file, and gives how it ended and what
// it printed.
std::pair<int, std::string> StopBatchAfterItsFirstFile(const fs::path& Folder)
{
  // Both ends of the pipe are close-on-exec. dup2 onto standard output gives the child a copy
  // without that flag, so the child holds only its standard output open on the pipe.
  int Out[2];
  if (::pipe2(Out, O_CLOEXEC) != 0)
    throw std::runtime_error("cannot make a pipe");
  posix_spawn_file_actions_t Actions;
  posix_spawn_file_actions_init(&Actions);
  posix_spawn_file_actions_adddup2(&Actions, Out[1], STDOUT_FILENO);
  // The tool starts in Folder, so game.nes and the v{n}.nes names are files there. addchdir_np is
  // a glibc extension.
  posix_spawn_file_actions_addchdir_np(&Actions, Folder.c_str());
  std::vector<std::string> Arguments = {TAVROX_CLI, "corrupt", "game.nes", "--range", "0-1FFFF", "--mode", "random",
                                        "--count", "10000", "-o", "v{n}.nes"};
  std::vector<char*> Argv;
  // posix_spawn needs char* arguments. The strings in Arguments outlive the call, so their data()
  // pointers stay valid.
  for (std::string& Argument : Arguments)
    Argv.push_back(Argument.data());
  Argv.push_back(nullptr);
  pid_t Tool = 0;
  const int SpawnError = posix_spawn(&Tool, TAVROX_CLI, &Actions, nullptr, Argv.data(), environ);
  posix_spawn_file_actions_destroy(&Actions);
  ::close(Out[1]);
  if (SpawnError != 0)
    throw std::runtime_error("cannot start " TAVROX_CLI);
  // Each file is told as soon as it is written.
  std::string Printed;
  char Buffer[65536];
  // The first read waits until the tool prints, which it does once a file is written; the signal
  // goes out right after.
  ssize_t Read = ::read(Out[0], Buffer, sizeof Buffer);
  ::kill(Tool, SIGTERM);
  // The rest is read until end of file, which catches any lines printed before the signal took
  // effect.
  for (; Read > 0; Read = ::read(Out[0], Buffer, sizeof Buffer))
    Printed.append(Buffer, static_cast<std::size_t>(Read));
  ::close(Out[0]);
  int Status = 0;
  ::waitpid(Tool, &Status, 0);
  // The signal that ended the tool, or -1 if it exited on its own.
  return {WIFSIGNALED(Status) ? WTERMSIG(Status) : -1, Printed};
}

TEST_F(CLITest, AStopSignalEndsABatchBetweenTwoFiles)
{
  // A ROM of 0x20000 bytes, all 0x5A, so every variant's file must have that size.
  WriteBytes(File("game.nes"), TBytes(0x20000, 0x5A));
  const auto [Signal, Printed] = StopBatchAfterItsFirstFile(Folder.Path());
  // The tool must end by SIGTERM itself, not by exiting.
  EXPECT_EQ(Signal, SIGTERM);
  // Every file told is there, whole, and nothing else: no temporary file left half-written.
  std::vector<std::string> Told;
  // Each line is a file name, a space and a seed; only the name is kept.
  for (const std::string& Line : Lines(Printed))
    Told.push_back(Line.substr(0, Line.find(' ')));
  // The ROM is the one other file expected. The list is sorted before it is compared with
  // FileNamesIn.
  Told.push_back("game.nes");
  std::ranges::sort(Told);
  // At least one variant must have been reported.
  EXPECT_GT(Told.size(), 1u);
  EXPECT_EQ(FileNamesIn(Folder.Path()), Told);
  // Every file reported is complete: it has the size of the ROM.
  for (const std::string& Name : Told)
    EXPECT_EQ(fs::file_size(File(Name)), 0x20000u) << Name;
}

// --- corrupt --in-place: the window's backup ------------------------------------------------

class CLIInPlaceTest : public CLITest {
protected:
  // A name of this test run's own, as the backup folder is shared with every other test.
  const std::string ROMName = "cli-in-place-" + std::to_string(::getpid()) + ".nes";
  // ROMName, ROMPath and BackupPath are initialized in the order they are declared, each from the
  // one before it, and after the base class's Folder.
  const std::string ROMPath = File(ROMName);
  const std::string BackupPath = WindowBackupOf(ROMPath);

  // Files are matched by a name that starts with the ROM's stem and a dot. The error_code
  // overloads mean a missing folder or a file that cannot be removed never throws from the
  // destructor.
  ~CLIInPlaceTest() override
  {
    // The backup, its lock and any backup kept aside, all named after the ROM.
    const fs::path BackupFolder = fs::path(BackupPath).parent_path();
    const std::string Stem = fs::path(ROMName).stem().string();
    std::error_code Error;
    for (const auto& Entry : fs::directory_iterator(BackupFolder, Error))
      if (Entry.path().filename().string().starts_with(Stem + "."))
        fs::remove(Entry.path(), Error);
  }

  // Replaces bytes 4 to 7 with 00 in place; any Extra options are added at the end.
  TRun Corrupt(std::vector<std::string> Extra = {}) const
  {
    std::vector<std::string> Arguments = {"corrupt", ROMName, "--range", "4-7", "--mode", "replace", "--value", "00",
                                          "--in-place"};
    Arguments.insert(Arguments.end(), Extra.begin(), Extra.end());
    return Run(Arguments);
  }
};

TEST_F(CLIInPlaceTest, MakesTheWindowsBackupBesideTheProgramAndKeepsIt)
{
  WriteBytes(ROMPath, SmallROM);
  const TRun Done = Corrupt();
  ASSERT_EQ(Done.Status, 0) << Done.Err;
  EXPECT_EQ(Done.Err, "");
  // Bytes 4 to 7 change and the rest of SmallROM stays.
  EXPECT_EQ(ReadBytes(ROMPath), Applied(SmallROM, {.First = 4, .Last = 7}));
  // The backup holds the ROM as it was before the change.
  EXPECT_EQ(ReadBytes(BackupPath), SmallROM);
  // The session lock is gone once the tool has ended.
  EXPECT_FALSE(fs::exists(SessionLockPathFor(BackupPath)));
  // With the journal beside it, the window offers to resume this session.
  const std::optional<TCorruptionHistory> Journal = JournalHistory(BackupPath);
  ASSERT_TRUE(Journal);
  EXPECT_EQ(Journal->Count(), 1u);
  EXPECT_EQ(Journal->Step(0), (TCorruptionStep{.First = 4, .Last = 7}));
}

TEST_F(CLIInPlaceTest, AnotherRunResumesTheSessionSoTheBackupStaysTheCleanROM)
{
  WriteBytes(ROMPath, SmallROM);
  ASSERT_EQ(Corrupt().Status, 0);
  const TRun Again =
      Run({"corrupt", ROMName, "--range", "10-1F", "--mode", "random", "--seed", "5", "--in-place"});
  ASSERT_EQ(Again.Status, 0) << Again.Err;
  EXPECT_EQ(Again.Err, "");
  const std::vector<TCorruptionStep> Steps = {{.First = 4, .Last = 7},
                                              {.First = 0x10, .Last = 0x1F, .Seed = 5, .Mode = TCorruptionMode::Random}};
  // The ROM holds both steps, applied in turn to the clean bytes.
  EXPECT_EQ(ReadBytes(ROMPath), Applied(Applied(SmallROM, Steps[0]), Steps[1]));
  // The backup still holds the clean ROM, not the ROM as the first run left it.
  EXPECT_EQ(ReadBytes(BackupPath), SmallROM);
  // The journal the window resumes from: both steps, from the clean ROM.
  const std::optional<TCorruptionHistory> Journal = JournalHistory(BackupPath);
  ASSERT_TRUE(Journal);
  EXPECT_EQ(Journal->StepsInEffect(), Steps);
}

TEST_F(CLIInPlaceTest, KeepsAsideABackupItDidNotMake)
{
  WriteBytes(ROMPath, SmallROM);
  // A backup the tool did not make: three bytes unlike the ROM.
  const TBytes Earlier = {1, 2, 3};
  WriteBytes(BackupPath, Earlier);
  const TRun Done = Corrupt();
  ASSERT_EQ(Done.Status, 0) << Done.Err;
  const std::string Told = "The backup from the earlier session has been kept as ";
  ASSERT_TRUE(Done.Err.starts_with(Told)) << Done.Err;
  // The path follows the reported text; the last two characters after it are cut off.
  const std::string Aside = Done.Err.substr(Told.size(), Done.Err.size() - Told.size() - 2);
  EXPECT_EQ(ReadBytes(Aside), Earlier);
  // A new backup of the clean ROM takes its place.
  EXPECT_EQ(ReadBytes(BackupPath), SmallROM);
  EXPECT_EQ(ReadBytes(ROMPath), Applied(SmallROM, {.First = 4, .Last = 7}));
}

// A session held by this test process, as a window or another tavrox-cli holds one.
TSessionLock HoldSession(const std::string& ROM, const std::string& Backup, TSessionProgram Program)
{
  // The record names the program, the ROM, its backup and the journal path derived from the
  // backup. Each test block keeps the returned lock only until its closing brace.
  TSessionRecord Record;
  Record.Program = Program;
  Record.ROMPath = ROM;
  Record.BackupPath = Backup;
  Record.JournalPath = JournalPathFor(Backup);
  return TSessionLock(std::move(Record));
}

TEST_F(CLIInPlaceTest, RefusesAROMOpenElsewhereByAnyNameAlsoWithoutBackup)
{
  WriteBytes(ROMPath, SmallROM);
  // The same refusal is expected whether a recipe or no backup is asked for.
  const std::string Refusal = "\"" + ROMName + "\" is already open in another Tavrox window. Close it there first; "
                              "nothing has been changed.\n";
  {
    const TSessionLock Window = HoldSession(ROMPath, BackupPath, TSessionProgram::Window);
    // --recipe step.tavrox shows that a recipe written before the refusal is removed again, as the
    // last check expects.
    for (const std::vector<std::string>& Extra : {std::vector<std::string>{"--recipe", "step.tavrox"}, {"--no-backup"}}) {
      const TRun Refused = Corrupt(Extra);
      EXPECT_EQ(Refused.Status, 1);
      EXPECT_EQ(Refused.Err, Refusal);
    }
  }
  {
    // A window that opened the ROM by another name: its backup is another, its ROM file this one.
    fs::create_hard_link(ROMPath, File("other-name.nes"));
    const TSessionLock Window = HoldSession(File("other-name.nes"), WindowBackupOf(File("other-name.nes")),
                                            TSessionProgram::Window);
    const TRun Refused = Corrupt({"--no-backup"});
    // The refusal names both paths, so the user can tell which window holds the file.
    EXPECT_EQ(Refused.Err, "\"" + ROMName + "\" is \"" + File("other-name.nes") +
                               "\", already open in another Tavrox window. Close it there first; nothing has been "
                               "changed.\n");
  }
  {
    // A lock held as Command is reported with this test's process number, the number the holder
    // would have.
    const TSessionLock Command = HoldSession(ROMPath, BackupPath, TSessionProgram::Command);
    EXPECT_EQ(Corrupt().Err, "\"" + ROMName + "\" is already open in tavrox-cli (process " +
                                 std::to_string(::getpid()) + "). Let it end first; nothing has been changed.\n")
        << "another tavrox-cli is not called a window";
  }
  // After all three refusals the ROM is unchanged and no backup was made.
  EXPECT_EQ(ReadBytes(ROMPath), SmallROM);
  EXPECT_FALSE(fs::exists(BackupPath));
  EXPECT_FALSE(fs::exists(File("step.tavrox"))); // written first, removed again
}

TEST_F(CLIInPlaceTest, NoBackupWritesTheROMAlone)
{
  WriteBytes(ROMPath, SmallROM);
  const TRun Done = Corrupt({"--no-backup"});
  ASSERT_EQ(Done.Status, 0) << Done.Err;
  EXPECT_EQ(ReadBytes(ROMPath), Applied(SmallROM, {.First = 4, .Last = 7}));
  // --no-backup leaves no backup file.
  EXPECT_FALSE(fs::exists(BackupPath));
}

TEST_F(CLIInPlaceTest, AKillDuringTheSaveLosesNoByteAndItsLeftoversGoNextTime)
{
  const TBytes Large(0x8000, 0x11); // larger than the room: the tool dies writing the backup
  WriteBytes(ROMPath, Large);
  // TDiskRoom gives the tool 0x1000 bytes of file room, so writing the 0x8000-byte backup goes
  // past the limit and the tool ends with SIGXFSZ.
  const TRun Killed = RunCLI({"corrupt", ROMName, "--range", "4-7", "--mode", "replace", "--value", "00", "--in-place"},
                             Folder.Path(), nullptr, TDiskRoom{0x1000, true});
  EXPECT_EQ(Killed.Signal, SIGXFSZ);
  // The ROM keeps every byte even though the tool died.
  EXPECT_EQ(ReadBytes(ROMPath), Large);
  EXPECT_FALSE(fs::exists(BackupPath)) << "never half-written";
  const fs::path BackupFolder = fs::path(BackupPath).parent_path();
  // Counts the files in the backup folder whose names are those of temporary files.
  const auto Leftovers = [&] {
    int Count = 0;
    for (const auto& Entry : fs::directory_iterator(BackupFolder))
      Count += IsTemporaryFileName(Entry.path().filename().string());
    return Count;
  };
  EXPECT_GE(Leftovers(), 1);

  // The next run, with no room limit, clears the leftovers and makes the backup from the ROM that
  // is still clean.
  const TRun Again = Corrupt();
  ASSERT_EQ(Again.Status, 0) << Again.Err;
  EXPECT_EQ(Leftovers(), 0) << "removed the next time that folder was written";
  EXPECT_EQ(ReadBytes(BackupPath), Large);
}

TEST_F(CLIInPlaceTest, AJournalThatCannotBeWrittenIsToldAndTheROMIsStillChanged)
{
  WriteBytes(ROMPath, SmallROM);
  // A folder at the journal's path makes writing the journal fail.
  fs::create_directory(JournalPathFor(BackupPath)); // no file can be written there
  const TRun Done = Corrupt();
  // Removed right away, since the journal path lies in the shared backup folder.
  fs::remove(JournalPathFor(BackupPath));
  // A journal that cannot be written is only a warning: status 0, the ROM is changed and the
  // backup made.
  EXPECT_EQ(Done.Status, 0);
  EXPECT_EQ(Done.Err, "The crash journal " + JournalPathFor(BackupPath) +
                          " could not be written: Not a regular file. Until it can be, a crash would lose the changes "
                          "made since.\n");
  EXPECT_EQ(ReadBytes(ROMPath), Applied(SmallROM, {.First = 4, .Last = 7}));
  EXPECT_EQ(ReadBytes(BackupPath), SmallROM);
}

// --- ranges, report, info -------------------------------------------------------------------

TEST_F(CLITest, RangesPrintsTheCoreParsersRangesAndItsNotesApart)
{
  WriteBytes(File("game.cdl"), Log24K);
  WriteBytes(File("game.nes"), INESROM());
  WriteBytes(File("trainer.nes"), INESROM(0x04));
  // A log with a 9-byte header (CDLv2 and four zero bytes) in front of the same entries.
  TBytes CDLv2 = {'C', 'D', 'L', 'v', '2', 0, 0, 0, 0};
  CDLv2.insert(CDLv2.end(), Log24K.begin(), Log24K.end());
  WriteBytes(File("v2.cdl"), CDLv2);

  const TRun Plain = Run({"ranges", "game.cdl"});
  EXPECT_EQ(Plain.Status, 0);
  // Each log index is shifted by the 16-byte header: 0x10 becomes 00020, 0x400 becomes 00410, and
  // 0x3FFF-0x4000 becomes 0400F-04010.
  EXPECT_EQ(Plain.Out, "00020 - 00022\n00410 - 00410\n0400F - 04010\n");
  EXPECT_EQ(Plain.Out, RangeLines(ReadCDLFile(File("game.cdl")).Ranges));
  EXPECT_EQ(Plain.Err, "");

  const TRun Trainer = Run({"ranges", "game.cdl", "--rom", "trainer.nes"});
  EXPECT_EQ(Trainer.Status, 0);
  // With --rom naming a ROM with a trainer, the shift is 16 + 512 = 0x210, so 0x10 becomes 00220.
  EXPECT_EQ(Trainer.Out, "00220 - 00222\n00610 - 00610\n0420F - 04210\n");

  // The core's reading, with the ROM given, supplies the expected notes.
  const TCDLReading Checked = ReadCDLFile(File("v2.cdl"), INESROM());
  ASSERT_EQ(Checked.Notes.size(), 2u); // the header skipped, and the CRC that does not match
  const TRun Noted = Run({"ranges", "v2.cdl", "--rom", "game.nes"});
  EXPECT_EQ(Noted.Status, 0);
  // The notes go only to standard error, so the ranges on standard output match those of the plain
  // log.
  EXPECT_EQ(Noted.Out, Plain.Out);
  EXPECT_EQ(Noted.Err, Checked.Notes[0] + "\n" + Checked.Notes[1] + "\n");
}

TEST_F(CLITest, ALogThatIsAnINESROMIsListedWithANoteSayingSo)
{
  WriteBytes(File("game.nes"), INESROM());
  const std::string Note = "This file is an iNES ROM, not a code/data log.\n";
  // An iNES ROM given as a log is still listed, with the note first on standard error.
  const TRun Ranges = Run({"ranges", "game.nes"});
  EXPECT_EQ(Ranges.Status, 0);
  EXPECT_EQ(Ranges.Out, RangeLines(ReadCDLFile(File("game.nes")).Ranges));
  EXPECT_EQ(Ranges.Err.substr(0, Note.size()), Note);
  // info with the ROM given as both the ROM and the log prints the same note.
  const TRun Info = Run({"info", "game.nes", "game.nes"});
  EXPECT_EQ(Info.Status, 0);
  EXPECT_EQ(Info.Err.substr(0, Note.size()), Note);
}

TEST_F(CLITest, NamesAreShownWithTheirControlCharactersWrittenOut)
{
  // The name holds a newline and an escape sequence. The message must show them written out as \n
  // and \x1B rather than pass them to the terminal.
  const TRun Missing = Run({"info", "a\nb\x1B[31m.nes"});
  EXPECT_EQ(Missing.Status, 1);
  EXPECT_EQ(Missing.Err, "Cannot open file \"a\\nb\\x1B[31m.nes\". No such file or directory.\n");
}

TEST_F(CLITest, RangesRefusesALogWithoutROMBytes)
{
  // A log in another emulator's format: a 0x0D byte, then its tag, padded to 4096 bytes.
  TBytes BizHawk = {0x0D};
  for (const char Character : std::string("BIZHAWK-CDL-2"))
    BizHawk.push_back(static_cast<std::uint8_t>(Character));
  BizHawk.resize(4096, 0x02);
  WriteBytes(File("bizhawk.cdl"), BizHawk);
  // The tool lists nothing and refuses with the core parser's own message plus a full stop.
  const TRun Refused = Run({"ranges", "bizhawk.cdl"});
  EXPECT_EQ(Refused.Status, 1);
  EXPECT_EQ(Refused.Out, "");
  EXPECT_EQ(Refused.Err, WithFullStop(MessageOf<TError>([&] { ReadCDLFile(File("bizhawk.cdl")); })) + "\n");
}

TEST(CLIRealData, RangesOfEveryRealLogEqualTheCoreParsers)
{
  const std::optional<fs::path> RealData = RealDataFolder();
  // Skipped when no real-data folder is found. Otherwise every .cdl file under its cdl folder is
  // listed by the tool and compared with the core parser's output.
  if (!RealData)
    GTEST_SKIP() << "no real data beside the project";
  int Logs = 0;
  for (const auto& Entry : fs::recursive_directory_iterator(*RealData / "cdl")) {
    if (Entry.path().extension() != ".cdl")
      continue;
    ++Logs;
    // The paths here are full, so the test's own working folder is passed.
    const TRun Listed = RunCLI({"ranges", Entry.path().string()}, fs::current_path());
    EXPECT_EQ(Listed.Status, 0) << Entry.path();
    EXPECT_EQ(Listed.Out, RangeLines(ReadCDLFile(Entry.path().string()).Ranges)) << Entry.path();
  }
  // At least one log must be found, so an empty folder cannot pass unnoticed.
  EXPECT_GT(Logs, 0);
}

TEST_F(CLITest, ReportIsTheWindowsExportAndReplacesOnlyWithForce)
{
  WriteBytes(File("game.nes"), INESROM(0x04));
  WriteBytes(File("game.cdl"), Log24K);
  // The expected text uses the full path of the ROM in the test folder, though the command is
  // given ./game.nes.
  const std::string Expected = ReportText(File("game.nes"), ReadCDLFile(File("game.cdl"), INESROM(0x04)).Ranges);

  // A relative ROM path is named as the window's dialog would: in full, without "." parts.
  const TRun Written = Run({"report", "./game.nes", "game.cdl"});
  ASSERT_EQ(Written.Status, 0) << Written.Err;
  // Without -o, the report is written beside the ROM under its name with .txt.
  EXPECT_EQ(ReadText(File("game.txt")), Expected);

  // An existing report file is kept unless --force is given.
  WriteBytes(File("game.txt"), {'o', 'l', 'd'});
  const TRun Kept = Run({"report", "game.nes", "game.cdl"});
  EXPECT_EQ(Kept.Status, 1);
  EXPECT_EQ(Kept.Err, "The report file \"game.txt\" exists already: use --force to replace it.\n");
  EXPECT_EQ(ReadText(File("game.txt")), "old");
  EXPECT_EQ(Run({"report", "game.nes", "game.cdl", "--force"}).Status, 0);
  EXPECT_EQ(ReadText(File("game.txt")), Expected);

  const TRun Elsewhere = Run({"report", "game.nes", "game.cdl", "-o", "ranges.txt"});
  EXPECT_EQ(Elsewhere.Status, 0);
  EXPECT_EQ(ReadText(File("ranges.txt")), Expected);
}

TEST_F(CLITest, ReportNeverWritesOverItsInputs)
{
  // A name of this run's own: the backup folder is shared with every other test.
  const std::string ROMName = "cli-report-" + std::to_string(::getpid()) + ".nes";
  WriteBytes(File(ROMName), INESROM());
  WriteBytes(File("game.cdl"), Log24K);
  // link.nes points to the ROM, so a report aimed at it must be caught as the ROM.
  fs::create_symlink(ROMName, Folder.Path() / "link.nes");
  const std::string BackupPath = WindowBackupOf(File(ROMName));
  const std::string Advice = ": choose another file with -o.\n";
  const std::vector<std::pair<std::string, std::string>> Refused = {
      {"link.nes", "The report file \"link.nes\" is the ROM itself" + Advice},
      {"game.cdl", "The report file \"game.cdl\" is the log itself" + Advice},
      {BackupPath, "The report file \"" + BackupPath + "\" is the ROM's backup" + Advice},
  };
  // A real backup exists, so that -o aimed at it has something it could write over.
  WriteBytes(BackupPath, INESROM());
  // Deletes the backup when the test ends, however it returns, since the backup lies outside the
  // temporary folder.
  const std::unique_ptr<const std::string, void (*)(const std::string*)> RemoveBackup(
      &BackupPath, [](const std::string* Path) { fs::remove(*Path); });
  const auto Before = Contents();
  for (const auto& [Output, Message] : Refused) {
    // --force is given, so these refusals come from the inputs and not from files that already
    // exist.
    const TRun Refusal = Run({"report", ROMName, "game.cdl", "-o", Output, "--force"});
    EXPECT_EQ(Refusal.Status, 1) << Output;
    EXPECT_EQ(Refusal.Err, Message);
  }
  EXPECT_EQ(Contents(), Before);
  // The backup keeps its bytes.
  EXPECT_EQ(ReadBytes(BackupPath), INESROM());
}

TEST_F(CLITest, InfoPrintsTheROMsFactsWithTheLogsSummary)
{
  WriteBytes(File("game.nes"), INESROM());
  WriteBytes(File("game.cdl"), Log24K);
  std::string Expected;
  const TCDLReading Reading = ReadCDLFile(File("game.cdl"), INESROM());
  // Each fact becomes a "key: value" line, in the order ROMFacts gives them.
  for (const TROMFact& Fact : ROMFacts("game.nes", INESROM(), Reading.Log))
    Expected += Fact.Key + ": " + Fact.Value + "\n";

  const TRun Info = Run({"info", "game.nes", "game.cdl"});
  EXPECT_EQ(Info.Status, 0) << Info.Err;
  EXPECT_EQ(Info.Out, Expected);
  // The log was made for this ROM, so it must match.
  EXPECT_NE(Info.Out.find("log-matches: yes\n"), std::string::npos);
  const TRun ROMOnly = Run({"info", "game.nes"});
  // Without a log, the output is the part before log-layout.
  EXPECT_EQ(ROMOnly.Out, Expected.substr(0, Expected.find("log-layout")));
}

} // namespace
