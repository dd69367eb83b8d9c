#include "OutputFiles.h"

#include "Errors.h"
#include "UsageError.h"

#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

// The path in full, without "." and ".." parts, as the file may not be there to resolve it.
fs::path FullNameOf(const std::string& Path)
{
  return fs::absolute(Path).lexically_normal();
}

} // namespace

TKeptFile::TKeptFile(const std::string& Path, std::string Role) : FullName(FullNameOf(Path)), RoleText(std::move(Role))
{
  struct stat Info {};
  if (::stat(Path.c_str(), &Info) == 0)
    Identity = TIdentity{Info.st_dev, Info.st_ino};
}

bool TKeptFile::IsNamedBy(const std::string& Path) const
{
  struct stat Info {};
  if (Identity && ::stat(Path.c_str(), &Info) == 0)
    return Info.st_dev == Identity->Device && Info.st_ino == Identity->Inode;
  return FullNameOf(Path) == FullName;
}

void RefuseWritingOver(const TNamedFile& Output, const TKeptFile& Kept, const std::string& Advice)
{
  if (Kept.IsNamedBy(Output.Path))
    throw TError("The " + Output.Role + " \"" + Output.Path + "\" is " + Kept.Role() + ": " + Advice);
}

void RefuseOutputOverROM(const std::string& Output, const TKeptFile& ROM, const TKeptFile& Backup)
{
  const TNamedFile NewFile{Output, "output file"};
  RefuseWritingOver(NewFile, ROM, "-o writes a new file; use --in-place to write over the ROM");
  RefuseWritingOver(NewFile, Backup, "choose another file with -o");
}

void RequireOneDestination(const std::string& Command, bool NewFile, bool InPlace)
{
  if (!NewFile && !InPlace)
    throw TUsageError(Command + " writes a new file with -o OUT or the ROM itself with --in-place: give one of them");
}

void RefuseExisting(const TNamedFile& Output, bool Replace, const std::string& Advice)
{
  std::error_code Error;
  // A link, even one that points nowhere, is there too: writing would follow it.
  if (!Replace && fs::exists(fs::symlink_status(Output.Path, Error)))
    throw TError("The " + Output.Role + " \"" + Output.Path + "\" exists already: " + Advice);
}

std::string VariantPath(std::string_view Pattern, int Number)
{
  const std::string NumberText = std::to_string(Number);
  std::string Path;
  for (std::size_t Mark = Pattern.find(VariantMark); Mark != std::string_view::npos; Mark = Pattern.find(VariantMark)) {
    Path.append(Pattern.substr(0, Mark)).append(NumberText);
    Pattern.remove_prefix(Mark + VariantMark.size());
  }
  return Path.append(Pattern);
}

void RequireVariantMark(const std::string& Pattern, const std::string& Option)
{
  if (Pattern.find(VariantMark) == std::string::npos)
    throw TUsageError("With --count, the file name given to " + Option + " must contain {n}, which becomes each " +
                      "variant's number, so that every variant gets a file of its own: \"" + Pattern +
                      "\" does not");
}

TNewFiles::~TNewFiles()
{
  std::error_code Error;
  for (const std::string& Path : Made)
    fs::remove(Path, Error);
}

void TNewFiles::Writing(const std::string& Path)
{
  std::error_code Error;
  if (!fs::exists(fs::symlink_status(Path, Error)))
    Made.push_back(Path);
}

void TNewFiles::Keep()
{
  Made.clear();
}
