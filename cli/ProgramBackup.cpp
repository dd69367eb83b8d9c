#include "ProgramBackup.h"

#include "BackupPath.h"

#include <filesystem>

std::string WindowBackupPath(const std::string& ROMPath)
{
  // The running program itself, as the window's Qt finds it: not argv[0], which may be a
  // link, a bare name found on the PATH, or anything its caller chose.
  const std::filesystem::path Program = std::filesystem::read_symlink("/proc/self/exe");
  return BackupPathFor(BackupFolderFor(Program.parent_path().string()), ROMPath);
}
