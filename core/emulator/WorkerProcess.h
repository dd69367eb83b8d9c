#pragma once

#include "FileDescriptor.h"
#include "RunnerMessage.h"

#include <chrono>
#include <cstdint>
#include <span>
#include <string>
#include <sys/types.h>

// A running tavrox-runner and the socket to it: messages sent and received, waits bounded in
// time and cut short by a wake-up descriptor, and the process ended by its id.
class TWorkerProcess {
public:
  // Starts the worker program at RunnerPath (TError when it cannot be started), with a new
  // folder of its own (see Folder).
  explicit TWorkerProcess(const std::string& RunnerPath);
  TWorkerProcess(const TWorkerProcess&) = delete;
  TWorkerProcess& operator=(const TWorkerProcess&) = delete;
  // Ends the worker (see End).
  ~TWorkerProcess();

  // Sends one framed message; false when the worker is gone.
  bool Send(std::span<const std::uint8_t> Framed);

  enum class TWait {
    Received,
    Gone,     // the worker ended, or its socket did
    TimedOut, // nothing came within the limit
    Woken,    // WakeDescriptor became readable first
  };
  // Waits for one whole message for at most Limit; WakeDescriptor (-1: none) ends the wait early.
  TWait Receive(TMessage& Message, std::chrono::milliseconds Limit, int WakeDescriptor = -1);

  // Ends the worker at once by its process id (it holds nothing worth keeping), reaps it and
  // removes its folder.
  void End();
  pid_t Id() const { return Process; }

private:
  // The worker's own folder under the system's temporary folder, given to it as its argument:
  // the core's system and save folders lie in it, so that a battery save never touches a
  // player's own files. It is removed with the worker, also when the worker was killed.
  std::string Folder;
  pid_t Process = -1;
  TFileDescriptor Socket;
  std::vector<std::uint8_t> Pending; // bytes of a message not yet whole
};
