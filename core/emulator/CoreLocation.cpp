/*
 * Picks the libretro core to load and finds the runner beside the running program. A given path is
 * checked and any error names it; otherwise each folder is tried in order for the default core,
 * and the first readable one wins.
 */
#include "CoreLocation.h"

#include "Errors.h"
#include "FileNames.h"

#include <unistd.h>

#include <cerrno>
#include <filesystem>

namespace {

// The core Tavrox runs when none is named.
constexpr std::string_view DefaultCoreName = "nestopia_libretro.so";

} // namespace

std::string ChooseCore(const std::optional<std::string>& Given, std::span<const std::string_view> Folders)
{
  if (Given) {
    if (::access(Given->c_str(), R_OK) != 0)
      throw TFileOpenError(*Given, errno);
    if (!IsRegularFile(*Given))
      throw TNotRegularFileError(*Given);
    return *Given;
  }
  for (const std::string_view Folder : Folders) {
    const std::string Core = JoinPath(Folder, DefaultCoreName);
    if (::access(Core.c_str(), R_OK) == 0)
      return Core;
  }
  throw TError(MissingCoreMessage);
}

std::string DefaultRunnerPath()
{
  std::error_code Error;
  // If the link cannot be read, Program is empty, and the result is just "tavrox-runner".
  const std::filesystem::path Program = std::filesystem::read_symlink("/proc/self/exe", Error);
  return (Program.parent_path() / "tavrox-runner").string();
}
