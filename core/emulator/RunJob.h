#pragma once

#include "InputScript.h"
#include "Picture.h"
#include "RunnerMessage.h"

#include <cstdint>
#include <string>
#include <vector>

// Where a run starts: at power-on, or from a state taken at frame Frame (then the run makes
// frames Frame + 1 on, and the input script's frame numbers still count from power-on).
struct TRunStart {
  std::vector<std::uint8_t> State; // empty: power-on
  std::int32_t Frame = 0;
  friend bool operator==(const TRunStart&, const TRunStart&) = default;
};

// One run of the emulator: the ROM, how many frames to make with which buttons, and what the
// worker is to send back (TRunReplies bits).
struct TRunJob {
  std::vector<std::uint8_t> ROM;
  std::int32_t Frames = 600;
  TInputScript Script;
  TRunStart Start;
  std::uint8_t Replies = ReplyFrameHashes | ReplyLastPicture;
  friend bool operator==(const TRunJob&, const TRunJob&) = default;
};

// How a run went, as the program sees it.
enum class TRunStatus : std::uint8_t {
  Completed,
  Refused,   // the core would not load the ROM, or the state to start from
  Crashed,   // the worker ended
  Hung,      // the worker made no frame within the time limit and was ended
  Abandoned, // the program stopped waiting for it (TRunner::Abandon)
};

struct TRunResult {
  TRunStatus Status = TRunStatus::Completed;
  std::string Log; // the core's log when it refused
  std::vector<TFrameHash> Hashes; // one per frame made, when asked
  TPicture Last;                  // the last frame, when asked
  std::vector<std::uint8_t> State; // the state after the last frame, when asked

  bool HasPicture() const { return Status == TRunStatus::Completed; }
};

// The Run request and the RunDone answer as messages, and read back.
std::vector<std::uint8_t> RunRequest(const TRunJob& Job);
TRunJob ReadRunRequest(const TMessage& Message);
std::vector<std::uint8_t> RunDoneMessage(TRunEnd End, const std::string& Log, const std::vector<TFrameHash>& Hashes,
                                         const TPicture* Last, const std::vector<std::uint8_t>& State);
// The answer as a result, and how the run ended.
TRunResult ReadRunDone(const TMessage& Message, TRunEnd& End);
