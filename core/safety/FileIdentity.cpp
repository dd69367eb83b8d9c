/*
 * Names files by device and inode through stat or fstat, and turns paths into full ones, either as
 * written or with their links followed.
 */
#include "safety/FileIdentity.h"

#include <filesystem>
#include <sys/stat.h>

std::optional<TFileIdentity> FileIdentityOf(const std::string& Path)
{
  struct stat Info {};
  if (::stat(Path.c_str(), &Info) != 0)
    return std::nullopt;
  return TFileIdentity{Info.st_dev, Info.st_ino};
}

std::optional<TFileIdentity> FileIdentityOf(int Descriptor)
{
  struct stat Info {};
  if (::fstat(Descriptor, &Info) != 0)
    return std::nullopt;
  return TFileIdentity{Info.st_dev, Info.st_ino};
}

std::string FullPathOf(const std::string& Path)
{
  std::error_code Error;
  const std::filesystem::path Absolute = std::filesystem::absolute(Path, Error);
  // When no absolute path can be made, the path is normalised as given.
  return (Error ? std::filesystem::path(Path) : Absolute).lexically_normal().string();
}

std::string WrittenPathOf(const std::string& Path)
{
  namespace fs = std::filesystem;
  constexpr int MaxLinkHops = 40;
  std::error_code Error;
  fs::path Reached = fs::absolute(Path, Error);
  // Links are followed one at a time, at most 40, so a link to a file not yet there is followed
  // too. A relative target counts from the link's folder: /a/rom.nes linking to ../b/x.nes reaches
  // /b/x.nes.
  for (int Hop = 0; Hop < MaxLinkHops && fs::is_symlink(Reached, Error); ++Hop) {
    const fs::path Link = fs::read_symlink(Reached, Error);
    if (Error)
      break;
    Reached = Link.is_absolute() ? Link : Reached.parent_path() / Link;
  }
  const fs::path Canonical = fs::weakly_canonical(Reached, Error);
  return (Error ? Reached : Canonical).lexically_normal().string();
}
