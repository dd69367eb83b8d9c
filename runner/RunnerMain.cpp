// tavrox-runner: the worker that runs a libretro emulator core for the window and tavrox-cli,
// so that a ROM that crashes or hangs the core ends only this process. It speaks the protocol
// of RunnerProtocol.h on standard input and output; its one argument is a folder of its own,
// where the core's system and save folders go.

#include "Errors.h"
#include "RunnerChannel.h"
#include "RunnerRequests.h"

#include <cstdlib>
#include <filesystem>

int main(int argc, char** argv)
{
  TRunnerChannel Channel;
  if (argc != 2)
    return EXIT_FAILURE;
  const std::filesystem::path Folder = argv[1];
  std::error_code Error;
  std::filesystem::create_directories(Folder / "system", Error);
  std::filesystem::create_directories(Folder / "save", Error);
  TRunnerRequests Requests(Channel, (Folder / "system").string(), (Folder / "save").string());
  while (const std::optional<TMessage> Message = Channel.Read()) {
    try {
      Requests.Answer(*Message);
    } catch (const TError& Failure) {
      Channel.Send(TMessageWriter(TMessageKind::Failure).Text(Failure.what()).Framed());
    }
  }
  // A core holds global state it may not tear down cleanly; the program is gone, and ending at
  // once is all that is left to do.
  std::_Exit(EXIT_SUCCESS);
}
