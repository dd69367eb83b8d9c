/*
 * Checks the files a command will write before any is written, and removes the new ones again when
 * the command fails. TOutputCheck::Check resolves each output once with LookAt (the path a write
 * reaches and the file's identity), then refuses it, in this order, as protected, as existing
 * without --force, as named by an earlier output, or as lacking a folder without --mkdir. Missing
 * folders are only recorded, so every output must be checked before MakeFolders creates them.
 * ProtectedFilesOf and CheckOutput build the protected set around one ROM; VariantPath fills {n}
 * patterns; TNewFiles deletes in its destructor the files it was told of, unless Keep ran.
 */
#include "OutputFiles.h"

#include "Errors.h"
#include "ProgramBackup.h"
#include "UsageError.h"
#include "journal/SessionJournal.h"
#include "safety/SessionLock.h"

#include <CLI/CLI.hpp>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

std::string Quoted(const std::string& Path)
{
  return "\"" + Path + "\"";
}

// The folder a new file at Path goes into, as given; empty for the working folder.
fs::path FolderOf(const std::string& Path)
{
  return fs::path(Path).parent_path();
}

} // namespace

TOutputCheck::TOutputCheck(TProtectedFiles ProtectedFiles, TOutputRules OutputRules)
    : Protected(std::move(ProtectedFiles)), Rules(OutputRules)
{
}

void TOutputCheck::Check(const TNamedFile& Output, const std::string& Advice)
{
  const TLookedAt File = LookAt(Output.Path);
  // Protection is checked before --force is looked at, so --force never lets a protected file be
  // replaced.
  RefuseProtected(Output, File, Advice);
  std::error_code Error;
  // A link, even one that points nowhere, is there too: writing would follow it.
  if (!Rules.Replace && fs::exists(fs::symlink_status(Output.Path, Error)))
    throw TError("The " + Output.Role + " " + Quoted(Output.Path) + " exists already: use --force to replace it");
  // Only an output that passed the checks before this one is recorded, since a refusal throws
  // first.
  RefuseNamedTwice(Output, File, Advice);
  RefuseMissingFolder(Output);
}

TOutputCheck::TLookedAt TOutputCheck::LookAt(const std::string& Path)
{
  std::error_code Error;
  // A link's write goes to its target, whose folder may differ from the link's, so the whole path
  // is resolved and the folder cache is skipped.
  if (fs::is_symlink(Path, Error))
    return {FileIdentityOf(Path), WrittenPathOf(Path)};
  // Outputs sharing a folder resolve it once: "out/a.nes" and "out/b.nes" both use the "out"
  // entry; "a.nes" has an empty folder, kept under "" and resolved as ".".
  const std::string Folder = FolderOf(Path).string();
  auto [Resolved, New] = ResolvedFolders.try_emplace(Folder);
  if (New)
    Resolved->second = WrittenPathOf(Folder.empty() ? "." : Folder);
  return {FileIdentityOf(Path), (fs::path(Resolved->second) / fs::path(Path).filename()).string()};
}

void TOutputCheck::RefuseProtected(const TNamedFile& Output, const TLookedAt& File, const std::string& Advice) const
{
  const std::optional<std::string> Role = Protected.RoleOf(File.Identity, File.WrittenPath);
  if (!Role)
    return;
  // Only -o over the ROM itself gets advice pointing to --in-place; every other protected file
  // gets the caller's Advice.
  const bool OverTheROM = *Role == OwnSessionFileRole(TSessionFileKind::ROM) && Output.Role == "output file";
  throw TError("The " + Output.Role + " " + Quoted(Output.Path) + " is " + *Role + ": " +
               (OverTheROM ? "-o writes a new file; use --in-place to write over the ROM" : Advice));
}

void TOutputCheck::RefuseNamedTwice(const TNamedFile& Output, const TLookedAt& File, const std::string& Advice)
{
  const std::string& Written = File.WrittenPath;
  const std::optional<TFileIdentity>& Identity = File.Identity;
  std::optional<std::size_t> Earlier;
  // The written path is tried first; the device and inode pair then catches two names for one
  // file, such as hard links, and is only known for a file that exists.
  if (const auto Found = ByWrittenPath.find(Written); Found != ByWrittenPath.end())
    Earlier = Found->second;
  else if (const auto Same = Identity ? ByIdentity.find({Identity->Device, Identity->Inode}) : ByIdentity.end();
           Same != ByIdentity.end())
    Earlier = Same->second;
  if (Earlier)
    throw TError("The " + Output.Role + " " + Quoted(Output.Path) + " is also the " + Checked[*Earlier].Role + " " +
                 Quoted(Checked[*Earlier].Path) + ": " + Advice);
  // Checked.size() taken before the push_back is the index the output is about to get.
  ByWrittenPath.emplace(Written, Checked.size());
  if (Identity)
    ByIdentity.emplace(std::pair{Identity->Device, Identity->Inode}, Checked.size());
  Checked.push_back(Output);
}

