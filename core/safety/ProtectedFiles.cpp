/*
 * Gathers the files of every live session, its own and others', and tells what role a given path
 * plays among them. Each entry holds a file's written path, its identity and a role text. RoleOf
 * matches a path by identity or by written path, and returns the role of the first entry that
 * matches.
 */
#include "safety/ProtectedFiles.h"

#include "safety/SessionLock.h"

#include <array>

namespace {

struct TFileKindNames {
  TSessionFileKind Kind;
  const char* Own;
  const char* OtherPrefix;
};

constexpr std::array<TFileKindNames, 4> FileKindNames = {{
    {TSessionFileKind::ROM, "the ROM itself", ""},
    {TSessionFileKind::Backup, "the ROM's backup", "the backup of "},
    {TSessionFileKind::Journal, "the ROM's crash journal", "the crash journal of "},
    {TSessionFileKind::Lock, "the ROM's lock file", "the lock file of "},
}};

const TFileKindNames& NamesOf(TSessionFileKind Kind)
{
  // The entry is picked by the kind's value, so the array must stay in the order of
  // TSessionFileKind's values.
  return FileKindNames[static_cast<std::size_t>(Kind)];
}

} // namespace

std::string OwnSessionFileRole(TSessionFileKind Kind)
{
  return NamesOf(Kind).Own;
}

std::string OtherSessionFileRole(TSessionFileKind Kind, const TSessionRecord& Session)
{
  const std::string Whose = Session.Program == TSessionProgram::Command ? ", being changed by " + HolderName(Session)
                                                                         : ", open in " + HolderName(Session);
  // For example, the backup of a ROM at /g/a.nes that is open elsewhere reads: the backup of
  // "/g/a.nes", open in, followed by HolderName's text. The ROM's prefix is empty, so its role
  // begins with the quoted path.
  return NamesOf(Kind).OtherPrefix + ("\"" + Session.ROMPath + "\"") + Whose;
}

TProtectedFiles::TProtectedFiles(const std::string& OwnLockPath)
{
  for (const TSessionRecord& Session : LiveSessions())
    AddSession(Session, !OwnLockPath.empty() && Session.LockPath == OwnLockPath);
}

void TProtectedFiles::AddSession(const TSessionRecord& Session, bool Own)
{
  const std::pair<TSessionFileKind, const std::string*> Files[] = {{TSessionFileKind::ROM, &Session.ROMPath},
                                                                   {TSessionFileKind::Backup, &Session.BackupPath},
                                                                   {TSessionFileKind::Journal, &Session.JournalPath},
                                                                   {TSessionFileKind::Lock, &Session.LockPath}};
  for (const auto& [Kind, Path] : Files)
    if (!Path->empty())
      Add(*Path, Own ? OwnSessionFileRole(Kind) : OtherSessionFileRole(Kind, Session));
  // A ROM moved while open is still known by the file it was.
  if (Session.ROMFile)
    Entries.push_back({{}, Session.ROMFile,
                       Own ? OwnSessionFileRole(TSessionFileKind::ROM) : OtherSessionFileRole(TSessionFileKind::ROM, Session)});
}

void TProtectedFiles::Add(const std::string& Path, std::string Role)
{
  Entries.push_back({WrittenPathOf(Path), FileIdentityOf(Path), std::move(Role)});
}

std::optional<std::string> TProtectedFiles::RoleOf(const std::string& Path) const
{
  return RoleOf(FileIdentityOf(Path), WrittenPathOf(Path));
}

std::optional<std::string> TProtectedFiles::RoleOf(const std::optional<TFileIdentity>& Identity,
                                                   const std::string& Written) const
{
  for (const TEntry& Entry : Entries)
    if ((Identity && Entry.Identity == Identity) || (!Entry.WrittenPath.empty() && Entry.WrittenPath == Written))
      return Entry.Role;
  return std::nullopt;
}
