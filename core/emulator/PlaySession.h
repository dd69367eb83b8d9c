#pragma once

#include "FileDescriptor.h"
#include "InputScript.h"
#include "Picture.h"
#include "RunJob.h"
#include "Runner.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

// One frame of play: its picture and the sound made with it.
struct TPlayFrame {
  TRunStatus Status = TRunStatus::Completed; // Crashed or Hung: no picture, the session is over
  TPicture Picture;
  std::vector<std::int16_t> Samples; // interleaved left and right, at SampleRate()
};

// A game played frame by frame in a worker process (see TRunner), with the buttons held now
// and its sound kept: a player calls Frame 60 times a second. A core that crashes or hangs
// ends the worker only; the next Load or PowerOn starts a new one, as does a load once the
// worker has loaded Settings.LoadsPerWorker games (cores leak with every game they load).
class TPlaySession {
public:
  explicit TPlaySession(TRunnerSettings Settings);
  TPlaySession(const TPlaySession&) = delete;
  TPlaySession& operator=(const TPlaySession&) = delete;
  ~TPlaySession();

  // Powers the console on with ROM in it (kept for later power-ons). Refused: the core would
  // not load it (Log() says why). A core that is no libretro core raises TError.
  TRunStatus Load(std::vector<std::uint8_t> ROM);
  TRunStatus PowerOn();
  TPlayFrame Frame(TButtons Buttons);
  // The state of the game now (empty when the worker crashed or hung; Status() says which).
  std::vector<std::uint8_t> SaveState();
  // Puts a state back: Refused when the core would not take it.
  TRunStatus RestoreState(std::span<const std::uint8_t> State);

  // Ends play for good, from any thread, also while a request waits for the worker: the worker
  // is ended, and every request from then on returns Abandoned.
  void Stop();

  TRunStatus Status() const { return LastStatus; }
  const std::string& Log() const { return CoreLog; }
  // The core's name and version, as it gives them once a worker has opened it.
  const std::string& CoreName() const { return Name; }
  const std::string& CoreVersion() const { return Version; }
  // The worker's process id, or -1 when none runs now.
  pid_t WorkerId() const;
  double FramesPerSecond() const { return Rate.Frames; }
  double SampleRate() const { return Rate.Samples; }

private:
  struct TRates {
    double Frames = 60;
    double Samples = 0;
  };

  TRunnerSettings Settings;
  std::unique_ptr<TWorkerProcess> Worker;
  std::vector<std::uint8_t> Game;
  int Loads = 0; // games the worker has loaded
  TRunStatus LastStatus = TRunStatus::Completed;
  std::string CoreLog;
  std::string Name;
  std::string Version;
  TRates Rate;
  std::atomic<bool> Stopped = false;
  TFileDescriptor Wake; // an eventfd written by Stop

  bool StartWorker();
  // Sends Request and waits for the answer of kind Expected; false (and the worker gone, the
  // status Crashed, Hung or Abandoned) when none came.
  bool Ask(std::span<const std::uint8_t> Request, TMessageKind Expected, TMessage& Answer);
  TRunStatus Loaded(const TMessage& Answer);
};
