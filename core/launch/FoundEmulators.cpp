/*
 * Looks for the known NES emulators in a search path and extra folders, and builds a ready command
 * for each one found. FoldersOf turns the path into a list of folders, and FindProgram checks each
 * folder in turn. For RetroArch, FindNESCore must also find a core. Each command is the program's
 * quoted full path, then the core option when one is needed, then %f.
 */
#include "FoundEmulators.h"

#include "EmulatorCommand.h"
#include "Errors.h"
#include "FileNames.h"

#include <unistd.h>

#include <optional>

namespace {

struct TKnownEmulator {
  std::string_view Name;
  std::string_view Program;
  bool NeedsNESCore; // a libretro frontend, told which core to run
};

// The order here is the order of FindEmulators' result.
constexpr TKnownEmulator KnownEmulators[] = {
    {"FCEUX", "fceux", false},
    {"Nestopia", "nestopia", false},
    {"Mednafen", "mednafen", false},
    {"RetroArch with the Nestopia core", "retroarch", true},
};

std::vector<std::string_view> FoldersOf(std::string_view SearchPath, std::span<const std::string_view> ExtraFolders)
{
  std::vector<std::string_view> Folders;
  // The <= lets a last entry with no ":" after it be taken: "/usr/bin::/bin" gives /usr/bin and
  // /bin.
  for (std::size_t Start = 0; Start <= SearchPath.size();) {
    const std::size_t End = std::min(SearchPath.find(':', Start), SearchPath.size());
    // An empty entry means the current folder, which says nothing about what is installed.
    if (End > Start)
      Folders.push_back(SearchPath.substr(Start, End - Start));
    Start = End + 1;
  }
  Folders.insert(Folders.end(), ExtraFolders.begin(), ExtraFolders.end());
  return Folders;
}

std::optional<std::string> FindProgram(std::string_view Program, std::span<const std::string_view> Folders)
{
  for (const std::string_view Folder : Folders) {
    const std::string Candidate = JoinPath(Folder, Program);
    // X_OK alone also holds for a searchable folder, hence the regular-file check. The first
    // folder holding the program wins.
    if (::access(Candidate.c_str(), X_OK) == 0 && IsRegularFile(Candidate))
      return Candidate;
  }
  return std::nullopt;
}

std::optional<std::string> FindNESCore(std::span<const std::string_view> LibretroFolders)
{
  try {
    // Any TError here counts as no core, so RetroArch is left out instead of the whole search
    // failing.
    return ChooseCore(std::nullopt, LibretroFolders);
  } catch (const TError&) {
    return std::nullopt;
  }
}

} // namespace

std::vector<TFoundEmulator> FindEmulators(std::string_view SearchPath, std::span<const std::string_view> ExtraFolders,
                                          std::span<const std::string_view> LibretroFolders)
{
  const std::vector<std::string_view> Folders = FoldersOf(SearchPath, ExtraFolders);
  std::vector<TFoundEmulator> Found;
  for (const TKnownEmulator& Emulator : KnownEmulators) {
    const std::optional<std::string> Program = FindProgram(Emulator.Program, Folders);
    if (!Program)
      continue;
    std::string Command = QuoteWord(*Program);
    if (Emulator.NeedsNESCore) {
      const std::optional<std::string> Core = FindNESCore(LibretroFolders);
      if (!Core)
        continue;
      Command += " -L " + QuoteWord(*Core);
    }
    // For example: /usr/bin/retroarch -L '/my cores/x.so' %f.
    Found.push_back({std::string(Emulator.Name), Command + " " + std::string(ROMPlaceholder)});
  }
  return Found;
}
