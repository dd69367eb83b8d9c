#pragma once

#include "RunnerMessage.h"

#include <optional>
#include <span>

// The worker's side of its socket (RunnerProtocol.h): standard input and output, kept for the
// protocol alone.
class TRunnerChannel {
public:
  // Takes standard output for the messages and points descriptor 1 at standard error (which
  // the programs point nowhere), so that whatever a core prints can never be taken for a
  // message.
  TRunnerChannel();

  // The next message, or none when the program closed its end (or sent what cannot be one).
  std::optional<TMessage> Read();
  // Whether a message is waiting, without waiting for one.
  bool HasMessage() const;
  void Send(std::span<const std::uint8_t> Framed);

private:
  int In;
  int Out;
};
