/*
 * Tells a log's layout from its first bytes and splits off its header. A length-prefixed
 * "BIZHAWK-CDL-" log and a "CDLv2" log cut short inside its header are refused with TError. A full
 * "CDLv2" log yields the flags after its 9-byte header and the CRC stored right after the magic.
 * Any other log is returned whole as headerless flags.
 */
#include "CDLLayout.h"

#include "CDLMessages.h"
#include "Errors.h"

#include <algorithm>
#include <string_view>

namespace {

constexpr std::string_view CDLv2Magic = "CDLv2";
constexpr std::string_view BizHawkMagic = "BIZHAWK-CDL-";
// A string of .NET's binary writer, which writes that log, starts with its length in 7-bit
// groups: a single byte below 128 for a name this short.
constexpr std::uint8_t LongestOneByteLength = 127;

// False when Bytes is shorter than Text; otherwise each character is compared by its byte value.
bool StartsWith(std::span<const std::uint8_t> Bytes, std::string_view Text)
{
  return Bytes.size() >= Text.size() && std::equal(Text.begin(), Text.end(), Bytes.begin(),
                                                   [](char Wanted, std::uint8_t Byte) { return std::uint8_t(Wanted) == Byte; });
}

bool IsBizHawkLog(std::span<const std::uint8_t> Log)
{
  // The length byte must be at least 12, the magic's own length, and at most 127 to be a one-byte
  // length; the magic then follows from byte 1.
  return !Log.empty() && Log[0] >= BizHawkMagic.size() && Log[0] <= LongestOneByteLength &&
         StartsWith(Log.subspan(1), BizHawkMagic);
}

std::uint32_t LittleEndian32(std::span<const std::uint8_t, 4> Bytes)
{
  // Byte 0 is the lowest: 01 02 03 04 gives 0x04030201.
  return std::uint32_t{Bytes[0]} | std::uint32_t{Bytes[1]} << 8 | std::uint32_t{Bytes[2]} << 16 |
         std::uint32_t{Bytes[3]} << 24;
}

} // namespace

TCDLParts SplitCDL(std::span<const std::uint8_t> Log)
{
  if (IsBizHawkLog(Log))
    throw TError(NoROMBytesRefusal());
  if (!StartsWith(Log, CDLv2Magic))
    return {TCDLLayout::Headerless, Log, std::nullopt};
  // A 7-byte file "CDLv2" plus two bytes is refused here rather than read as seven flags of a
  // headerless log.
  if (Log.size() < CDLv2HeaderSize)
    throw TError(TruncatedCDLv2HeaderRefusal());
  // Bytes 5 to 8 hold the CRC, just after the 5-byte magic; the flags start at byte 9.
  return {TCDLLayout::CDLv2, Log.subspan(CDLv2HeaderSize), LittleEndian32(Log.subspan<CDLv2Magic.size(), 4>())};
}

const char* CDLLayoutName(TCDLLayout Layout)
{
  return Layout == TCDLLayout::CDLv2 ? "CDLv2" : "headerless";
}
