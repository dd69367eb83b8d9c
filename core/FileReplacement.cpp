#include "FileReplacement.h"

#include "Errors.h"
#include "FileDescriptor.h"
#include "FolderSyncs.h"
#include "safety/TemporaryFiles.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int MaxLinkHops = 40;

fs::path ResolveSymlinks(fs::path Path)
{
  std::error_code Error;
  for (int Hop = 0; Hop < MaxLinkHops && fs::is_symlink(Path, Error); ++Hop) {
    const fs::path Link = fs::read_symlink(Path, Error);
    if (Error)
      break;
    Path = Link.is_absolute() ? Link : Path.parent_path() / Link;
  }
  return Path;
}

// The file being replaced, open for writing, or none when there is no file yet.
struct TTarget {
  TFileDescriptor File;
  struct stat Info {};
};

std::optional<TTarget> OpenTarget(const fs::path& Path, const std::string& GivenPath, TReplacedFile Kind)
{
  // Opening for writing, without truncating, asks the system whether the file may be
  // written, before anything changes. O_NONBLOCK keeps a named pipe from blocking here.
  const int NoFollow = Kind == TReplacedFile::OwnFile ? O_NOFOLLOW : 0;
  TTarget Target{TFileDescriptor(::open(Path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | NoFollow))};
  if (!Target.File) {
    const int Error = errno;
    struct stat Info {};
    if (::lstat(Path.c_str(), &Info) == 0 && S_ISLNK(Info.st_mode) && Kind == TReplacedFile::OwnFile)
      throw TLinkRefusedError(GivenPath);
    if (::stat(Path.c_str(), &Info) != 0)
      return std::nullopt;
    if (!S_ISREG(Info.st_mode))
      throw TNotRegularFileError(GivenPath);
    throw TFileCreateError(GivenPath, Error, TFileCreateError::Existing);
  }
  if (::fstat(Target.File.Get(), &Target.Info) != 0)
    throw TFileCreateError(GivenPath, errno);
  if (!S_ISREG(Target.Info.st_mode))
    throw TNotRegularFileError(GivenPath);
  return Target;
}

// A new file beside the target, removed again unless it replaced the target.
class TTemporaryFile {
public:
  // Those left in the folder by writers no longer alive go first; a batch (given Later) looks
  // for them the first time it writes into a folder only, not once a file.
  TTemporaryFile(const fs::path& Target, const TFolderSyncs* Later)
  {
    const fs::path Folder = Target.parent_path();
    if (!Later || !Later->Holds(Folder))
      RemoveAbandonedTemporaryFiles(Folder);
    // Mode 0666 lets the umask decide, as for any new file.
    TTemporaryFileMade Made = MakeTemporaryFile(Folder, 0666);
    Path = std::move(Made.Path);
    File = std::move(Made.File);
    Error = Made.Error;
  }
  TTemporaryFile(const TTemporaryFile&) = delete;
  TTemporaryFile& operator=(const TTemporaryFile&) = delete;
  ~TTemporaryFile()
  {
    // Removed while still locked, so that no one takes it for one left behind.
    if (Error == 0 && !Renamed)
      ::unlink(Path.c_str());
    File.Close();
  }

  int CreateError() const { return Error; }
  int Get() const { return File.Get(); }
  const TFileDescriptor& Descriptor() const { return File; }

  // Flushes the content to disk and puts the file in the target's place; the rename is made
  // durable now, or by Later.
  int ReplaceTarget(const fs::path& Target, TFolderSyncs* Later)
  {
    if (::fsync(File.Get()) != 0)
      return errno;
    if (const int CloseError = File.Close())
      return CloseError;
    if (::rename(Path.c_str(), Target.c_str()) != 0)
      return errno;
    Renamed = true;
    if (Later)
      Later->Add(Target.parent_path());
    else
      SyncFolder(Target.parent_path());
    return 0;
  }

private:
  fs::path Path;
  TFileDescriptor File;
  int Error = 0;
  bool Renamed = false;
};

