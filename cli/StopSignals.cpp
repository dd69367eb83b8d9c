#include "StopSignals.h"

#include <csignal>
#include <cstdio>
#include <initializer_list>

namespace {

volatile std::sig_atomic_t StopSignal = 0;

extern "C" void AskToStop(int Signal)
{
  StopSignal = Signal;
}

} // namespace

void DeferStopSignals()
{
  struct sigaction Action {};
  Action.sa_handler = AskToStop;
  sigemptyset(&Action.sa_mask);
  // Writes go on as if nothing happened; the handler is used once, so a second signal ends
  // the tool by the default action.
  Action.sa_flags = SA_RESTART | SA_RESETHAND;
  for (const int Signal : {SIGINT, SIGTERM, SIGHUP})
    sigaction(Signal, &Action, nullptr);
}

bool StopAsked()
{
  return StopSignal != 0;
}

void StopIfAsked()
{
  if (!StopAsked())
    return;
  std::fflush(stdout);
  std::signal(StopSignal, SIG_DFL);
  std::raise(StopSignal);
}
