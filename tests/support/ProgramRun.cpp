/*
 * Starts a program as its own process with posix_spawn, collects what it writes to standard output
 * and standard error through two pipes, and waits for it to end. RunProgram sets up the spawn
 * attributes, file actions and pipes, hands the read ends to ReadToEnd, and only after both pipes
 * reach their end reaps the child with waitpid and turns its wait status into Status and Signal.
 * When a TDiskRoom is given, a TFileSizeLimit of Room->Bytes is held while the child is spawned.
 */
#include "ProgramRun.h"

#include "TestFiles.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <csignal>
#include <stdexcept>

// The child is given this process's own environment through it.
extern char** environ;

namespace fs = std::filesystem;

namespace {

// Reads both pipes to their ends together, so that neither can fill up and stall the tool.
void ReadToEnd(int OutFile, int ErrFile, TRun& Run)
{
  std::array<pollfd, 2> Pipes = {pollfd{OutFile, POLLIN, 0}, pollfd{ErrFile, POLLIN, 0}};
  std::array<std::string*, 2> Texts = {&Run.Out, &Run.Err};
  int Open = 2;
  char Buffer[65536];
  // A timeout of -1 blocks until a pipe has data or is hung up; the loop stops once both are
  // closed, or if poll fails.
  while (Open > 0 && ::poll(Pipes.data(), Pipes.size(), -1) > 0)
    for (std::size_t Index = 0; Index < Pipes.size(); ++Index) {
      // Closed entries carry fd -1, which poll ignores and this skips, and an entry with nothing
      // new has revents 0.
      if (Pipes[Index].fd < 0 || Pipes[Index].revents == 0)
        continue;
      // A read of 0 is end of file and a negative one an error; both close that pipe.
      const ssize_t Read = ::read(Pipes[Index].fd, Buffer, sizeof Buffer);
      if (Read > 0) {
        Texts[Index]->append(Buffer, static_cast<std::size_t>(Read));
      } else {
        ::close(Pipes[Index].fd);
        Pipes[Index].fd = -1;
        --Open;
      }
    }
}

} // namespace

TRun RunProgram(const std::string& Program, const std::vector<std::string>& Arguments, const fs::path& Folder,
                const char* StandardOutput, std::optional<TDiskRoom> Room)
{
  // The limit is inherited, and so is SIGXFSZ ignored, unless the program is to end by it.
  std::optional<TFileSizeLimit> Limit;
  if (Room)
    Limit.emplace(Room->Bytes);
  posix_spawnattr_t Attributes;
  posix_spawnattr_init(&Attributes);
  sigset_t SizeSignal;
  sigemptyset(&SizeSignal);
  if (Room && Room->Ends) {
    sigaddset(&SizeSignal, SIGXFSZ);
    posix_spawnattr_setsigdefault(&Attributes, &SizeSignal);
    posix_spawnattr_setflags(&Attributes, POSIX_SPAWN_SETSIGDEF);
  }
  int Out[2], Err[2];
  // Close-on-exec keeps the parent's own pipe ends out of the child; the copies made on 1 and 2 by
  // the file actions are not close-on-exec.
  if (::pipe2(Out, O_CLOEXEC) != 0 || ::pipe2(Err, O_CLOEXEC) != 0)
    throw std::runtime_error("cannot make pipes");
  posix_spawn_file_actions_t Actions;
  posix_spawn_file_actions_init(&Actions);
  // File actions run in order, so this open comes before the chdir below and a relative
  // StandardOutput is taken from the parent's folder, not Folder; the Out pipe then has no writer
  // in the child and reads end of file at once.
  if (StandardOutput)
    posix_spawn_file_actions_addopen(&Actions, STDOUT_FILENO, StandardOutput, O_WRONLY, 0);
  else
    posix_spawn_file_actions_adddup2(&Actions, Out[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&Actions, Err[1], STDERR_FILENO);
  posix_spawn_file_actions_addchdir_np(&Actions, Folder.c_str());
  std::vector<char*> Argv = {const_cast<char*>(Program.c_str())};
  for (const std::string& Argument : Arguments)
    Argv.push_back(const_cast<char*>(Argument.c_str()));
  Argv.push_back(nullptr);
  pid_t Tool = 0;
  // posix_spawn returns an error number itself rather than setting errno.
  const int SpawnError = posix_spawn(&Tool, Program.c_str(), &Actions, &Attributes, Argv.data(), environ);
  posix_spawn_file_actions_destroy(&Actions);
  posix_spawnattr_destroy(&Attributes);
  ::close(Out[1]);
  ::close(Err[1]);
  TRun Run;
  // The parent's write ends are already closed, so both pipes end even when the spawn failed, and
  // their read ends are closed before the throw below.
  ReadToEnd(Out[0], Err[0], Run);
  if (SpawnError != 0)
    throw std::runtime_error("cannot start " + Program);
  int Status = 0;
  ::waitpid(Tool, &Status, 0);
  // A signalled child gets Status -1 and its signal number in Signal; an exited one keeps Signal
  // 0.
  Run.Status = WIFEXITED(Status) ? WEXITSTATUS(Status) : -1;
  Run.Signal = WIFSIGNALED(Status) ? WTERMSIG(Status) : 0;
  return Run;
}
