#include "safety/SessionLock.h"

#include "FileNames.h"
#include "safety/FileLock.h"

#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int LockAttempts = 8;
constexpr std::string_view LockSuffix = ".lock";
constexpr std::size_t LongestRecord = 65536;

std::string RecordTextOf(const TFileDescriptor& File)
{
  std::string Text(LongestRecord, '\0');
  const ssize_t Read = ::pread(File.Get(), Text.data(), Text.size(), 0);
  Text.resize(Read > 0 ? static_cast<std::size_t>(Read) : 0);
  return Text;
}

// Whether the file locked is still the one at the path: a holder that was letting go may
// have removed it between the open and the lock.
bool StillAtPath(const TFileDescriptor& File, const std::string& Path)
{
  const std::optional<TFileIdentity> Open = FileIdentityOf(File.Get());
  return Open && Open == FileIdentityOf(Path);
}

// Writes the record as the lock file's whole content: 0, or the error number.
int WriteRecordText(const TFileDescriptor& File, const std::string& Text)
{
  if (::lseek(File.Get(), 0, SEEK_SET) != 0)
    return errno;
  if (const int Error = File.WriteAll({reinterpret_cast<const std::uint8_t*>(Text.data()), Text.size()}))
    return Error;
  return ::ftruncate(File.Get(), static_cast<off_t>(Text.size())) == 0 ? 0 : errno;
}

// The file at Path, opened for its identity alone: neither read nor written, it needs no
// permission and takes no lock.
TFileDescriptor KeptFile(const std::string& Path)
{
  return TFileDescriptor(::open(Path.c_str(), O_PATH | O_CLOEXEC));
}

std::string Capitalised(std::string Text)
{
  if (!Text.empty() && Text[0] >= 'a' && Text[0] <= 'z' && !Text.starts_with("tavrox-cli"))
    Text[0] = static_cast<char>(Text[0] - 'a' + 'A');
  return Text;
}

std::string InUseText(const std::string& ROMPath, const TSessionRecord& Holder, TSessionInUseError::TWhat What)
{
  const std::string Name = HolderName(Holder);
  const bool SameROM = What == TSessionInUseError::ROMFile || SameFile(Holder.ROMPath, ROMPath);
  std::string Text;
  if (SameROM) {
    Text.append("\"").append(ExtractFileName(ROMPath)).append("\" is ");
    if (FullPathOf(Holder.ROMPath) != FullPathOf(ROMPath))
      Text.append("\"").append(Holder.ROMPath).append("\", ");
    Text.append("already open in ").append(Name).append(".");
  } else {
    Text.append(Capitalised(Name)).append(" has \"").append(Holder.ROMPath).append("\" open, whose backup \"");
    Text.append(Holder.BackupPath).append("\" this ROM would share.");
  }
  Text.append(Holder.Program == TSessionProgram::Command ? " Let it end first" : " Close it there first");
  return Text.append("; nothing has been changed");
}

std::string LockNotMadeText(const TSessionRecord& Record, const std::string& Why)
{
  std::string Text = "\"";
  Text.append(ExtractFileName(Record.ROMPath)).append("\" cannot be opened without its lock file ");
  return Text.append(Record.LockPath).append(", which could not be made: ").append(Why).append(". Nothing has been changed");
}

