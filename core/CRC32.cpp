/*
 * Computes the zip CRC-32 with zlib and prints it as eight upper-case hex digits.
 */
#include "CRC32.h"

#include <cinttypes>
#include <cstdio>
#include <zlib.h>

std::uint32_t CRC32(std::span<const std::uint8_t> Bytes)
{
  // crc32_z(0, nullptr, 0) gives zlib's starting value; the size_t length lets any span go in one
  // call.
  return static_cast<std::uint32_t>(crc32_z(crc32_z(0, nullptr, 0), Bytes.data(), Bytes.size()));
}

std::string CRC32Text(std::uint32_t CRC)
{
  char Text[9];
  std::snprintf(Text, sizeof Text, "%08" PRIX32, CRC);
  return Text;
}
