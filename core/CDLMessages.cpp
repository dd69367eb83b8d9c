/*
 * Builds the sentences that reading a log shows the user. Sizes are printed in decimal, CRCs as
 * eight hex digits through CRC32Text, and a list of expected sizes is joined as alternatives.
 */
#include "CDLMessages.h"

#include "CRC32.h"
#include "INESHeader.h"

namespace {

std::string SizeText(std::uint64_t Size)
{
  // ROMSizeBeyond64Bits marks a size no 64-bit number holds, so it is shown as words, not as its
  // value.
  return Size == ROMSizeBeyond64Bits ? "2^64 or more" : std::to_string(Size);
}

// "A", "A or B", "A, B or C".
std::string AlternativesText(const std::vector<std::uint64_t>& Sizes)
{
  std::string Text;
  for (std::size_t Index = 0; Index < Sizes.size(); ++Index) {
    // A comma goes before every later size but the last, which gets " or ": sizes 1, 2, 3 give "1,
    // 2 or 3"; an empty list gives "".
    if (Index > 0)
      Text += Index + 1 == Sizes.size() ? " or " : ", ";
    Text += SizeText(Sizes[Index]);
  }
  return Text;
}

} // namespace

std::string INESROMAsLogNote()
{
  return "This file is an iNES ROM, not a code/data log.";
}

std::string CDLv2HeaderSkippedNote()
{
  return "The log starts with a 9-byte CDLv2 header, which was skipped.";
}

std::string PRGCRCMismatchNote(std::uint32_t StoredCRC, std::uint32_t ROMCRC)
{
  return "The log was made with a PRG ROM whose CRC-32 is " + CRC32Text(StoredCRC) +
         ", but the open ROM's PRG ROM has CRC-32 " + CRC32Text(ROMCRC) + ".";
}

std::string LogSizeMismatchNote(std::int64_t LogSize, const std::vector<std::uint64_t>& ExpectedSizes)
{
  // Every alternative is printed, each at most once, most usual first, as ExpectedLogSizes orders
  // them.
  return "The log has " + std::to_string(LogSize) + " bytes, but the open ROM's PRG and CHR ROM sizes call for " +
         AlternativesText(ExpectedSizes) + " bytes.";
}

std::string NoROMBytesRefusal()
{
  return "This code/data log starts with \"BIZHAWK-CDL-\": for NES games such a log holds only RAM blocks and "
         "no ROM bytes, so nothing is listed.";
}

std::string TruncatedCDLv2HeaderRefusal()
{
  return "This code/data log starts with \"CDLv2\" but ends inside its 9-byte header, so nothing is listed.";
}
