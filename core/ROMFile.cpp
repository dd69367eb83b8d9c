/*
 * Wraps the whole-file reader and writer. Loading is capped at MaxROMSize. The Replacing functions
 * run through Attempt, which turns a thrown error into a TCopyResult carrying the reason.
 */
#include "ROMFile.h"

#include "Errors.h"
#include "WholeFile.h"

TROMImage LoadROMImage(const std::string& Path)
{
  return ReadWholeFile(Path, MaxROMSize);
}

void SaveROMImage(const std::string& Path, const TROMImage& Image)
{
  WriteWholeFile(Path, Image);
}

namespace {

template <typename Operation>
TCopyResult Attempt(const Operation& FileOperation) noexcept
{
  try {
    FileOperation();
    return {true, {}};
  } catch (const TFileError& Error) {
    // TFileError is caught before std::exception so that its own Reason is used instead of what().
    return {false, Error.Reason()};
  } catch (const std::exception& Error) {
    return {false, Error.what()};
  }
}

} // namespace

TCopyResult CopyFileReplacing(const std::string& Source, const std::string& Dest) noexcept
{
  return Attempt([&] { WriteWholeFile(Dest, ReadWholeFile(Source, MaxROMSize)); });
}

TCopyResult WriteFileReplacing(const std::string& Path, std::span<const std::uint8_t> Bytes, TReplacedFile Kind) noexcept
{
  return Attempt([&] { WriteWholeFile(Path, Bytes, Kind); });
}
