/*
 * Fills a TFileStamp from stat, which follows links, so identity, size and times are those of the
 * file pointed at.
 */
#include "FileStamp.h"

#include <filesystem>
#include <sys/stat.h>

std::optional<TFileStamp> StampOf(const std::string& Path)
{
  struct stat Info {};
  if (::stat(Path.c_str(), &Info) != 0)
    return std::nullopt;
  TFileStamp Stamp{{Info.st_dev, Info.st_ino}, Info.st_size, Info.st_mtim.tv_sec, Info.st_mtim.tv_nsec,
                   Info.st_ctim.tv_sec, Info.st_ctim.tv_nsec, {}};
  std::error_code Error;
  // An error here leaves LinkTarget empty.
  if (std::filesystem::is_symlink(Path, Error))
    Stamp.LinkTarget = std::filesystem::read_symlink(Path, Error).string();
  return Stamp;
}
