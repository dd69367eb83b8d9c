/*
 * Starts the runner program as a child process, with one end of a Unix socket pair as its stdin
 * and stdout and a fresh temporary folder as its argument; later it kills and reaps the child and
 * removes the folder. Send writes a framed message whole. Receive gathers socket bytes in Pending
 * until a header and its whole payload are there, so bytes of a following message stay for the
 * next call. Each wait uses poll against a deadline and an optional wake-up descriptor. End does
 * nothing once Process is -1, so a destructor that runs after an explicit End does no more.
 */
#include "WorkerProcess.h"

#include "Errors.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

extern char** environ;

namespace {

std::string NewFolder()
{
  // mkdtemp replaces the XXXXXX in place with a unique suffix and creates the folder.
  std::string Template = (std::filesystem::temp_directory_path() / "tavrox-runner-XXXXXX").string();
  if (!::mkdtemp(Template.data()))
    throw TError("Cannot start the emulator worker. " + SystemErrorText(errno));
  return Template;
}

} // namespace

TWorkerProcess::TWorkerProcess(const std::string& RunnerPath) : Folder(NewFolder())
{
  int Ends[2];
  // With SOCK_CLOEXEC, neither end leaks into other children; the worker still gets its end
  // because the copies dup2 makes on 0 and 1 do not carry close-on-exec.
  int Error = ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, Ends) == 0 ? 0 : errno;
  if (Error == 0) {
    Socket = TFileDescriptor(Ends[0]);
    // WorkerEnd closes when this block ends, after the spawn has copied it, so the parent keeps
    // only its own end and sees end of file once the worker exits.
    const TFileDescriptor WorkerEnd(Ends[1]);
    posix_spawn_file_actions_t Actions;
    posix_spawn_file_actions_init(&Actions);
    posix_spawn_file_actions_adddup2(&Actions, WorkerEnd.Get(), STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&Actions, WorkerEnd.Get(), STDOUT_FILENO);
    // What a core prints goes nowhere: its log comes in messages, and a terminal or a
    // script's log gets the program's own words only.
    posix_spawn_file_actions_addopen(&Actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    // A process group of its own: Ctrl+C on a terminal goes to the program, which stops
    // between two runs, and not to the worker, whose run would be taken for a crash.
    posix_spawnattr_t Attributes;
    posix_spawnattr_init(&Attributes);
    posix_spawnattr_setflags(&Attributes, POSIX_SPAWN_SETPGROUP);
    // With POSIX_SPAWN_SETPGROUP, a group id of 0 puts the child in a new group whose id is its
    // own pid.
    posix_spawnattr_setpgroup(&Attributes, 0);
    char* const Arguments[] = {const_cast<char*>(RunnerPath.c_str()), Folder.data(), nullptr};
    // posix_spawn returns its error code rather than setting errno, so both failures reach the
    // check below through Error.
    Error = ::posix_spawn(&Process, RunnerPath.c_str(), &Actions, &Attributes, Arguments, environ);
    posix_spawnattr_destroy(&Attributes);
    posix_spawn_file_actions_destroy(&Actions);
  }
  if (Error == 0)
    return;
  Process = -1;
  std::error_code Ignored;
  // A constructor that throws gets no destructor call, so the folder made above must be removed
  // here.
  std::filesystem::remove_all(Folder, Ignored);
  throw TError("Cannot start the emulator worker \"" + RunnerPath + "\". " + SystemErrorText(Error));
}

TWorkerProcess::~TWorkerProcess()
{
  End();
}

void TWorkerProcess::End()
{
  if (Process <= 0)
    return;
  Socket.Close();
  ::kill(Process, SIGKILL);
  // waitpid is retried on EINTR until the killed child is reaped, so it does not stay as a zombie.
  while (::waitpid(Process, nullptr, 0) < 0 && errno == EINTR) {
  }
  Process = -1;
  std::error_code Ignored;
  std::filesystem::remove_all(Folder, Ignored);
}

bool TWorkerProcess::Send(std::span<const std::uint8_t> Framed)
{
  while (!Framed.empty()) {
    // MSG_NOSIGNAL turns a write to a closed worker into an error return instead of a SIGPIPE that
    // would end the program; a partial send continues with the bytes left.
    const ssize_t Sent = ::send(Socket.Get(), Framed.data(), Framed.size(), MSG_NOSIGNAL);
    if (Sent < 0 && errno == EINTR)
      continue;
    if (Sent <= 0)
      return false;
    Framed = Framed.subspan(static_cast<std::size_t>(Sent));
  }
  return true;
}

TWorkerProcess::TWait TWorkerProcess::Receive(TMessage& Message, std::chrono::milliseconds Limit, int WakeDescriptor)
{
  using TClock = std::chrono::steady_clock;
  const TClock::time_point Deadline = TClock::now() + Limit;
  std::uint8_t Buffer[65536];
  for (;;) {
    // A whole message already in Pending from an earlier recv is handed out before any wait, even
    // with a limit of zero.
    if (Pending.size() >= MessageHeaderSize) {
      const TMessageHeader Header = ReadHeader(std::span(Pending).first<MessageHeaderSize>());
      if (Pending.size() >= MessageHeaderSize + Header.Size) {
        Message.Kind = Header.Kind;
        Message.Payload.assign(Pending.begin() + MessageHeaderSize, Pending.begin() + MessageHeaderSize + Header.Size);
        Pending.erase(Pending.begin(), Pending.begin() + MessageHeaderSize + Header.Size);
        return TWait::Received;
      }
    }
    // The wait left is recomputed on each pass: a 500 ms limit with 200 ms already spent in poll
    // gives a 300 ms poll.
    const auto Left = std::chrono::duration_cast<std::chrono::milliseconds>(Deadline - TClock::now());
    if (Left.count() <= 0)
      return TWait::TimedOut;
    pollfd Waits[2] = {{Socket.Get(), POLLIN, 0}, {WakeDescriptor, POLLIN, 0}};
    const int Ready = ::poll(Waits, WakeDescriptor >= 0 ? 2 : 1, static_cast<int>(Left.count()));
    if (Ready < 0 && errno == EINTR)
      continue;
    if (Ready < 0)
      return TWait::Gone;
    // The wake descriptor is checked before the socket, so a wake-up wins even when data arrived
    // at the same moment.
    if (WakeDescriptor >= 0 && (Waits[1].revents & POLLIN))
      return TWait::Woken;
    // A hang-up or error sets revents too, so it reaches recv, which then returns 0 or -1 and
    // gives Gone.
    if (Waits[0].revents == 0)
      continue;
    const ssize_t Read = ::recv(Socket.Get(), Buffer, sizeof Buffer, 0);
    if (Read < 0 && errno == EINTR)
      continue;
    if (Read <= 0)
      return TWait::Gone;
    // One recv may bring parts of several messages; the loop above splits them off one at a time.
    Pending.insert(Pending.end(), Buffer, Buffer + Read);
  }
}