bool CopyAttributes(int From, int To)
{
  const ssize_t ListSize = ::flistxattr(From, nullptr, 0);
  if (ListSize < 0)
    return errno == ENOTSUP; // a file system without attributes: there are none to keep
  std::vector<char> Names(static_cast<std::size_t>(ListSize));
  const ssize_t Listed = ::flistxattr(From, Names.data(), Names.size());
  if (Listed < 0)
    return false;
  std::vector<char> Value;
  for (const char* Name = Names.data(); Name < Names.data() + Listed; Name += std::strlen(Name) + 1) {
    const ssize_t Size = ::fgetxattr(From, Name, nullptr, 0);
    if (Size < 0)
      return false;
    Value.resize(static_cast<std::size_t>(Size));
    if (::fgetxattr(From, Name, Value.data(), Value.size()) != Size ||
        ::fsetxattr(To, Name, Value.data(), Value.size(), 0) != 0)
      return false;
  }
  return true;
}

// Gives the new file what makes the target what it is; false when the system will not.
bool GiveIdentity(const TTarget& Target, int NewFile)
{
  const struct stat& Info = Target.Info;
  // The owner first: changing it clears the set-user-ID and set-group-ID bits, which the
  // permissions then put back; an ACL is set last, since it carries the permission bits too.
  return ::fchown(NewFile, Info.st_uid, Info.st_gid) == 0 && ::fchmod(NewFile, Info.st_mode & 07777) == 0 &&
         CopyAttributes(Target.File.Get(), NewFile);
}

void WriteAt(const TFileDescriptor& File, std::span<const std::uint8_t> Bytes, const std::string& GivenPath)
{
  for (off_t Offset = 0; !Bytes.empty();) {
    const ssize_t Written = ::pwrite(File.Get(), Bytes.data(), Bytes.size(), Offset);
    if (Written < 0 && errno == EINTR)
      continue;
    if (Written < 0)
      throw TFileWriteError(GivenPath, errno);
    Offset += Written;
    Bytes = Bytes.subspan(static_cast<std::size_t>(Written));
  }
}

void WriteInPlace(const TTarget& Target, std::span<const std::uint8_t> Bytes, const std::string& GivenPath)
{
  const int File = Target.File.Get();
  const auto NewSize = static_cast<off_t>(Bytes.size());
  if (NewSize > Target.Info.st_size) {
    if (const int Error = ::posix_fallocate(File, 0, NewSize)) {
      ::ftruncate(File, Target.Info.st_size);
      throw TFileWriteError(GivenPath, Error);
    }
  }
  WriteAt(Target.File, Bytes, GivenPath);
  if (NewSize < Target.Info.st_size && ::ftruncate(File, NewSize) != 0)
    throw TFileWriteError(GivenPath, errno);
  if (::fsync(File) != 0)
    throw TFileWriteError(GivenPath, errno);
}

void WriteNewFile(TTemporaryFile& Temporary, const fs::path& Target, std::span<const std::uint8_t> Bytes,
                  const std::string& GivenPath, TFolderSyncs* Later)
{
  WriteAt(Temporary.Descriptor(), Bytes, GivenPath);
  if (const int Error = Temporary.ReplaceTarget(Target, Later))
    throw TFileWriteError(GivenPath, Error);
}

} // namespace

void ReplaceFileContent(const std::string& Path, std::span<const std::uint8_t> Bytes, TReplacedFile Kind,
                        TFolderSyncs* Later)
{
  const fs::path TargetPath = Kind == TReplacedFile::OwnFile ? fs::path(Path) : ResolveSymlinks(Path);
  const std::optional<TTarget> Target = OpenTarget(TargetPath, Path, Kind);
  {
    TTemporaryFile Temporary(TargetPath, Later);
    if ((!Target || Kind == TReplacedFile::OwnFile) && Temporary.CreateError())
      throw TFileCreateError(Path, Temporary.CreateError());
    const bool KeepsIdentity = !Target || Kind == TReplacedFile::OwnFile ||
                               (Target->Info.st_nlink <= 1 && !Temporary.CreateError() &&
                                GiveIdentity(*Target, Temporary.Get()));
    if (KeepsIdentity) {
      WriteNewFile(Temporary, TargetPath, Bytes, Path, Later);
      return;
    }
  }
  WriteInPlace(*Target, Bytes, Path);
}
