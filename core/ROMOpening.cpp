/*
 * Carries out the first stage of opening a ROM. The constructor reads the image and its stamp,
 * builds the lock record, then inspects whatever sits at the backup path. A regular backup is
 * read, and when its journal's base matches those bytes, the journal is replayed against the
 * current image to learn how the two relate. Found stays set while the caller must decide;
 * TakeUpFoundBackup and KeepFoundBackupAside each settle it and clear it. BackupMade, Image,
 * Resumed and Stamp are what TROMSession later takes over.
 */
#include "ROMOpening.h"

#include "Errors.h"
#include "FileNames.h"
#include "WholeFile.h"
#include "journal/JournalReplay.h"
#include "journal/SessionJournal.h"
#include "safety/SessionMessages.h"

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Both aside loops run while Attempt is below this, so at most 99 names are tried.
constexpr int AsideAttempts = 100;

// Folder/Stem.TIME.Extension, or Stem.TIME-2.Extension and so on when that is taken, made
// shorter when the name would be too long.
std::string AsideName(const std::string& Stem, std::int64_t Seconds, int Attempt, const std::string& Extension)
{
  // For example, Stem "dir/game", Attempt 3 and Extension ".nes" give dir/game.TIME-3.nes before
  // any shortening by PathWithSuffix; Attempt 1 carries no counter.
  std::string Suffix = "." + AsideTimeText(Seconds);
  if (Attempt > 1)
    Suffix.append("-").append(std::to_string(Attempt));
  return PathWithSuffix(Stem, Suffix + Extension);
}

// Renames without ever replacing a file already at To.
int RenameKeepingTarget(const std::string& From, const std::string& To)
{
  // RENAME_NOREPLACE makes the existence check and the rename one step, so no file that appears at
  // To in between is replaced.
  if (::renameat2(AT_FDCWD, From.c_str(), AT_FDCWD, To.c_str(), RENAME_NOREPLACE) == 0)
    return 0;
  // EINVAL and ENOSYS mean the flag itself is unsupported; every other error is returned as it is.
  if (errno != EINVAL && errno != ENOSYS)
    return errno;
  // A file system that cannot rename without replacing: look first.
  struct stat Info {};
  if (::lstat(To.c_str(), &Info) == 0)
    return EEXIST;
  return ::rename(From.c_str(), To.c_str()) == 0 ? 0 : errno;
}

bool ExistsAsAnything(const std::string& Path)
{
  struct stat Info {};
  // lstat, so a dangling symbolic link also counts as a taken name.
  return ::lstat(Path.c_str(), &Info) == 0;
}

TJournalAgreement AgreementOf(TROMInHistory ROM, const TJournal& Journal, const std::string& ROMPath,
                              std::size_t ROMSize, std::size_t BaseSize)
{
  // Last and Earlier say where the ROM's bytes fell in the replayed history; for any other value,
  // the recorded path and the two sizes decide between another ROM and one changed since.
  if (ROM == TROMInHistory::Last)
    return TJournalAgreement::ROMHoldsTheseChanges;
  if (ROM == TROMInHistory::Earlier)
    return TJournalAgreement::ROMHoldsFewerChanges;
  // An empty recorded path is not taken as a different file.
  const bool OtherPath = !Journal.ROMPath.empty() && !SameFile(Journal.ROMPath, ROMPath);
  return OtherPath || ROMSize != BaseSize ? TJournalAgreement::OtherROM : TJournalAgreement::ROMChangedSince;
}

} // namespace

TROMOpening::TROMOpening(const std::string& ROMPath, const std::string& BackupPath, TSessionProgram Program)
    : ROMFileName(ROMPath), BackupFileName(BackupPath)
{
  // Read runs first, so a ROM that cannot be read throws before any lock is made.
  Read();
  TSessionRecord Record;
  Record.Program = Program;
  Record.ROMPath = ROMFileName;
  Record.BackupPath = BackupFileName;
  Record.JournalPath = JournalPathFor(BackupFileName);
  Lock = TSessionLock(std::move(Record));
  LookAtBackupPath();
}

void TROMOpening::Read()
{
  Image = LoadROMImage(ROMFileName);
  Stamp = StampOf(ROMFileName);
}

void TROMOpening::LookAtBackupPath()
{
  struct stat Info {};
  if (::lstat(BackupFileName.c_str(), &Info) != 0)
    return;
  // A link is recorded with its target but never followed or read, so neither its bytes nor any
  // journal are looked at.
  if (S_ISLNK(Info.st_mode)) {
    std::error_code Error;
    Found = TFoundBackup{BackupFileName, Info.st_size, Info.st_mtim.tv_sec,
                         std::filesystem::read_symlink(BackupFileName, Error).string(), std::nullopt};
    return;
  }
  if (!S_ISREG(Info.st_mode))
    return; // a folder or the like: no backup can be made there, which is told then
  Found = TFoundBackup{BackupFileName, Info.st_size, Info.st_mtim.tv_sec, std::nullopt, std::nullopt};
  try {
    FoundBytes = ReadWholeFile(BackupFileName, MaxROMSize);
  } catch (const TError&) {
    return; // a backup that cannot be read is still somebody's: it is asked about all the same
  }
  LookAtJournal();
  // LookAtJournal only ever sets Session; a plain copy of the ROM with no session to resume needs
  // no question and is adopted as this ROM's backup.
  if (!Found->Session && FoundBytes == Image) {
    Found.reset();
    BackupMade = true;
  }
}

