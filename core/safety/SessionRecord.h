#pragma once

#include "safety/FileIdentity.h"

#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>

// Which program holds a session.
enum class TSessionProgram { Window, Command };

// What a session of an open ROM owns, as its lock file tells it to anyone who looks: the ROM
// (by path, and by the file it was when last read or written), its backup and crash journal,
// the lock file itself, and who holds it.
struct TSessionRecord {
  TSessionProgram Program = TSessionProgram::Window;
  pid_t Process = 0;
  std::string ROMPath;
  std::optional<TFileIdentity> ROMFile;
  std::string BackupPath;
  std::string JournalPath;
  std::string LockPath;

  friend bool operator==(const TSessionRecord&, const TSessionRecord&) = default;
};

// The record as the text of its lock file: "tavrox-session 1", then one "key value" line each.
// Paths are written with their bytes below 0x20, 0x7F and "%" as "%" and two hexadecimal
// digits, so that any name stands on one line. The lock path is not written: it is where the
// text is.
std::string SessionRecordText(const TSessionRecord& Record);
// The record a lock file's text gives, with LockPath; none when the text is not one.
std::optional<TSessionRecord> ReadSessionRecord(std::string_view Text, const std::string& LockPath);

// A path on one line: its bytes below 0x20, 0x7F and "%" as "%" and two hexadecimal digits.
std::string PathOnOneLine(std::string_view Path);
// The path such a line holds; none when it is not one.
std::optional<std::string> PathFromLine(std::string_view Line);

// Who holds the session, as messages name it: "another Tavrox window", "tavrox-cli (process 1234)".
std::string HolderName(const TSessionRecord& Record);
