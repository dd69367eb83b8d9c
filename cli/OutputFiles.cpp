#include "OutputFiles.h"

#include "Errors.h"
#include "FileNames.h"
#include "UsageError.h"

#include <filesystem>

namespace fs = std::filesystem;

void RefuseWritingOver(const TNamedFile& Output, const TNamedFile& Input, const std::string& Advice)
{
  if (SameFile(Output.Path, Input.Path))
    throw TError("The " + Output.Role + " \"" + Output.Path + "\" is " + Input.Role + ": " + Advice);
}

void RefuseOutputOverROM(const std::string& Output, const std::string& ROM, const std::string& BackupPath)
{
  const TNamedFile NewFile{Output, "output file"};
  RefuseWritingOver(NewFile, {ROM, "the ROM itself"}, "-o writes a new file; use --in-place to write over the ROM");
  RefuseWritingOver(NewFile, {BackupPath, "the backup of the ROM"}, "choose another file with -o");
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
