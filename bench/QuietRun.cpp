/*
 * Spawns a program with its standard output sent to /dev/null, waits for it, and reports whether
 * it exited normally with status 0.
 */
#include "QuietRun.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

bool RunQuietly(const std::vector<std::string>& Arguments)
{
  posix_spawn_file_actions_t Actions;
  posix_spawn_file_actions_init(&Actions);
  posix_spawn_file_actions_addopen(&Actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  std::vector<char*> Argv;
  for (const std::string& Argument : Arguments)
    Argv.push_back(const_cast<char*>(Argument.c_str()));
  Argv.push_back(nullptr);
  pid_t Program = 0;
  // posix_spawnp looks Argv[0] up on the PATH unless it contains a slash.
  const int Error = posix_spawnp(&Program, Argv[0], &Actions, nullptr, Argv.data(), environ);
  posix_spawn_file_actions_destroy(&Actions);
  int Status = 0;
  // waitpid runs only after a successful spawn.
  return Error == 0 && ::waitpid(Program, &Status, 0) == Program && WIFEXITED(Status) && WEXITSTATUS(Status) == 0;
}
