#pragma once

#include "InputScript.h"
#include "Picture.h"
#include "RunJob.h"
#include "Runner.h"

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
// ends the worker only; the next Load or PowerOn starts a new one.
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

  TRunStatus Status() const { return LastStatus; }
  const std::string& Log() const { return CoreLog; }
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
  TRunStatus LastStatus = TRunStatus::Completed;
  std::string CoreLog;
  TRates Rate;

  // Sends Request and waits for the answer of kind Expected; false (and the worker gone, the
  // status Crashed or Hung) when none came.
  bool Ask(std::span<const std::uint8_t> Request, TMessageKind Expected, TMessage& Answer);
  TRunStatus Loaded(const TMessage& Answer);
};
