#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

// A file a command writes, with what it is to the command, to name it in messages: "output
// file", "report file", "recipe file".
struct TNamedFile {
  std::string Path;
  std::string Role;
};

// A file a command must not write over (an input, the ROM's backup), with what it is to the
// command, to name it in messages: "the ROM itself", "the backup of the ROM". It is known by
// its full name and, when it is there, by the file it is (device and inode), looked at once:
// a path names it through symbolic and hard links and "." alike, and a batch checks each of
// its many outputs with one look at the output.
class TKeptFile {
public:
  TKeptFile(const std::string& Path, std::string Role);

  bool IsNamedBy(const std::string& Path) const;
  const std::string& Role() const { return RoleText; }

private:
  struct TIdentity {
    dev_t Device;
    ino_t Inode;
  };

  std::filesystem::path FullName;
  std::optional<TIdentity> Identity;
  std::string RoleText;
};

// Raises TError when Output would be written over Kept. The message names both and gives
// Advice: The report file "game.nes" is the ROM itself: choose another file with -o.
void RefuseWritingOver(const TNamedFile& Output, const TKeptFile& Kept, const std::string& Advice);

// Raises TError when the new file Output that -o names would be written over the ROM or over
// its backup, the one copy of the clean ROM.
void RefuseOutputOverROM(const std::string& Output, const TKeptFile& ROM, const TKeptFile& Backup);

// Raises TUsageError unless the changed ROM has one place to go: a new file (-o) or the ROM
// itself (--in-place). Command names the command in the message.
void RequireOneDestination(const std::string& Command, bool NewFile, bool InPlace);

// Raises TError when Path exists already, unless Replace; Advice says how to replace it.
void RefuseExisting(const TNamedFile& Output, bool Replace, const std::string& Advice);

// What --count replaces by each variant's number (1, 2, ... without padding) in file names.
inline constexpr std::string_view VariantMark = "{n}";

// Pattern with every VariantMark replaced by Number.
std::string VariantPath(std::string_view Pattern, int Number);

// Raises TUsageError unless Pattern holds VariantMark; Option names the option it was given to.
void RequireVariantMark(const std::string& Pattern, const std::string& Option);

// The files a command makes that were not there before it, removed again unless the command
// gets to its end, so that a command that fails part-way leaves no new file behind. A file
// that was there before is left: it was replaced whole (see WriteWholeFile), never half-written.
class TNewFiles {
public:
  TNewFiles() = default;
  TNewFiles(const TNewFiles&) = delete;
  TNewFiles& operator=(const TNewFiles&) = delete;
  ~TNewFiles();

  // To be told before Path is written.
  void Writing(const std::string& Path);
  // The command got to its end: the files stay.
  void Keep();

private:
  std::vector<std::string> Made;
};