bool IsOwnPrivateFolder(const std::string& Folder)
{
  struct stat Info {};
  return ::lstat(Folder.c_str(), &Info) == 0 && S_ISDIR(Info.st_mode) && Info.st_uid == ::geteuid() &&
         (Info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

} // namespace

TSessionInUseError::TSessionInUseError(const std::string& ROMPath, const TSessionRecord& Holder, TWhat What)
    : TError(InUseText(ROMPath, Holder, What))
{
}

std::string SessionLockFolder()
{
  const char* const Runtime = std::getenv("XDG_RUNTIME_DIR");
  const std::string Folder = Runtime && Runtime[0] == '/' ? JoinPath(Runtime, "tavrox")
                                                          : "/tmp/tavrox-" + std::to_string(::geteuid());
  if (::mkdir(Folder.c_str(), 0700) != 0 && errno != EEXIST)
    throw TSessionLockError("The folder " + Folder + " of Tavrox's lock files could not be made: " +
                            SystemErrorText(errno) + ". Nothing has been changed");
  // In a folder others may write, a file of theirs could pose as a lock.
  if (!IsOwnPrivateFolder(Folder))
    throw TSessionLockError("The folder " + Folder + " of Tavrox's lock files is not a folder of this user's own "
                            "that no one else may write. Nothing has been changed");
  return Folder;
}

std::string SessionLockPathFor(const std::string& BackupPath)
{
  return JoinPath(SessionLockFolder(), NameDigest(FullPathOf(BackupPath)) + std::string(LockSuffix));
}

TSessionLock::TSessionLock(TSessionRecord Record) : Held(std::move(Record))
{
  Held.LockPath = SessionLockPathFor(Held.BackupPath);
  Held.Process = ::getpid();
  ROMFileKept = KeptFile(Held.ROMPath);
  Held.ROMFile = FileIdentityOf(ROMFileKept.Get()); // none when there is no file there
  Claim();
  WriteRecord();
  // Two sessions that open one ROM file by two names at once each see the other here: each
  // wrote its record before it looked, so at least one of them finds the other's.
  if (Held.ROMFile)
    for (const TSessionRecord& Other : LiveSessions())
      if (Other.LockPath != Held.LockPath && HoldsROMFile(Other, *Held.ROMFile)) {
        Release();
        throw TSessionInUseError(Held.ROMPath, Other, TSessionInUseError::ROMFile);
      }
}

void TSessionLock::Claim()
{
  for (int Attempt = 0; Attempt < LockAttempts; ++Attempt) {
    TFileDescriptor Candidate(::open(Held.LockPath.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!Candidate)
      throw TSessionLockError(LockNotMadeText(Held, SystemErrorText(errno)));
    if (const int Error = TryLockFile(Candidate.Get(), TLockKind::Exclusive)) {
      if (Error != EAGAIN)
        throw TSessionLockError(LockNotMadeText(Held, SystemErrorText(Error)));
      // Its holder may not have written its record yet; then it is told as a window.
      const std::optional<TSessionRecord> Holder = ReadSessionRecord(RecordTextOf(Candidate), Held.LockPath);
      throw TSessionInUseError(Held.ROMPath, Holder.value_or(Held), TSessionInUseError::Backup);
    }
    if (StillAtPath(Candidate, Held.LockPath)) {
      File = std::move(Candidate);
      return;
    }
  }
  throw TSessionLockError(LockNotMadeText(Held, "it kept being removed by other sessions"));
}

void TSessionLock::WriteRecord()
{
  if (const int Error = WriteRecordText(File, SessionRecordText(Held))) {
    Release();
    throw TSessionLockError(LockNotMadeText(Held, SystemErrorText(Error)));
  }
}

TSessionLock& TSessionLock::operator=(TSessionLock&& Other) noexcept
{
  if (this != &Other) {
    Release();
    Held = std::move(Other.Held);
    File = std::move(Other.File);
    ROMFileKept = std::move(Other.ROMFileKept);
  }
  return *this;
}

TSessionLock::~TSessionLock()
{
  Release();
}

void TSessionLock::FollowROMFile()
{
  TFileDescriptor Now = KeptFile(Held.ROMPath);
  const std::optional<TFileIdentity> Identity = FileIdentityOf(Now.Get());
  if (!File || !Identity || Identity == Held.ROMFile)
    return;
  TSessionRecord Followed = Held;
  Followed.ROMFile = Identity;
  // A record that cannot be brought up to date names the ROM by its path, and by the file it
  // was, which stays kept for it.
  if (WriteRecordText(File, SessionRecordText(Followed)) != 0)
    return;
  Held = std::move(Followed);
  // The file it was goes only now that the record no longer names it.
  ROMFileKept = std::move(Now);
}

void TSessionLock::Release() noexcept
{
  // Removed while still held, so that no one takes a lock on a file about to go.
  if (File)
    ::unlink(Held.LockPath.c_str());
  File.Close();
  ROMFileKept.Close();
}

std::vector<TSessionRecord> LiveSessions()
{
  std::vector<TSessionRecord> Sessions;
  std::string Folder;
  try {
    Folder = SessionLockFolder();
  } catch (const TError&) {
    return Sessions; // where no lock can be made, no session holds one
  }
  DIR* const Listing = ::opendir(Folder.c_str());
  if (!Listing)
    return Sessions;
  while (const dirent* const Entry = ::readdir(Listing)) {
    const std::string_view Name = Entry->d_name;
    if (!Name.ends_with(LockSuffix))
      continue;
    const std::string Path = JoinPath(Folder, Name);
    const TFileDescriptor File(::open(Path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!File || !IsFileLockedElsewhere(File.Get()))
      continue;
    if (std::optional<TSessionRecord> Record = ReadSessionRecord(RecordTextOf(File), Path))
      Sessions.push_back(std::move(*Record));
  }
  ::closedir(Listing);
  return Sessions;
}

bool HoldsROMFile(const TSessionRecord& Session, const TFileIdentity& ROMFile)
{
  return FileIdentityOf(Session.ROMPath) == ROMFile || Session.ROMFile == ROMFile;
}
