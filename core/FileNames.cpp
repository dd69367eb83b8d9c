/*
 * Helpers that handle paths as text separated by '/', with no file system access except where a
 * name limit, an identity or a file kind is asked. PathWithSuffix keeps a lengthened name within
 * the folder's longest name by cutting it and appending a digest of the full name, so the same
 * long name always gives the same short one.
 */
#include "FileNames.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <unistd.h>

namespace {

constexpr char Separator = '/';
// What Linux's file systems take, where the folder cannot be asked.
constexpr long CommonNameMax = 255;

// Gives 0 for a path with no separator, so a bare name counts as all name.
std::size_t FileNameStart(std::string_view Path)
{
  const std::size_t LastSeparator = Path.rfind(Separator);
  return LastSeparator == std::string_view::npos ? 0 : LastSeparator + 1;
}

long LongestNameIn(const std::string& Folder)
{
  // A bare name is measured in the current folder. pathconf gives -1 on error or when there is no
  // limit, and 255 is used instead.
  const long Longest = ::pathconf(Folder.empty() ? "." : Folder.c_str(), _PC_NAME_MAX);
  return Longest > 0 ? Longest : CommonNameMax;
}

} // namespace

std::string NameDigest(std::string_view Text)
{
  // 64-bit FNV-1a: a few lines, stable across builds and machines, which a name that must be
  // found again by the next run needs; std::hash promises neither.
  std::uint64_t Hash = 0xCBF29CE484222325;
  for (const char Character : Text)
    Hash = (Hash ^ static_cast<std::uint8_t>(Character)) * 0x100000001B3;
  // Holds 16 hex digits, zero-padded, plus the terminating null.
  char Digits[17];
  std::snprintf(Digits, sizeof Digits, "%016llx", static_cast<unsigned long long>(Hash));
  return Digits;
}

std::string PathWithSuffix(const std::string& Path, std::string_view Suffix)
{
  const std::size_t NameStart = FileNameStart(Path);
  const std::string Folder = Path.substr(0, NameStart);
  const std::string_view Name = std::string_view(Path).substr(NameStart);
  const auto Longest = static_cast<std::size_t>(LongestNameIn(Folder));
  // With a limit of 255, a name of 250 and a 4-byte suffix fits as is. A name of 260 is cut to 255
  // - 17 - 4 = 234 bytes, then "~", 16 digits and the suffix are added, making exactly 255.
  if (Name.size() + Suffix.size() <= Longest)
    return Path + std::string(Suffix);
  const std::string Digest = "~" + NameDigest(Name);
  // When the limit cannot hold the digest and suffix, none of the name is kept.
  std::size_t Kept = std::min(Name.size(), Longest > Digest.size() + Suffix.size() ? Longest - Digest.size() - Suffix.size() : 0);
  // UTF-8 continuation bytes have the form 10xxxxxx.
  while (Kept > 0 && Kept < Name.size() && (static_cast<std::uint8_t>(Name[Kept]) & 0xC0) == 0x80)
    --Kept; // cut at the start of a character, not inside one
  return Folder + std::string(Name.substr(0, Kept)) + Digest + std::string(Suffix);
}

std::string ExtractFileName(std::string_view Path)
{
  return std::string(Path.substr(FileNameStart(Path)));
}

std::string ChangeFileExt(std::string_view Path, std::string_view Extension)
{
  const std::size_t NameStart = FileNameStart(Path);
  const std::size_t LastDot = Path.rfind('.');
  // A dot counts only within the file name, so for "dir.v2/rom" the extension is appended rather
  // than cutting at the folder's dot. The new extension is used as given, with its own dot if it
  // has one.
  const bool HasExtension = LastDot != std::string_view::npos && LastDot >= NameStart;
  std::string Result(HasExtension ? Path.substr(0, LastDot) : Path);
  return Result.append(Extension);
}

std::string JoinPath(std::string_view Folder, std::string_view Name)
{
  std::string Result(Folder);
  // An empty folder gives the name alone, and a folder ending in '/' gets no second separator.
  if (!Result.empty() && Result.back() != Separator)
    Result += Separator;
  return Result.append(Name);
}

bool SameFile(const std::string& First, const std::string& Second)
{
  namespace fs = std::filesystem;
  std::error_code Error;
  // equivalent needs both files to exist. Any failure, or a file not yet made, falls through to
  // comparing the paths themselves.
  if (fs::equivalent(First, Second, Error))
    return true;
  // Both paths are made absolute, resolved as far as they exist, then normalized and compared as
  // text.
  const fs::path FirstPath = fs::weakly_canonical(fs::absolute(First, Error), Error);
  const fs::path SecondPath = fs::weakly_canonical(fs::absolute(Second, Error), Error);
  return FirstPath.lexically_normal() == SecondPath.lexically_normal();
}

bool IsRegularFile(const std::string& Path)
{
  std::error_code Error;
  // The error_code form gives false for a missing or unreadable path instead of throwing.
  return std::filesystem::is_regular_file(Path, Error);
}