void TROMOpening::LookAtJournal()
{
  const std::optional<TJournal> Journal = ReadJournalFile(JournalPathFor(BackupFileName));
  // The journal is used only when it holds operations and its base identity equals the backup's
  // bytes; otherwise the backup is asked about as one without a journal.
  if (!Journal || Journal->Operations.empty() || Journal->Base != IdentityOf(FoundBytes))
    return;
  try {
    TJournalReplay Replay = ReplayJournal(*Journal, FoundBytes, Image);
    Found->Session = TFoundSession{Replay.History.Count(),
                                   AgreementOf(Replay.ROM, *Journal, ROMFileName, Image.size(), FoundBytes.size()),
                                   Journal->ROMPath.empty() ? ROMFileName : Journal->ROMPath, Journal->Base};
    FoundHistory = std::move(Replay.History);
  } catch (const TError&) {
    // damaged: the backup is asked about as one without a journal
  }
}

TFoundBackupQuestion TROMOpening::Question() const
{
  return FoundBackupQuestion(*Found, ROMFileName, IdentityOf(Image));
}

std::vector<std::string> TROMOpening::TakeUpFoundBackup()
{
  std::vector<std::string> Messages;
  // The ROM's bytes are kept aside before anything replaces them, so a failure there throws with
  // nothing changed.
  if (TakingUpKeepsROMAside(*Found))
    Messages.push_back(ROMKeptAsideMessage(ROMFileName, KeepROMBytesAside()));
  // Resuming writes nothing here: the backup's bytes become the image and the replayed history is
  // handed on; TROMSession::TakeOver writes the ROM later if it differs.
  if (Found->Session) {
    Image = std::move(FoundBytes);
    Resumed = std::move(FoundHistory);
    Found.reset();
    BackupMade = true;
    return Messages;
  }
  const bool Link = Found->LinkTarget.has_value();
  RestoreFoundBackup();
  if (Link) // what it pointed to is restored; the link itself is no backup to keep using
    Messages.push_back(KeepFoundBackupAside());
  Found.reset();
  // After restoring through a link, the link has been renamed away, so no backup exists yet and
  // TakeOver must make one.
  BackupMade = !Link;
  return Messages;
}

void TROMOpening::RestoreFoundBackup()
{
  if (const TCopyResult Copy = CopyFileReplacing(BackupFileName, ROMFileName); !Copy)
    throw TError(RestoreFailedMessage(BackupFileName, Copy.Reason) + " Nothing has been changed");
  // The ROM file now holds the backup's bytes, so the image and stamp are read again.
  Read();
}

std::string TROMOpening::KeepROMBytesAside() const
{
  const std::string Folder = std::filesystem::path(BackupFileName).parent_path().string();
  const std::string Name = ExtractFileName(ROMFileName);
  // The extension is whatever ChangeFileExt strips from the name; the copy goes into the backup's
  // folder.
  const std::string Extension = Name.substr(ChangeFileExt(Name, "").size());
  const std::string Stem = JoinPath(Folder, ChangeFileExt(Name, ""));
  // One time is used for every attempt, so the names tried differ only in the counter.
  const std::int64_t Now = std::time(nullptr);
  for (int Attempt = 1; Attempt < AsideAttempts; ++Attempt) {
    const std::string Aside = AsideName(Stem, Now, Attempt, Extension);
    // A name present in any form is skipped, since WriteFileReplacing would write over it.
    if (ExistsAsAnything(Aside))
      continue;
    if (const TCopyResult Written = WriteFileReplacing(Aside, Image, TReplacedFile::OwnFile); !Written)
      throw TError("The bytes " + Name + " holds could not be kept aside as " + Aside + ": " + Written.Reason +
                   ". Nothing has been changed");
    return Aside;
  }
  throw TError("The bytes " + Name + " holds could not be kept aside: every name tried is taken. Nothing has been changed");
}

std::string TROMOpening::KeepFoundBackupAside()
{
  int Error = EEXIST;
  std::string Aside;
  const std::string Stem = ChangeFileExt(BackupFileName, "");
  // The loop tries again only while the name is taken; any other error ends it at once. Names use
  // the found backup's modification time.
  for (int Attempt = 1; Error == EEXIST && Attempt < AsideAttempts; ++Attempt) {
    Aside = AsideName(Stem, Found->ModifiedSeconds, Attempt, ".bak");
    Error = RenameKeepingTarget(BackupFileName, Aside);
  }
  if (Error)
    throw TError("The backup " + BackupFileName + " from an earlier session could not be kept aside: " +
                 SystemErrorText(Error) + ". Nothing has been changed");
  // Its journal goes with it; one that cannot follow is dropped when this ROM's backup is made.
  const std::string Journal = JournalPathFor(BackupFileName);
  if (ExistsAsAnything(Journal))
    RenameKeepingTarget(Journal, JournalPathFor(Aside));
  // Clearing Found and FoundHistory leaves TakeOver nothing to set aside or resume.
  Found.reset();
  FoundHistory.reset();
  return KeptAsideMessage(Aside);
}
