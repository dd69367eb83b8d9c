#include "ROMOpening.h"

#include "Errors.h"
#include "FileNames.h"
#include "WholeFile.h"

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>

namespace {

std::string LocalTime(std::int64_t Seconds, const char* Format)
{
  const auto Time = static_cast<std::time_t>(Seconds);
  std::tm Parts{};
  ::localtime_r(&Time, &Parts);
  char Text[64];
  std::strftime(Text, sizeof Text, Format, &Parts);
  return Text;
}

// game.bak with its time: game.20261212-131500.bak, or game.20261212-131500-2.bak when that
// is taken too.
std::string AsideName(const std::string& BackupPath, std::int64_t ModifiedSeconds, int Attempt)
{
  std::string Name = ChangeFileExt(BackupPath, ".");
  Name += LocalTime(ModifiedSeconds, "%Y%m%d-%H%M%S");
  if (Attempt > 1)
    Name.append("-").append(std::to_string(Attempt));
  return Name.append(".bak");
}

// Renames without ever replacing a file already at To.
int RenameKeepingTarget(const std::string& From, const std::string& To)
{
  if (::renameat2(AT_FDCWD, From.c_str(), AT_FDCWD, To.c_str(), RENAME_NOREPLACE) == 0)
    return 0;
  if (errno != EINVAL && errno != ENOSYS)
    return errno;
  // A file system that cannot rename without replacing: look first.
  struct stat Info {};
  if (::lstat(To.c_str(), &Info) == 0)
    return EEXIST;
  return ::rename(From.c_str(), To.c_str()) == 0 ? 0 : errno;
}

} // namespace

TROMOpening::TROMOpening(const std::string& ROMPath, const std::string& BackupPath)
    : ROMFileName(ROMPath), BackupFileName(BackupPath)
{
  Read();
  Lock = TBackupLock(BackupFileName, ROMFileName);
  struct stat Info {};
  if (::lstat(BackupFileName.c_str(), &Info) != 0 || !S_ISREG(Info.st_mode))
    return;
  try {
    if (static_cast<std::size_t>(Info.st_size) == Image.size() && ReadWholeFile(BackupFileName, MaxROMSize) == Image) {
      BackupMade = true;
      return;
    }
  } catch (const TError&) {
    // A backup that cannot be read is still somebody's: it is asked about like any other.
  }
  Found = TFoundBackup{BackupFileName, Info.st_size, Info.st_mtim.tv_sec};
}

void TROMOpening::Read()
{
  Image = LoadROMImage(ROMFileName);
  Stamp = StampOf(ROMFileName);
}

void TROMOpening::RestoreFoundBackup()
{
  if (const TCopyResult Copy = CopyFileReplacing(BackupFileName, ROMFileName); !Copy)
    throw TError("The backup " + BackupFileName + " could not be restored: " + Copy.Reason + ". Nothing has been changed");
  Read();
  Found.reset();
  BackupMade = true;
}

std::string TROMOpening::KeepFoundBackupAside()
{
  int Error = EEXIST;
  std::string Aside;
  for (int Attempt = 1; Error == EEXIST && Attempt < 100; ++Attempt) {
    Aside = AsideName(BackupFileName, Found->ModifiedSeconds, Attempt);
    Error = RenameKeepingTarget(BackupFileName, Aside);
  }
  if (Error)
    throw TError("The backup " + BackupFileName + " from an earlier session could not be kept aside: " +
                 SystemErrorText(Error) + ". Nothing has been changed");
  Found.reset();
  return Aside;
}

std::string FoundBackupQuestion(const TFoundBackup& Backup, const std::string& ROMPath)
{
  return "A backup named " + ExtractFileName(Backup.Path) + " from an earlier session was found (made " +
         LocalTime(Backup.ModifiedSeconds, "%Y-%m-%d %H:%M:%S") + ", " + std::to_string(Backup.Size) +
         " bytes). Do you wish to restore it over " + ExtractFileName(ROMPath) + " before opening?";
}

std::string KeptAsideMessage(const std::string& AsidePath)
{
  return "The backup from the earlier session has been kept as " + AsidePath + ".";
}
