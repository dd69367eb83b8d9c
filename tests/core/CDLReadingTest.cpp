/*
 * Tests how ReadCDL and ReadCDLFile read a code/data log, whether headerless or behind a 9-byte
 * "CDLv2" header, either alone or against an iNES ROM image. A table of synthetic cases checks the
 * ranges, notes, detected layout, size and whether the log fits the ROM. Other tests check logs
 * that are refused, a real log in every layout and with a trainer, every real log, and reading
 * from a file. The helpers build the inputs: CDLv2Log puts the header before the flags, FlagsOf
 * makes one closed data run, and SyntheticROM makes an iNES image. Tests that need the real-data
 * folder skip when it is absent.
 */
#include "CDLReading.h"
#include "CRC32.h"
#include "Errors.h"
#include "RangeLists.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>

namespace fs = std::filesystem;

namespace {

// Moves every range by By, giving the expected ranges when a 512-byte trainer comes before the PRG
// ROM: {17, 18} becomes {529, 530}.
std::vector<TCDLRange> Shifted(std::vector<TCDLRange> Ranges, std::int32_t By)
{
  for (TCDLRange& Range : Ranges)
    Range = {Range.StartOffset + By, Range.EndOffset + By};
  return Ranges;
}

TBytes CDLv2Log(std::uint32_t PRGCRC, const TBytes& Flags)
{
  // The CRC-32 is stored low byte first, so 0x12345678 is written as 78 56 34 12 after the five
  // mark bytes, which makes the 9-byte header.
  TBytes Log = {'C', 'D', 'L', 'v', '2', std::uint8_t(PRGCRC), std::uint8_t(PRGCRC >> 8),
                std::uint8_t(PRGCRC >> 16), std::uint8_t(PRGCRC >> 24)};
  Log.insert(Log.end(), Flags.begin(), Flags.end());
  return Log;
}

// Size flag bytes of which the second and third are data: one range, at offsets 1 and 2
// after the first.
TBytes FlagsOf(std::size_t Size)
{
  // 0x01 lacks the data bit 0x02, so bytes 1 and 2 form the only run. Byte 3 closes it, so Size
  // must be at least 4 for a range to appear. At offset 16 the run gives {17, 18}.
  TBytes Flags(Size, 0x01);
  Flags[1] = Flags[2] = 0x02;
  return Flags;
}

// An iNES image of PRGUnits * 16 KiB PRG ROM, whose byte i is i * 7, and CHRUnits * 8 KiB
// CHR ROM; a trainer, when Flags6 has its bit, of 512 bytes 0xEE.
TBytes SyntheticROM(std::uint8_t PRGUnits, std::uint8_t CHRUnits, std::uint8_t Flags6 = 0)
{
  // Bytes 4 to 6 of the 16-byte header are the PRG units, the CHR units and flags 6; the resize
  // zero-fills the rest. Bit 0x04 of flags 6 is the trainer flag.
  TBytes Image = {'N', 'E', 'S', 0x1A, PRGUnits, CHRUnits, Flags6};
  Image.resize(16);
  if (Flags6 & 0x04)
    Image.resize(16 + 512, 0xEE);
  // Index * 7 is cut to eight bits, so PRG bytes are not all alike, and the CRC-32 depends on
  // their order.
  for (std::size_t Index = 0; Index < PRGUnits * 16384u; ++Index)
    Image.push_back(std::uint8_t(Index * 7));
  Image.resize(Image.size() + CHRUnits * 8192u, 0xFF);
  return Image;
}

// 48 KiB PRG + 8 KiB CHR: its logs may have 57344 bytes, 73728 (64 KiB + 8 KiB) or 49152.
const TBytes ROM48And8 = SyntheticROM(3, 1);
// This is the same PRG and CHR as ROM48And8, with a trainer added. It moves the log's offsets by
// 512 but leaves the PRG CRC-32 as it is.
const TBytes ROM48And8WithTrainer = SyntheticROM(3, 1, 0x04);
constexpr std::uint32_t ROM48And8PRGCRC = 0xCB509606; // computed apart from this program
// Every CDLv2 case expects this note first, whether or not it has a ROM.
const std::string Skipped = "The log starts with a 9-byte CDLv2 header, which was skipped.";

// ROM empty means ReadCDL is called without a ROM. MatchesROM stays empty whenever there is
// nothing to compare against, which includes a ROM that is not iNES.
struct TLogCase {
  const char* Name;
  TBytes Log;
  std::optional<TBytes> ROM;
  std::vector<TCDLRange> Ranges;
  std::vector<std::string> Notes;
  TCDLLayout Layout;
  std::optional<bool> MatchesROM;
};

// gtest finds this overload by argument-dependent lookup and uses it to print a parameter in
// failure messages, so only the name is printed, not logs of many kilobytes.
void PrintTo(const TLogCase& Case, std::ostream* Out)
{
  *Out << Case.Name;
}

class CDLReadingOfLogs : public testing::TestWithParam<TLogCase> {};

TEST_P(CDLReadingOfLogs, GivesTheRangesLayoutAndNotes)
{
  const TLogCase& Case = GetParam();
  const TCDLReading Reading = Case.ROM ? ReadCDL(Case.Log, *Case.ROM) : ReadCDL(Case.Log);
  EXPECT_EQ(RangesOf(Reading.Ranges), Case.Ranges);
  EXPECT_EQ(Reading.Notes, Case.Notes);
  EXPECT_EQ(Reading.Log.Layout, Case.Layout);
  // Size counts the whole log, header included, not just its flag bytes.
  EXPECT_EQ(Reading.Log.Size, std::int64_t(Case.Log.size()));
  EXPECT_EQ(Reading.Log.MatchesROM, Case.MatchesROM);
}

// Each test takes its name from Name, which gtest requires to be letters, digits and underscores.
// The expected sizes follow from PRG and CHR: 3 and 1 units give 49152 + 8192 = 57344, rounded up
// 65536 + 8192 = 73728, or PRG alone 49152. With 2 and 1 units, both the exact and the rounded-up
// sum are 40960, so it is named only once. In the "CDLv" case, 'C' (0x43) has the data bit and 'D'
// (0x44) does not, which gives {16, 16}.
INSTANTIATE_TEST_SUITE_P(
    Logs, CDLReadingOfLogs,
    testing::Values(
        TLogCase{"HeaderlessWithoutROM", FlagsOf(4), {}, {{17, 18}}, {}, TCDLLayout::Headerless, {}},
        TLogCase{"HeaderlessOfPRGAndCHR", FlagsOf(57344), ROM48And8, {{17, 18}}, {}, TCDLLayout::Headerless, true},
        TLogCase{"HeaderlessOfSizesRoundedUp", FlagsOf(73728), ROM48And8, {{17, 18}}, {}, TCDLLayout::Headerless, true},
        TLogCase{"HeaderlessOfPRGAlone", FlagsOf(49152), ROM48And8, {{17, 18}}, {}, TCDLLayout::Headerless, true},
        TLogCase{"HeaderlessOfAnotherSize", FlagsOf(40960), ROM48And8, {{17, 18}},
                 {"The log has 40960 bytes, but the open ROM's PRG and CHR ROM sizes call for 57344, 73728 or "
                  "49152 bytes."},
                 TCDLLayout::Headerless, false},
        TLogCase{"HeaderlessSizesNamedOnce", FlagsOf(4), SyntheticROM(2, 1), {{17, 18}},
                 {"The log has 4 bytes, but the open ROM's PRG and CHR ROM sizes call for 40960 or 32768 bytes."},
                 TCDLLayout::Headerless, false},
        TLogCase{"HeaderlessWithTrainerROM", FlagsOf(57344), ROM48And8WithTrainer, {{529, 530}}, {}, TCDLLayout::Headerless, true},
        TLogCase{"HeaderlessWithROMNotINES", FlagsOf(4), TBytes(100, 0x04), {{17, 18}}, {}, TCDLLayout::Headerless, {}},
        TLogCase{"CDLv2WithoutROM", CDLv2Log(0x12345678, FlagsOf(4)), {}, {{17, 18}}, {Skipped}, TCDLLayout::CDLv2, {}},
        TLogCase{"CDLv2OfTheROM", CDLv2Log(ROM48And8PRGCRC, FlagsOf(4)), ROM48And8, {{17, 18}}, {Skipped}, TCDLLayout::CDLv2, true},
        // The trainer is no part of the PRG ROM whose CRC-32 the log keeps.
        TLogCase{"CDLv2OfTheTrainerROM", CDLv2Log(ROM48And8PRGCRC, FlagsOf(4)), ROM48And8WithTrainer, {{529, 530}},
                 {Skipped}, TCDLLayout::CDLv2, true},
        TLogCase{"CDLv2OfAnotherROM", CDLv2Log(0x0012ABCD, FlagsOf(4)), ROM48And8, {{17, 18}},
                 {Skipped, "The log was made with a PRG ROM whose CRC-32 is 0012ABCD, but the open ROM's PRG ROM "
                           "has CRC-32 CB509606."},
                 TCDLLayout::CDLv2, false},
        TLogCase{"CDLv2HeaderAlone", CDLv2Log(0, {}), {}, {}, {Skipped}, TCDLLayout::CDLv2, {}},
        // Only the whole "CDLv2" marks a header: these few bytes are flags.
        TLogCase{"BeginningOfTheCDLv2Mark", {'C', 'D', 'L', 'v'}, {}, {{16, 16}}, {}, TCDLLayout::Headerless, {}},
        TLogCase{"Empty", {}, {}, {}, {}, TCDLLayout::Headerless, {}}),
    [](const testing::TestParamInfo<TLogCase>& Info) { return Info.param.Name; });

// Both a BizHawk prefix and a CDLv2 mark that runs into the end of the log are refused with the
// same message, whether or not a ROM is given.
TEST(CDLReading, RefusesLogsThatGiveNoRangesWithOrWithoutROM)
{
  const std::string NoROMBytes = "This code/data log starts with \"BIZHAWK-CDL-\": for NES games such a log holds only "
                                 "RAM blocks and no ROM bytes, so nothing is listed.";
  const std::string Truncated =
      "This code/data log starts with \"CDLv2\" but ends inside its 9-byte header, so nothing is listed.";
  // The first byte is the length of the 13 marker characters that follow, and the 0x03 counts
  // "RAM". The resize pads the log to 4096 bytes, so the refusal depends only on the prefix.
  TBytes BizHawk2 = {0x0D, 'B', 'I', 'Z', 'H', 'A', 'W', 'K', '-', 'C', 'D', 'L', '-', '2', 0x03, 'R', 'A', 'M'};
  BizHawk2.resize(4096, 0x02);
  const TBytes OtherBizHawk = {0x0C, 'B', 'I', 'Z', 'H', 'A', 'W', 'K', '-', 'C', 'D', 'L', '-'};
  // The two truncated cases have 5 and 8 bytes, both shorter than the 9-byte header.
  const std::pair<TBytes, std::string> Cases[] = {
      {BizHawk2, NoROMBytes},
      {OtherBizHawk, NoROMBytes},
      {{'C', 'D', 'L', 'v', '2'}, Truncated},
      {{'C', 'D', 'L', 'v', '2', 0x02, 0x02, 0x02}, Truncated},
  };
  for (const auto& [Log, Message] : Cases) {
    EXPECT_EQ(MessageOf<TError>([&] { ReadCDL(Log); }), Message);
    EXPECT_EQ(MessageOf<TError>([&] { ReadCDL(Log, ROM48And8); }), Message);
  }
}

struct TQuantum {
  TBytes Log, ROM;
};

// The result is empty when the real-data folder is absent, and the caller then skips.
std::optional<TQuantum> Quantum()
{
  const auto RealData = RealDataFolder();
  if (!RealData)
    return std::nullopt;
  return TQuantum{ReadBytes((*RealData / "cdl/emulator-a/quantum.cdl").string()),
                  ReadBytes((*RealData / "nes/quantum_disco_brothers_by_wAMMA.nes").string())};
}

// The real ROM with the trainer flag set and 512 trainer bytes after its header.
TBytes WithTrainer(const TBytes& ROM)
{
  // The 16-byte header is kept, bit 0x04 of byte 6 is set, the resize fills 512 trainer bytes with
  // 0x4C, and then the PRG and CHR follow unchanged.
  TBytes Image(ROM.begin(), ROM.begin() + 16);
  Image[6] |= 0x04;
  Image.resize(16 + 512, 0x4C);
  Image.insert(Image.end(), ROM.begin() + 16, ROM.end());
  return Image;
}

TEST(CDLReading, GivesTheRangesOfTheRealLogInEveryLayoutAndWithATrainer)
{
  const auto Files = Quantum();
  if (!Files)
    GTEST_SKIP() << "the real log and ROM are not there";
  // The plain parse of the headerless log is the reference that every case below must match,
  // shifted by 512 when there is a trainer.
  const std::vector<TCDLRange> Headerless = RangesOf(ParseCDLRanges(Files->Log));
  ASSERT_EQ(Headerless.size(), 147u);
  const std::uint32_t PRGCRC = 0x33D08253; // of the ROM's bytes 16 to 16 + 32 KiB, computed apart
  const TBytes Trainer = WithTrainer(Files->ROM);
  const struct {
    const char* Name;
    TBytes Log;
    const TBytes* ROM;
    std::int32_t Shift;
    std::vector<std::string> Notes;
    std::optional<bool> MatchesROM;
  } Cases[] = {
      {"headerless", Files->Log, &Files->ROM, 0, {}, true},
      {"CDLv2", CDLv2Log(PRGCRC, Files->Log), &Files->ROM, 0, {Skipped}, true},
      {"CDLv2 without ROM", CDLv2Log(PRGCRC, Files->Log), nullptr, 0, {Skipped}, {}},
      {"CDLv2 of another ROM", CDLv2Log(PRGCRC ^ 1, Files->Log), &Files->ROM, 0,
       {Skipped, "The log was made with a PRG ROM whose CRC-32 is 33D08252, but the open ROM's PRG ROM has CRC-32 "
                 "33D08253."},
       false},
      {"headerless, trainer", Files->Log, &Trainer, 512, {}, true},
      {"CDLv2, trainer", CDLv2Log(PRGCRC, Files->Log), &Trainer, 512, {Skipped}, true},
      {"headerless, cut short", TBytes(Files->Log.begin(), Files->Log.end() - 1), &Files->ROM, 0,
       {"The log has 65535 bytes, but the open ROM's PRG and CHR ROM sizes call for 65536 or 32768 bytes."}, false},
  };
  for (const auto& Case : Cases) {
    const TCDLReading Reading = Case.ROM ? ReadCDL(Case.Log, *Case.ROM) : ReadCDL(Case.Log);
    EXPECT_EQ(RangesOf(Reading.Ranges), Shifted(Headerless, Case.Shift)) << Case.Name;
    EXPECT_EQ(Reading.Notes, Case.Notes) << Case.Name;
    EXPECT_EQ(Reading.Log.MatchesROM, Case.MatchesROM) << Case.Name;
  }
}

TEST(CDLReading, FindsEveryRealLogHeaderless)
{
  const auto RealData = RealDataFolder();
  if (!RealData)
    GTEST_SKIP() << "the real code/data logs are not there";
  for (const auto& Entry : fs::recursive_directory_iterator(*RealData / "cdl")) {
    if (Entry.path().extension() != ".cdl")
      continue;
    // Without a ROM, every real log should be found headerless, with no notes and the same ranges
    // as LoadCDLRanges.
    const TCDLReading Reading = ReadCDLFile(Entry.path().string());
    EXPECT_EQ(Reading.Log.Layout, TCDLLayout::Headerless) << Entry.path();
    EXPECT_EQ(RangesOf(Reading.Ranges), RangesOf(LoadCDLRanges(Entry.path().string()))) << Entry.path();
    EXPECT_TRUE(Reading.Notes.empty()) << Entry.path();
  }
}

TEST(CDLReading, ReadsALogFileAsItsBytes)
{
  const TTempFolder Folder;
  const std::string Path = Folder / "game.cdl";
  const TBytes Log = CDLv2Log(0x0012ABCD, FlagsOf(4));
  WriteBytes(Path, Log);
  // The file and the same bytes in memory must agree on ranges and notes. Here a CRC that does not
  // match adds a note, which they also have to share.
  const TCDLReading FromFile = ReadCDLFile(Path, ROM48And8WithTrainer);
  const TCDLReading FromBytes = ReadCDL(Log, ROM48And8WithTrainer);
  EXPECT_EQ(RangesOf(FromFile.Ranges), RangesOf(FromBytes.Ranges));
  EXPECT_EQ(FromFile.Notes, FromBytes.Notes);
  EXPECT_EQ(RangesOf(ReadCDLFile(Path).Ranges), (std::vector<TCDLRange>{{17, 18}}));

  const std::string Missing = Folder / "missing.cdl";
  EXPECT_EQ(MessageOf<TFileOpenError>([&] { ReadCDLFile(Missing, ROM48And8); }),
            "Cannot open file \"" + Missing + "\". No such file or directory");
  const std::string Huge = Folder / "huge.cdl";
  WriteBytes(Huge, {});
  // The limit is 9 bytes above the parser's 2147483632, which leaves room for a CDLv2 header. The
  // file is sparse, so it costs no disk space.
  fs::resize_file(Huge, std::uintmax_t{MaxCDLFileSize} + 1); // sparse: costs no disk space
  EXPECT_EQ(MessageOf<TFileTooLargeError>([&] { ReadCDLFile(Huge); }),
            "The file \"" + Huge + "\" is too large: at most 2147483641 bytes can be read, so that every offset fits in 32 bits");
}

} // namespace
