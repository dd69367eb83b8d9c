#pragma once

#include "LibretroCore.h"
#include "RunJob.h"
#include "RunnerChannel.h"

#include <memory>
#include <string>
#include <vector>

// What the worker does for each request of the protocol (RunnerProtocol.h).
class TRunnerRequests {
public:
  TRunnerRequests(TRunnerChannel& Channel, std::string SystemFolder, std::string SaveFolder);

  // Answers one request; a request that cannot be followed raises TError, sent as Failure.
  void Answer(const TMessage& Message);

private:
  TRunnerChannel& Channel;
  std::string SystemFolder;
  std::string SaveFolder;
  std::unique_ptr<TLibretroCore> Core;
  std::vector<std::uint8_t> PlayROM; // the game of the play session, for its power-ons

  TLibretroCore& LoadedCore() const;
  void OpenCore(const TMessage& Message);
  void Run(const TMessage& Message);
  // Makes the job's frames; false when a Cancel came first.
  bool MakeFrames(const TRunJob& Job, std::vector<TFrameHash>& Hashes);
  void PlayPowerOn();
  void PlayFrame(const TMessage& Message);
  void PlayRestore(const TMessage& Message);
  std::string LogText() const;
};
