#pragma once

#include <string>
#include <string_view>
#include <vector>

// A file a command reads or writes, with what it is to the command, to name it in messages:
// "output file", "the ROM itself", "the backup of the ROM" and the like.
struct TNamedFile {
  std::string Path;
  std::string Role;
};

// Raises TError when Output would be written over Input: the same file through links too, or
// the same name while neither exists yet. The message names both and gives Advice:
// The report file "game.nes" is the ROM itself: choose another file with -o.
void RefuseWritingOver(const TNamedFile& Output, const TNamedFile& Input, const std::string& Advice);

// Raises TError when the new file Output that -o names would be written over the ROM or over
// its backup (at BackupPath), the one copy of the clean ROM.
void RefuseOutputOverROM(const std::string& Output, const std::string& ROM, const std::string& BackupPath);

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
