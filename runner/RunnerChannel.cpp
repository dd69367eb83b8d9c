#include "RunnerChannel.h"

#include "Errors.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace {

// Fills Bytes; false at the end of the input.
bool ReadAll(int Descriptor, std::span<std::uint8_t> Bytes)
{
  while (!Bytes.empty()) {
    const ssize_t Read = ::read(Descriptor, Bytes.data(), Bytes.size());
    if (Read < 0 && errno == EINTR)
      continue;
    if (Read <= 0)
      return false;
    Bytes = Bytes.subspan(static_cast<std::size_t>(Read));
  }
  return true;
}

} // namespace

TRunnerChannel::TRunnerChannel() : In(STDIN_FILENO), Out(::dup(STDOUT_FILENO))
{
  if (Out < 0 || ::dup2(STDERR_FILENO, STDOUT_FILENO) < 0)
    std::_Exit(EXIT_FAILURE);
}

std::optional<TMessage> TRunnerChannel::Read()
{
  std::uint8_t Header[MessageHeaderSize];
  if (!ReadAll(In, Header))
    return std::nullopt;
  TMessageHeader Parsed{};
  try {
    Parsed = ReadHeader(Header);
  } catch (const TError&) {
    return std::nullopt; // past a message too large to be one, nothing can be read any more
  }
  TMessage Message{Parsed.Kind, std::vector<std::uint8_t>(Parsed.Size)};
  if (!ReadAll(In, Message.Payload))
    return std::nullopt;
  return Message;
}

bool TRunnerChannel::HasMessage() const
{
  pollfd Wait{In, POLLIN, 0};
  return ::poll(&Wait, 1, 0) > 0;
}

void TRunnerChannel::Send(std::span<const std::uint8_t> Framed)
{
  while (!Framed.empty()) {
    const ssize_t Written = ::write(Out, Framed.data(), Framed.size());
    if (Written < 0 && errno == EINTR)
      continue;
    if (Written <= 0)
      std::_Exit(EXIT_FAILURE); // the program is gone: there is no one to work for
    Framed = Framed.subspan(static_cast<std::size_t>(Written));
  }
}
