#pragma once

#include "safety/FileIdentity.h"
#include "safety/ProtectedFiles.h"

namespace CLI {
class App;
}

#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <string_view>
#include <vector>

// A file a command writes, with what it is to the command, to name it in messages: "output
// file", "report file", "recipe file".
struct TNamedFile {
  std::string Path;
  std::string Role;
};

// What a command may do to the files it writes.
struct TOutputRules {
  bool Replace = false;     // --force: an existing file may be replaced
  bool MakeFolders = false; // --mkdir: a folder that is not there is made
};

// Every file a command is about to write, checked together before the first is written, so
// that a command that cannot write all of them writes none. An output is refused (TError)
// when it is a protected file (see TProtectedFiles: an input of the command, or any file of
// any live session), when another output of the command names the same file, when it exists
// and may not be replaced, or when its folder is not there and may not be made.
class TOutputCheck {
public:
  TOutputCheck(TProtectedFiles Protected, TOutputRules Rules);

  // Checks Output; Advice tells how to name another file ("choose another file with -o").
  void Check(const TNamedFile& Output, const std::string& Advice);
  // Makes the folders the outputs need, with --mkdir.
  void MakeFolders() const;

private:
  // What the output is on disk, looked at once.
  struct TLookedAt {
    std::optional<TFileIdentity> Identity;
    std::string WrittenPath;
  };
  // WrittenPathOf, with each folder resolved once: a batch writes many files into few folders.
  TLookedAt LookAt(const std::string& Path);

  void RefuseProtected(const TNamedFile& Output, const TLookedAt& File, const std::string& Advice) const;
  // Remembers the output, refusing it when an earlier one names the same file.
  void RefuseNamedTwice(const TNamedFile& Output, const TLookedAt& File, const std::string& Advice);
  void RefuseMissingFolder(const TNamedFile& Output);

  TProtectedFiles Protected;
  TOutputRules Rules;
  std::vector<TNamedFile> Checked;
  // Each checked output's index, by the path a write reaches and by the file it is: a batch
  // may check many thousands.
  std::unordered_map<std::string, std::size_t> ByWrittenPath;
  std::map<std::pair<dev_t, ino_t>, std::size_t> ByIdentity;
  std::unordered_map<std::string, std::string> ResolvedFolders;
  std::vector<std::string> MissingFolders;
};

// The files no output may be written over, beside those of live sessions: the ROM at ROMPath
// and what the window keeps for it (its backup, crash journal and lock file).
TProtectedFiles ProtectedFilesOf(const std::string& ROMPath);

// Checks the one file a command writes (see TOutputCheck) against the files of ROM's sessions
// and every live one, and against the command's other Inputs, then makes its folder when the
// rules allow it.
void CheckOutput(const TNamedFile& Output, const std::string& ROM, const std::vector<TNamedFile>& Inputs,
                 TOutputRules Rules, const std::string& Advice);

// Adds --force and --mkdir to Command, for the file named What ("the picture file").
void AddOutputRuleFlags(CLI::App& Command, TOutputRules& Rules, const std::string& What);

// Raises TUsageError unless the changed ROM has one place to go: a new file (-o) or the ROM
// itself (--in-place). Command names the command in the message.
void RequireOneDestination(const std::string& Command, bool NewFile, bool InPlace);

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
