#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The texts a code/data log's reading tells the user, in one place, so that the window, the
// report and the command line say the same. Each is one English sentence.

// Notes: the log was read, and this is worth knowing.
std::string INESROMAsLogNote();
std::string CDLv2HeaderSkippedNote();
std::string PRGCRCMismatchNote(std::uint32_t StoredCRC, std::uint32_t ROMCRC);
std::string LogSizeMismatchNote(std::int64_t LogSize, const std::vector<std::uint64_t>& ExpectedSizes);

// Refusals: the log gives no ranges (raised as TError).
std::string NoROMBytesRefusal();
std::string TruncatedCDLv2HeaderRefusal();
