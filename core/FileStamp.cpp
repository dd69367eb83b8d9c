#include "FileStamp.h"

#include <sys/stat.h>

std::optional<TFileStamp> StampOf(const std::string& Path)
{
  struct stat Info {};
  if (::stat(Path.c_str(), &Info) != 0)
    return std::nullopt;
  return TFileStamp{Info.st_size, Info.st_mtim.tv_sec, Info.st_mtim.tv_nsec};
}
