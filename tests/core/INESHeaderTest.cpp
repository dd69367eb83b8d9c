/*
 * Checks ReadINESHeader on hand-made 16-byte headers of the iNES, NES 2.0 and archaic forms, and
 * on short or magic-less bytes, which give a default TINESHeader. Further tests check where PRG
 * data starts and how the PRG and CHR spans are clipped to the image, then compare the headers of
 * real ROMs, when their folder is present, with known sizes and mappers. The PrintTo overloads let
 * gtest print a header's fields and a case's name when a check fails.
 */
#include "INESHeader.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <ostream>

// Enum fields are cast to int so they print as numbers.
void PrintTo(const TINESHeader& Header, std::ostream* Out)
{
  *Out << "{format " << int(Header.Format) << ", PRG " << Header.PRGROMSize << ", CHR " << Header.CHRROMSize
       << ", mapper " << Header.Mapper << "." << Header.Submapper << ", trainer " << Header.HasTrainer
       << ", battery " << Header.HasBattery << ", mirroring " << int(Header.Mirroring) << "}";
}

namespace {

// The magic, then bytes 4 to 15 as given (missing ones are zero).
TBytes INESHeaderBytes(std::initializer_list<std::uint8_t> From4)
{
  TBytes Bytes = {'N', 'E', 'S', 0x1A};
  Bytes.insert(Bytes.end(), From4);
  // Bytes beyond those given are zero, and any given past byte 15 are cut off.
  Bytes.resize(16);
  return Bytes;
}

TBytes WithoutLastByte(TBytes Bytes)
{
  Bytes.pop_back();
  return Bytes;
}

struct THeaderCase {
  const char* Name;
  TBytes Bytes;
  TINESHeader Expected;
};

// Only the name, so each parameterised case is reported by it.
void PrintTo(const THeaderCase& Case, std::ostream* Out)
{
  *Out << Case.Name;
}

class INESHeaderFields : public testing::TestWithParam<THeaderCase> {};

TEST_P(INESHeaderFields, AreReadFromTheHeaderBytes)
{
  EXPECT_EQ(ReadINESHeader(GetParam().Bytes), GetParam().Expected);
}

// In INES, byte 6 is 0x31: its high nibble 3 and byte 7's high nibble 4 make mapper 0x43, and its
// bit 0 gives vertical mirroring. In NES20, byte 9 is 0x21, putting 1 above PRG's 2 and 2 above
// CHR's 0 for 0x102 and 0x200 units. In NES20ExponentSizes, byte 4 is 41: E 10, MM 1, so 2^10 * 3
// = 3072; 0xFF would give 2^63 * 7, past 64 bits.
INSTANTIATE_TEST_SUITE_P(
    Headers, INESHeaderFields,
    testing::Values(
        THeaderCase{"INES", INESHeaderBytes({2, 1, 0x31, 0x40}),
                    {.Format = TROMFormat::INES, .PRGROMSize = 32768, .CHRROMSize = 8192, .Mapper = 0x43,
                     .Mirroring = TMirroring::Vertical}},
        THeaderCase{"INESTrainerBatteryFourScreen", INESHeaderBytes({1, 0, 0x0F}),
                    {.Format = TROMFormat::INES, .PRGROMSize = 16384, .Mapper = 0, .HasTrainer = true, .HasBattery = true,
                     .Mirroring = TMirroring::FourScreen}},
        // Byte 9 gives the high bits of both sizes, byte 8 the mapper's bits 8-11 and the
        // submapper; bytes 10 to 15 may hold anything.
        THeaderCase{"NES20", INESHeaderBytes({2, 0, 0x11, 0x28, 0x3A, 0x21, 7, 7, 1, 1, 1, 1}),
                    {.Format = TROMFormat::NES20, .PRGROMSize = 0x102 * 16384, .CHRROMSize = 0x200 * 8192, .Mapper = 0xA21,
                     .Submapper = 3, .Mirroring = TMirroring::Vertical}},
        // A high nibble of 0xF: 2^E * (MM * 2 + 1), with byte = EEEEEEMM.
        THeaderCase{"NES20ExponentSizes", INESHeaderBytes({(10 << 2) | 1, 0, 0, 0x08, 0, 0xFF}),
                    {.Format = TROMFormat::NES20, .PRGROMSize = 3072, .CHRROMSize = 1}},
        THeaderCase{"NES20ExponentBeyond64Bits", INESHeaderBytes({0xFF, 0xFC, 0, 0x08, 0, 0xFF}),
                    {.Format = TROMFormat::NES20, .PRGROMSize = ROMSizeBeyond64Bits, .CHRROMSize = std::uint64_t{1} << 63}},
        // Bytes 7 to 15 of an archaic header are text: no mapper bits are taken from byte 7.
        THeaderCase{"ArchaicText", INESHeaderBytes({1, 1, 0x12, 'D', 'i', 's', 'k', 'D', 'u', 'd', 'e', '!'}),
                    {.Format = TROMFormat::ArchaicINES, .PRGROMSize = 16384, .CHRROMSize = 8192, .Mapper = 1,
                     .HasBattery = true}},
        THeaderCase{"ArchaicBits11", INESHeaderBytes({1, 1, 0x10, 0xFC}),
                    {.Format = TROMFormat::ArchaicINES, .PRGROMSize = 16384, .CHRROMSize = 8192, .Mapper = 1}},
        THeaderCase{"ArchaicByTextInBytes12To15", INESHeaderBytes({1, 1, 0x10, 0xF0, 0, 0, 0, 0, 0, 0, 0, 'x'}),
                    {.Format = TROMFormat::ArchaicINES, .PRGROMSize = 16384, .CHRROMSize = 8192, .Mapper = 1}},
        THeaderCase{"TooShort", WithoutLastByte(INESHeaderBytes({1, 1, 0x04})), {}},
        THeaderCase{"NoMagic", TBytes{'N', 'E', 'S', 0x1B, 1, 1, 0x04, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {}},
        THeaderCase{"Empty", TBytes{}, {}}),
    [](const testing::TestParamInfo<THeaderCase>& Info) { return Info.param.Name; });

TEST(INESHeader, ThePRGDataStartsAfterTheTrainerOnlyInAnINESImage)
{
  // A trainer moves PRG data 512 bytes on; without one, or with no valid header (wrong magic, only
  // 7 bytes), it starts at 16.
  EXPECT_EQ(ReadINESHeader(INESHeaderBytes({1, 0, 0x04})).FirstPRGOffset(), 16 + 512);
  EXPECT_EQ(ReadINESHeader(INESHeaderBytes({1, 0, 0x00})).FirstPRGOffset(), 16);
  EXPECT_EQ(ReadINESHeader(TBytes{'N', 'E', 'S', 0x1B, 1, 0, 0x04}).FirstPRGOffset(), 16);
}

TEST(INESHeader, ThePartsOfAnImageEndWithTheImage)
{
  TBytes Image = INESHeaderBytes({1, 1, 0x04});
  // The header gives 16 KiB PRG and 8 KiB CHR, but only 100 bytes follow the PRG, so the
  // PRG-and-CHR span is cut to 16384 + 100.
  Image.resize(16 + 512 + 16384 + 100);
  Image[16 + 512] = 0xAA;
  const TINESHeader Fields = ReadINESHeader(Image);
  EXPECT_EQ(PRGROMOf(Image, Fields).data(), Image.data() + 528);
  EXPECT_EQ(PRGROMOf(Image, Fields).size(), 16384u);
  EXPECT_EQ(PRGAndCHRROMOf(Image, Fields).size(), 16384u + 100);
  // At 100 bytes the image ends before the PRG's start at 528, so both spans are empty rather than
  // out of range.
  Image.resize(100);
  EXPECT_TRUE(PRGROMOf(Image, Fields).empty());
  EXPECT_TRUE(PRGAndCHRROMOf(Image, Fields).empty());
}

TEST(INESHeader, OfTheRealROMsGivesTheirSizesAndMappers)
{
  const auto RealData = RealDataFolder();
  if (!RealData)
    GTEST_SKIP() << "the real ROMs are not there";
  // From the data's own notes: PRG in 16 KiB units, CHR in 8 KiB units.
  const struct {
    const char* Name;
    int PRG, CHR, Mapper;
    bool NES20;
  } Cases[] = {
      {"qalle2-transflag.nes", 1, 0, 0, false},
      {"nestest.nes", 1, 1, 0, false},
      {"nesert-golfing.nes", 2, 0, 2, true},
      {"nrom368-test1.nes", 3, 1, 0, false},
      {"quantum_disco_brothers_by_wAMMA.nes", 2, 4, 3, false},
      {"blargg-cpu_interrupts_v2.nes", 5, 0, 1, false},
      {"m22chrbankingtest-0-127.nes", 1, 16, 22, true},
      {"kubo.nes", 32, 0, 30, false},
  };
  for (const auto& Case : Cases) {
    const TBytes Image = ReadBytes((*RealData / "nes" / Case.Name).string());
    const TINESHeader Fields = ReadINESHeader(Image);
    EXPECT_EQ(Fields.Format, Case.NES20 ? TROMFormat::NES20 : TROMFormat::INES) << Case.Name;
    EXPECT_EQ(Fields.PRGROMSize, Case.PRG * 16384u) << Case.Name;
    EXPECT_EQ(Fields.CHRROMSize, Case.CHR * 8192u) << Case.Name;
    EXPECT_EQ(Fields.Mapper, Case.Mapper) << Case.Name;
    EXPECT_FALSE(Fields.HasTrainer) << Case.Name;
    // Each real ROM is its header plus PRG and CHR exactly, with no bytes after them.
    EXPECT_EQ(16 + Fields.PRGROMSize + Fields.CHRROMSize, Image.size()) << Case.Name;
  }
}

} // namespace
