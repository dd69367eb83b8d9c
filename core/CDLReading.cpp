/*
 * Reads a log into its ranges, a summary and notes. SplitCDL strips any header, a given ROM's iNES
 * header decides which file offset log byte 0 describes, and ParseCDLRanges finds the runs. Then a
 * CDLv2 log is checked by its stored CRC, and a headerless one by its size. Notes are appended in
 * the order their facts are found.
 */
#include "CDLReading.h"

#include "CDLMessages.h"
#include "CRC32.h"
#include "INESHeader.h"
#include "WholeFile.h"

#include <algorithm>
#include <bit>

namespace {

std::uint64_t RoundedUpToPowerOfTwo(std::uint64_t Size)
{
  // Zero stays zero, where bit_ceil would give 1. Above 2^63 no 64-bit power of two is large
  // enough, so ROMSizeBeyond64Bits stands for it. For example, 24576 becomes 32768.
  if (Size == 0)
    return 0;
  return Size > (std::uint64_t{1} << 63) ? ROMSizeBeyond64Bits : std::bit_ceil(Size);
}

// The sizes a headerless log of the ROM may have, most usual first, each once.
std::vector<std::uint64_t> ExpectedLogSizes(const TINESHeader& Header)
{
  std::vector<std::uint64_t> Sizes;
  // With PRG 32768 and CHR 8192, the candidates are 40960, 40960 and 32768, and the duplicate is
  // kept once: [40960, 32768].
  for (const std::uint64_t Size :
       {ROMSizeSum(Header.PRGROMSize, Header.CHRROMSize),
        ROMSizeSum(RoundedUpToPowerOfTwo(Header.PRGROMSize), RoundedUpToPowerOfTwo(Header.CHRROMSize)),
        Header.PRGROMSize})
    if (std::find(Sizes.begin(), Sizes.end(), Size) == Sizes.end())
      Sizes.push_back(Size);
  return Sizes;
}

void CheckCRC(std::uint32_t StoredCRC, std::span<const std::uint8_t> ROMImage, const TINESHeader& Header,
              TCDLReading& Reading)
{
  const std::uint32_t ROMCRC = CRC32(PRGROMOf(ROMImage, Header));
  // Set whether or not the CRCs agree; only a mismatch adds a note.
  Reading.Log.MatchesROM = StoredCRC == ROMCRC;
  if (StoredCRC != ROMCRC)
    Reading.Notes.push_back(PRGCRCMismatchNote(StoredCRC, ROMCRC));
}

void CheckSize(std::size_t FlagCount, const TINESHeader& Header, TCDLReading& Reading)
{
  const std::vector<std::uint64_t> Expected = ExpectedLogSizes(Header);
  // FlagCount is the log without its header, which for a headerless log is its whole size.
  Reading.Log.MatchesROM = std::find(Expected.begin(), Expected.end(), FlagCount) != Expected.end();
  if (!*Reading.Log.MatchesROM)
    Reading.Notes.push_back(LogSizeMismatchNote(static_cast<std::int64_t>(FlagCount), Expected));
}

// ROMImage is null when the log is read without ROM.
TCDLReading Read(std::span<const std::uint8_t> Log, const std::span<const std::uint8_t>* ROMImage)
{
  const TCDLParts Parts = SplitCDL(Log);
  // Without a ROM, a default header supplies FirstPRGOffset for the offset of log byte 0.
  const TINESHeader Header = ROMImage ? ReadINESHeader(*ROMImage) : TINESHeader{};
  TCDLReading Reading;
  Reading.Ranges = ParseCDLRanges(Parts.Flags, Header.FirstPRGOffset());
  // The log itself is tested for an iNES header. MatchesROM starts with no value and gets one only
  // from a check below.
  Reading.Log = {Parts.Layout, static_cast<std::int64_t>(Log.size()), std::nullopt, ReadINESHeader(Log).Format != TROMFormat::NotINES};
  if (Reading.Log.IsINESROM)
    Reading.Notes.push_back(INESROMAsLogNote());
  if (Parts.PRGCRC)
    Reading.Notes.push_back(CDLv2HeaderSkippedNote());
  // Without an iNES header there is nothing to check against, so MatchesROM keeps no value.
  if (Header.Format == TROMFormat::NotINES)
    return Reading;
  // A CDLv2 log is judged by its CRC alone, never by its size.
  if (Parts.PRGCRC)
    CheckCRC(*Parts.PRGCRC, *ROMImage, Header, Reading);
  else
    CheckSize(Parts.Flags.size(), Header, Reading);
  return Reading;
}

} // namespace

TCDLReading ReadCDL(std::span<const std::uint8_t> Log)
{
  return Read(Log, nullptr);
}

TCDLReading ReadCDL(std::span<const std::uint8_t> Log, std::span<const std::uint8_t> ROMImage)
{
  return Read(Log, &ROMImage);
}

TCDLReading ReadCDLFile(const std::string& Path)
{
  return ReadCDL(ReadWholeFile(Path, MaxCDLFileSize));
}

TCDLReading ReadCDLFile(const std::string& Path, std::span<const std::uint8_t> ROMImage)
{
  return ReadCDL(ReadWholeFile(Path, MaxCDLFileSize), ROMImage);
}
