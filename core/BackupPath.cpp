/*
 * Chooses where backups are kept and what they are called. The program's folder is used when it is
 * writable and is not one of the system program folders; otherwise the user data folder is used,
 * created if missing. A backup is named after its ROM, with a second name used when the first
 * would be the ROM itself.
 */
#include "BackupPath.h"

#include "FileNames.h"

#include <array>
#include <cstdlib>
#include <filesystem>
#include <pwd.h>
#include <string_view>
#include <unistd.h>

namespace {

constexpr std::array<std::string_view, 8> SystemProgramFolders = {
    "/bin", "/sbin", "/usr/bin", "/usr/sbin", "/usr/games", "/usr/local/bin", "/usr/local/sbin", "/usr/local/games"};

bool IsSystemProgramFolder(const std::string& Folder)
{
  std::error_code Error;
  // Errors are ignored: a failed canonical path compares unequal, and equivalent also catches a
  // folder reached by another route, such as a link.
  const std::filesystem::path Canonical = std::filesystem::weakly_canonical(Folder, Error);
  for (const std::string_view System : SystemProgramFolders)
    if (Canonical == System || std::filesystem::equivalent(Folder, System, Error))
      return true;
  return false;
}

std::string HomeFolder()
{
  // HOME is used when set and non-empty, then the password database, then ".".
  if (const char* Home = std::getenv("HOME"); Home && *Home)
    return Home;
  const passwd* const User = ::getpwuid(::getuid());
  return User && User->pw_dir ? User->pw_dir : ".";
}

std::string UserDataFolder()
{
  const char* const DataHome = std::getenv("XDG_DATA_HOME");
  // XDG_DATA_HOME is used only when it is an absolute path.
  if (DataHome && DataHome[0] == '/')
    return JoinPath(DataHome, "tavrox");
  return JoinPath(HomeFolder(), ".local/share/tavrox");
}

} // namespace

std::string BackupPathFor(const std::string& BackupFolder, const std::string& ROMPath)
{
  const std::string FileName = ExtractFileName(ROMPath);
  const std::string BackupPath = JoinPath(BackupFolder, ChangeFileExt(FileName, ".bak"));
  // A ROM named "game.bak" in the backup folder would get "game.bak" as its backup, the ROM
  // itself, so "game.bak.bak" is used instead.
  if (!SameFile(BackupPath, ROMPath))
    return BackupPath;
  return JoinPath(BackupFolder, FileName + ".bak");
}

std::string BackupFolderFor(const std::string& ProgramFolder)
{
  if (::access(ProgramFolder.c_str(), W_OK) == 0 && !IsSystemProgramFolder(ProgramFolder))
    return ProgramFolder;
  const std::string Folder = UserDataFolder();
  std::error_code Error;
  // Failing to create the folder is ignored; the path is returned either way.
  std::filesystem::create_directories(Folder, Error);
  return Folder;
}
