#pragma once

#include <cstdint>
#include <span>
#include <string>

// The CRC-32 of zip and PNG files, as emulators and ROM lists give it for a ROM.
std::uint32_t CRC32(std::span<const std::uint8_t> Bytes);

// A CRC-32 as the eight upper-case hexadecimal digits ROM lists print: "1A2B3C4D".
std::string CRC32Text(std::uint32_t CRC);
