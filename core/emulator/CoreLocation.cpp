#include "CoreLocation.h"

#include "Errors.h"
#include "FileNames.h"

#include <unistd.h>

#include <array>
#include <cerrno>
#include <filesystem>

namespace {

// Where Debian and other systems put libretro cores (Debian's package libretro-nestopia uses
// the first), and the core Tavrox runs when none is named.
constexpr std::array<const char*, 4> LibretroFolders = {
    "/usr/lib/x86_64-linux-gnu/libretro", "/usr/lib/libretro", "/usr/local/lib/libretro", "/usr/lib64/libretro"};
constexpr const char* DefaultCoreName = "nestopia_libretro.so";

} // namespace

std::string ChooseCore(const std::optional<std::string>& Given)
{
  if (Given) {
    if (::access(Given->c_str(), R_OK) != 0)
      throw TFileOpenError(*Given, errno);
    if (!IsRegularFile(*Given))
      throw TNotRegularFileError(*Given);
    return *Given;
  }
  for (const char* Folder : LibretroFolders) {
    const std::string Core = JoinPath(Folder, DefaultCoreName);
    if (::access(Core.c_str(), R_OK) == 0)
      return Core;
  }
  throw TError(MissingCoreMessage);
}

std::string DefaultRunnerPath()
{
  std::error_code Error;
  const std::filesystem::path Program = std::filesystem::read_symlink("/proc/self/exe", Error);
  return (Program.parent_path() / "tavrox-runner").string();
}
