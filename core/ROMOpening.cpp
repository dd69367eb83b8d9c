#include "ROMOpening.h"

#include "Errors.h"
#include "FileNames.h"
#include "SessionJournal.h"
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
  Found = TFoundBackup{BackupFileName, Info.st_size, Info.st_mtim.tv_sec, std::nullopt, false};
  try {
    FoundBytes = ReadWholeFile(BackupFileName, MaxROMSize);
  } catch (const TError&) {
    return; // a backup that cannot be read is still somebody's: it is asked about all the same
  }
  if (FoundBytes == Image) {
    Found.reset();
    BackupMade = true;
    return;
  }
  LookAtJournal();
}

void TROMOpening::LookAtJournal()
{
  FoundJournal = ReadJournal(BackupFileName, FoundBytes);
  if (!FoundJournal)
    return;
  std::vector<std::uint8_t> Resumed = FoundBytes;
  ApplyRecipe(*FoundJournal, Resumed);
  Found->JournalSteps = FoundJournal->Steps.size();
  Found->JournalGivesROM = Resumed == Image;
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
  // Its journal goes with it; one that cannot follow is dropped when this ROM's backup is made.
  if (IsRegularFile(JournalPathFor(BackupFileName)))
    RenameKeepingTarget(JournalPathFor(BackupFileName), JournalPathFor(Aside));
  Found.reset();
  return Aside;
}

void TROMOpening::ResumeFoundSession()
{
  Image = std::move(FoundBytes);
  for (const TRecipeStep& Step : FoundJournal->Steps)
    ResumedSteps.push_back(Step.Step);
  Found.reset();
  BackupMade = true;
}

std::string FoundBackupQuestion(const TFoundBackup& Backup, const std::string& ROMPath)
{
  return "A backup named " + ExtractFileName(Backup.Path) + " from an earlier session was found (made " +
         LocalTime(Backup.ModifiedSeconds, "%Y-%m-%d %H:%M:%S") + ", " + std::to_string(Backup.Size) +
         " bytes). Do you wish to restore it over " + ExtractFileName(ROMPath) + " before opening?";
}

std::string UnfinishedSessionQuestion(const TFoundBackup& Backup, const std::string& ROMPath)
{
  const std::size_t Steps = Backup.JournalSteps.value_or(0);
  return "Tavrox found an unfinished session for " + ExtractFileName(ROMPath) + " (backup made " +
         LocalTime(Backup.ModifiedSeconds, "%Y-%m-%d %H:%M:%S") + ", " + std::to_string(Steps) +
         (Steps == 1 ? " corruption" : " corruptions") + "). Do you wish to resume it?";
}

std::string KeptAsideMessage(const std::string& AsidePath)
{
  return "The backup from the earlier session has been kept as " + AsidePath + ".";
}
