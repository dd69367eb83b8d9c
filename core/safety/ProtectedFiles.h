#pragma once

#include "safety/FileIdentity.h"
#include "safety/SessionRecord.h"

#include <optional>
#include <string>
#include <vector>

// Which of a session's files a path names.
enum class TSessionFileKind { ROM, Backup, Journal, Lock };

// What a file of the session is, as messages name it: "the ROM itself", "the ROM's backup",
// "the ROM's crash journal", "the ROM's lock file".
std::string OwnSessionFileRole(TSessionFileKind Kind);
// What a file of another session is: "the backup of "/roms/game.nes", open in another Tavrox
// window", or "... being changed by tavrox-cli (process 1234)".
std::string OtherSessionFileRole(TSessionFileKind Kind, const TSessionRecord& Session);

// The files no output of the window or of tavrox-cli may be written over: every file of every
// live session (its ROM, backup, crash journal and lock file), and those the writer adds
// (a command's inputs). Each is known by the file it is (device and inode), when it is there,
// and by the path a write reaches, looked at once; an output is compared with them as a file,
// so that no link or other name of a protected file is written over either.
class TProtectedFiles {
public:
  // The files of the sessions live now. The session whose lock file is OwnLockPath, if any,
  // is the writer's own: its files are named as such.
  explicit TProtectedFiles(const std::string& OwnLockPath = {});

  // Protects the file at Path, named Role in messages.
  void Add(const std::string& Path, std::string Role);
  // What the file that a write to Path would replace is, if it is protected.
  std::optional<std::string> RoleOf(const std::string& Path) const;
  // The same for a path already looked at: the file it names (if any) and the path a write
  // to it reaches (see WrittenPathOf).
  std::optional<std::string> RoleOf(const std::optional<TFileIdentity>& Identity, const std::string& WrittenPath) const;

private:
  struct TEntry {
    std::string WrittenPath;
    std::optional<TFileIdentity> Identity;
    std::string Role;
  };

  void AddSession(const TSessionRecord& Session, bool Own);

  std::vector<TEntry> Entries;
};
