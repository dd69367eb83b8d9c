/*
 * Tests that ROMFacts turns a ROM file, and an optional code/data log read by ReadCDL, into an
 * ordered list of key and value facts. Each test compares the whole list, or one fact from it,
 * with the exact text expected. The list order checked is file, size, crc32 and format first, then
 * the iNES header facts when the header is recognised, then the log facts when a log is passed.
 * The first test needs the real data folder and is skipped without it.
 */
#include "ROMFacts.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <ostream>

// Google Test finds this PrintTo for TROMFact, so a failed comparison of fact lists prints each
// fact as "key: value" instead of raw bytes.
void PrintTo(const TROMFact& Fact, std::ostream* Out)
{
  *Out << Fact.Key << ": " << Fact.Value;
}

namespace {

TEST(ROMFacts, OfTheRealROMAndItsCDLv2Log)
{
  const auto RealData = RealDataFolder();
  // RealDataFolder yields an empty optional when the real files are absent, and the test then
  // skips rather than failing.
  if (!RealData)
    GTEST_SKIP() << "the real log and ROM are not there";
  const std::string ROMPath = (*RealData / "nes/quantum_disco_brothers_by_wAMMA.nes").string();
  const TBytes ROM = ReadBytes(ROMPath);
  // A CDLv2 log is built here from these nine header bytes followed by the flag bytes of the real
  // log file. The expected log-size of 65545 bytes is these 9 plus 65536 flag bytes.
  TBytes Log = {'C', 'D', 'L', 'v', '2', 0x53, 0x82, 0xD0, 0x33};
  const TBytes Flags = ReadBytes((*RealData / "cdl/emulator-a/quantum.cdl").string());
  // ReadCDL checks the log against this ROM. The ROM's 65552 bytes are a 16-byte header plus 32768
  // bytes of PRG ROM and 32768 of CHR ROM, as the prg-rom and chr-rom facts say.
  Log.insert(Log.end(), Flags.begin(), Flags.end());
  // CRC-32 values computed apart from this program.
  EXPECT_EQ(ROMFacts(ROMPath, ROM, ReadCDL(Log, ROM).Log), (std::vector<TROMFact>{
                                                                {"file", "quantum_disco_brothers_by_wAMMA.nes"},
                                                                {"size", "65552 bytes"},
                                                                {"crc32", "91715DA1"},
                                                                {"format", "iNES"},
                                                                {"prg-chr-crc32", "486E28F0"},
                                                                {"mapper", "3"},
                                                                {"prg-rom", "32768 bytes (32 KiB)"},
                                                                {"chr-rom", "32768 bytes (32 KiB)"},
                                                                {"trainer", "no"},
                                                                {"battery", "no"},
                                                                {"mirroring", "horizontal"},
                                                                {"log-layout", "CDLv2"},
                                                                {"log-size", "65545 bytes"},
                                                                {"log-matches", "yes"},
                                                            }));
}

TEST(ROMFacts, OfANES20ImageThatEndsEarly)
{
  // Mapper 256.5, vertical, battery, trainer; 16 KiB PRG ROM of which the file holds 100
  // bytes, CHR RAM.
  TBytes Image = {'N', 'E', 'S', 0x1A, 1, 0, 0x07, 0x08, 0x51, 0, 0, 0, 0, 0, 0, 0};
  // The 0xEE filler runs from the end of the 16-byte header to byte 528, a 512-byte trainer. The
  // 100 zero bytes after it are all the PRG data the file holds, so the size is 16 + 512 + 100 =
  // 628.
  Image.resize(16 + 512, 0xEE);
  Image.resize(16 + 512 + 100, 0x00);
  // The prg-chr-crc32 fact covers only the 100 PRG bytes present and says so, because the header
  // asks for 16384.
  EXPECT_EQ(ROMFacts("/roms/partial.nes", Image),
            (std::vector<TROMFact>{
                {"file", "partial.nes"},
                {"size", "628 bytes"},
                {"crc32", "B5261486"},
                {"format", "NES 2.0"},
                {"prg-chr-crc32", "9988C6CA (of the first 100 bytes only: the file ends early)"},
                {"mapper", "256"},
                {"submapper", "5"},
                {"prg-rom", "16384 bytes (16 KiB)"},
                {"chr-rom", "none (CHR RAM)"},
                {"trainer", "yes"},
                {"battery", "yes"},
                {"mirroring", "vertical"},
            }));
}

TEST(ROMFacts, ASizeOfOneByteIsOneByte)
{
  // NES 2.0's exponent form: 2^0 * (2 * 0 + 1) bytes of PRG ROM.
  TBytes Image = {'N', 'E', 'S', 0x1A, 0x00, 0, 0, 0x08, 0, 0x0F, 0, 0, 0, 0, 0, 0, 0xEA};
  const std::vector<TROMFact> Facts = ROMFacts("one.nes", Image);
  // Only the prg-rom fact matters here, so it is looked up by key instead of comparing the whole
  // list. ASSERT_NE stops the test before PRG is dereferenced if the fact is missing.
  const auto PRG = std::find_if(Facts.begin(), Facts.end(), [](const TROMFact& Fact) { return Fact.Key == "prg-rom"; });
  ASSERT_NE(PRG, Facts.end());
  // A size of exactly one byte is written in the singular, without the KiB part that larger sizes
  // carry.
  EXPECT_EQ(PRG->Value, "1 byte");
}

TEST(ROMFacts, OfAFileWithoutINESHeaderAndAnUncheckedLog)
{
  // Three bytes are too short for an iNES header, so only the file facts and the log facts are
  // expected.
  const TBytes Image = {'a', 'b', 'c'};
  // The four-byte log has no CDLv2 header and is read as headerless. Its match with the ROM is
  // reported as not checked rather than as yes or no.
  EXPECT_EQ(ROMFacts("abc.bin", Image, ReadCDL(TBytes{0, 2, 0, 0}, Image).Log),
            (std::vector<TROMFact>{
                {"file", "abc.bin"},
                {"size", "3 bytes"},
                {"crc32", "352441C2"},
                {"format", "not an iNES image"},
                {"log-layout", "headerless"},
                {"log-size", "4 bytes"},
                {"log-matches", "not checked"},
            }));
}

} // namespace
