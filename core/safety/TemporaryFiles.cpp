#include "safety/TemporaryFiles.h"

#include "safety/FileIdentity.h"
#include "safety/FileLock.h"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <random>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr std::string_view Prefix = ".tavrox-";
constexpr std::size_t RandomDigits = 12;
constexpr int NameAttempts = 16;

std::string TemporaryName()
{
  static std::mt19937_64 Generator{std::random_device{}()};
  static constexpr char Digits[] = "0123456789abcdef";
  std::string Name(Prefix);
  for (std::size_t Digit = 0; Digit < RandomDigits; ++Digit)
    Name += Digits[Generator() % 16];
  return Name;
}

std::string FolderName(const std::filesystem::path& Folder)
{
  return Folder.empty() ? std::string(".") : Folder.string();
}

// Removes the file at Path if no writer holds it. The shared lock taken here keeps a writer
// that has just made the file from taking its own until the file is gone; that writer then
// finds its file unlinked and makes another (see MakeTemporaryFile).
void RemoveIfAbandoned(const std::string& Path) noexcept
{
  const TFileDescriptor File(::open(Path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  struct stat Info {};
  if (!File || ::fstat(File.Get(), &Info) != 0 || !S_ISREG(Info.st_mode))
    return;
  if (TryLockFile(File.Get(), TLockKind::Shared) != 0)
    return; // its writer is alive
  if (FileIdentityOf(Path) == FileIdentityOf(File.Get()))
    ::unlink(Path.c_str());
}

} // namespace

bool IsTemporaryFileName(std::string_view Name)
{
  if (Name.size() != Prefix.size() + RandomDigits || !Name.starts_with(Prefix))
    return false;
  for (const char Digit : Name.substr(Prefix.size()))
    if (!((Digit >= '0' && Digit <= '9') || (Digit >= 'a' && Digit <= 'f')))
      return false;
  return true;
}

void RemoveAbandonedTemporaryFiles(const std::filesystem::path& Folder) noexcept
{
  const std::string FolderPath = FolderName(Folder);
  DIR* const Listing = ::opendir(FolderPath.c_str());
  if (!Listing)
    return;
  while (const dirent* const Entry = ::readdir(Listing))
    if (IsTemporaryFileName(Entry->d_name))
      RemoveIfAbandoned(FolderPath + "/" + Entry->d_name);
  ::closedir(Listing);
}

TTemporaryFileMade MakeTemporaryFile(const std::filesystem::path& Folder, unsigned Mode)
{
  TTemporaryFileMade Made;
  for (int Attempt = 0; Attempt < NameAttempts; ++Attempt) {
    Made.Path = Folder / TemporaryName();
    Made.File = TFileDescriptor(::open(Made.Path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, Mode));
    if (!Made.File) {
      if (errno == EEXIST)
        continue;
      Made.Error = errno;
      return Made;
    }
    // A file system without locks leaves the file unlocked: it is written all the same, and
    // no one there can tell it abandoned, so no one removes it.
    (void)WaitToLockFile(Made.File.Get(), TLockKind::Exclusive);
    struct stat Info {};
    if (::fstat(Made.File.Get(), &Info) == 0 && Info.st_nlink > 0)
      return Made;
    Made.File.Close(); // taken for one left behind before it could be locked: another name
  }
  Made.Error = EEXIST;
  return Made;
}
