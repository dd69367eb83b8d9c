/*
 * Keeps a crash journal on disk in step with a session's history, and reads one back. Start writes
 * the whole journal through WriteWhole, which leaves the file open for appending. Record then
 * appends each change's lines and flushes them, and it falls back to WriteWhole when the journal
 * is out of step or would grow too long. A failed write clears InStep and leaves one message for
 * TakeFailure. Remove and Stop both close the file and clear Path, which is what IsKept reads.
 */
#include "journal/SessionJournal.h"

#include "Errors.h"
#include "FileNames.h"
#include "FileReplacement.h"
#include "WholeFile.h"

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

std::string JournalPathFor(const std::string& BackupPath)
{
  return PathWithSuffix(BackupPath, ".tavrox");
}

std::optional<TJournal> ReadJournalFile(const std::string& Path)
{
  struct stat Info {};
  if (::lstat(Path.c_str(), &Info) != 0 || !S_ISREG(Info.st_mode))
    return std::nullopt; // a link in its place is no journal of Tavrox's
  // Any TError from reading or parsing, including a file larger than MaxRecipeFileSize, counts as
  // no readable journal.
  try {
    const std::vector<std::uint8_t> Bytes = ReadWholeFile(Path, MaxRecipeFileSize);
    return ParseJournal({reinterpret_cast<const char*>(Bytes.data()), Bytes.size()});
  } catch (const TError&) {
    return std::nullopt;
  }
}

void TSessionJournal::Start(const std::string& JournalPath, const std::string& ROM,
                            const TCorruptionHistory& History) noexcept
{
  Stop();
  Path = JournalPath;
  ROMPath = ROM;
  WriteWhole(History);
}

void TSessionJournal::Record(std::span<const TJournalOperation> Operations, const TCorruptionHistory& History) noexcept
{
  if (!IsKept())
    return;
  try {
    const std::string Lines = JournalLinesText(Operations);
    // Appending needs the file to hold every earlier line (InStep) and to stay within
    // MaxRecipeFileSize; otherwise the history is written whole.
    if (InStep && Size + std::ssize(Lines) <= MaxRecipeFileSize) {
      Append(Lines);
      return;
    }
  } catch (const std::exception&) {
    // no memory for the lines: written whole below, or told
  }
  WriteWhole(History);
}

void TSessionJournal::Append(const std::string& Lines) noexcept
{
  std::span<const std::uint8_t> Rest{reinterpret_cast<const std::uint8_t*>(Lines.data()), Lines.size()};
  int Error = File.WriteAll(Rest);
  if (Error == 0 && ::fdatasync(File.Get()) != 0)
    Error = errno;
  if (Error == 0) {
    Size += std::ssize(Lines);
    return;
  }
  // Only whole lines stay, and the next change writes the journal whole again.
  (void)!::ftruncate(File.Get(), static_cast<off_t>(Size));
  InStep = false;
  Failed(SystemErrorText(Error));
}

void TSessionJournal::WriteWhole(const TCorruptionHistory& History) noexcept
{
  File.Close();
  InStep = false;
  try {
    const std::string Text = JournalTextOf(History, ROMPath);
    if (std::ssize(Text) > MaxRecipeFileSize) {
      Failed("the history is longer than a journal may be (64 MiB)");
      return;
    }
    WriteWholeFile(Path, Text, TReplacedFile::OwnFile);
    // The whole text is written first, then the file is opened again for appending; O_NOFOLLOW
    // keeps a link put at Path from being opened.
    File = TFileDescriptor(::open(Path.c_str(), O_WRONLY | O_APPEND | O_NOFOLLOW | O_CLOEXEC));
    if (!File)
      throw TFileOpenError(Path, errno);
    Size = std::ssize(Text);
    InStep = true;
    // A success lets the next failure be told again.
    FailureTold = false;
  } catch (const TFileError& Error) {
    Failed(Error.Reason());
  } catch (const std::exception& Error) {
    Failed(Error.what());
  }
}

void TSessionJournal::Failed(const std::string& Reason) noexcept
{
  // Only the first failure after a success is reported, and its message waits for TakeFailure.
  if (FailureTold)
    return;
  FailureTold = true;
  try {
    Failure = "The crash journal " + Path + " could not be written: " + Reason +
              ". Until it can be, a crash would lose the changes made since";
  } catch (const std::exception&) {
  }
}

std::optional<std::string> TSessionJournal::TakeFailure()
{
  return std::exchange(Failure, std::nullopt);
}

void TSessionJournal::Remove() noexcept
{
  // Path is copied first because Stop clears it.
  const std::string Removed = Path;
  Stop();
  struct stat Info {};
  // Only a regular file is deleted, never a link put in its place.
  if (!Removed.empty() && ::lstat(Removed.c_str(), &Info) == 0 && S_ISREG(Info.st_mode))
    ::unlink(Removed.c_str());
}

void TSessionJournal::Stop() noexcept
{
  File.Close();
  Path.clear();
  InStep = false;
}