void TOutputCheck::RefuseMissingFolder(const TNamedFile& Output)
{
  const fs::path Folder = FolderOf(Output.Path);
  std::error_code Error;
  if (Folder.empty() || fs::is_directory(Folder, Error))
    return;
  if (!Rules.MakeFolders)
    throw TError("The folder " + Quoted(Folder.string()) + " of the " + Output.Role + " " + Quoted(Output.Path) +
                 " does not exist: make it first, or use --mkdir");
  // Recorded, not made, so that no folder appears before every output has passed.
  MissingFolders.push_back(Folder.string());
}

void TOutputCheck::MakeFolders() const
{
  for (const std::string& Folder : MissingFolders) {
    std::error_code Error;
    // create_directories makes every missing parent too; the loop stops at the first folder that
    // cannot be made.
    fs::create_directories(Folder, Error);
    if (Error)
      throw TError("The folder " + Quoted(Folder) + " could not be made: " + SystemErrorText(Error.value()));
  }
}

TProtectedFiles ProtectedFilesOf(const std::string& ROMPath)
{
  TProtectedFiles Protected;
  const std::string Backup = WindowBackupPath(ROMPath);
  Protected.Add(ROMPath, OwnSessionFileRole(TSessionFileKind::ROM));
  Protected.Add(Backup, OwnSessionFileRole(TSessionFileKind::Backup));
  Protected.Add(JournalPathFor(Backup), OwnSessionFileRole(TSessionFileKind::Journal));
  // ROM, backup and journal are added before this, so they stay protected when the lock path
  // cannot be found.
  try {
    Protected.Add(SessionLockPathFor(Backup), OwnSessionFileRole(TSessionFileKind::Lock));
  } catch (const TError&) {
    // no lock folder: no lock file to protect
  }
  return Protected;
}

void CheckOutput(const TNamedFile& Output, const std::string& ROM, const std::vector<TNamedFile>& Inputs,
                 TOutputRules Rules, const std::string& Advice)
{
  TProtectedFiles Protected = ProtectedFilesOf(ROM);
  // Inputs join the protected set under their own roles, so a refusal names the input's role.
  for (const TNamedFile& Input : Inputs)
    Protected.Add(Input.Path, Input.Role);
  TOutputCheck Outputs(std::move(Protected), Rules);
  Outputs.Check(Output, Advice);
  Outputs.MakeFolders();
}

void AddOutputRuleFlags(CLI::App& Command, TOutputRules& Rules, const std::string& What)
{
  Command.add_flag("--force", Rules.Replace, "Replace " + What + " if it exists.");
  Command.add_flag("--mkdir", Rules.MakeFolders, "Make the folder of " + What + " when it is missing.");
}

void RequireOneDestination(const std::string& Command, bool NewFile, bool InPlace)
{
  if (!NewFile && !InPlace)
    throw TUsageError(Command + " writes a new file with -o OUT or the ROM itself with --in-place: give one of them");
}

std::string VariantPath(std::string_view Pattern, int Number)
{
  const std::string NumberText = std::to_string(Number);
  std::string Path;
  // Each find searches what is left of Pattern, since the used part is removed: "v{n}-{n}.nes"
  // with 3 gives "v3-3.nes"; a pattern without the mark skips the loop and comes back unchanged.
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
  // The error_code form is used so that a failed removal does not throw from the destructor.
  for (const std::string& Path : Made)
    fs::remove(Path, Error);
}

void TNewFiles::Writing(const std::string& Path)
{
  std::error_code Error;
  // symlink_status makes a dangling link count as present, so only a path with nothing there is
  // recorded and later removed.
  if (!fs::exists(fs::symlink_status(Path, Error)))
    Made.push_back(Path);
}

void TNewFiles::Keep()
{
  // With the list empty, the destructor removes nothing.
  Made.clear();
}
