#pragma once

#include "PlaySession.h"
#include "Recipe.h"
#include "Scene.h"

#include <cstdint>
#include <optional>
#include <vector>

// How a game was (re)started: the load's status, and whether it goes on from the marked scene.
struct TPlayStart {
  TRunStatus Status = TRunStatus::Completed;
  bool FromScene = false;
  // A scene is marked, but the core would not take its state with this image: the game runs
  // from power-on instead.
  bool SceneRefused = false;
};

// A ROM played as a person plays it: the image as it is now, the frames counted from
// power-on, and one marked scene to come back to. The scene is the state of the running game,
// tagged with the clean ROM it was played from; after every change of the image the game goes
// back to it with the new bytes, so that what the change did shows where the player was. A
// new clean ROM (another ROM opened) drops it: its state means nothing to another game.
class TPlayer {
public:
  explicit TPlayer(TRunnerSettings Settings);

  // Plays Image, a variant of the clean ROM Clean: from the scene when one of Clean is marked,
  // else from power-on.
  TPlayStart Play(std::vector<std::uint8_t> Image, const TROMIdentity& Clean);
  // The image played last, from power-on.
  TPlayStart PowerOn();
  // The image played last, from the scene: loaded again first when its game has ended.
  TPlayStart BackToScene();
  // Marks the game as it is now as the scene; false when no game runs.
  bool MarkScene();
  const std::optional<TScene>& Scene() const { return Marked; }

  TPlayFrame Frame(TButtons Buttons);
  // The frames made since power-on (the scene's frame after a return to it).
  std::int32_t FrameNumber() const { return Frames; }
  // Whether a game runs: loaded, and not refused, crashed, hung or stopped since.
  bool Running() const { return Loaded && Session.Status() == TRunStatus::Completed; }

  // From any thread: see TPlaySession::Stop.
  void Stop() { Session.Stop(); }

  TRunStatus Status() const { return Session.Status(); }
  const std::string& Log() const { return Session.Log(); }
  double FramesPerSecond() const { return Session.FramesPerSecond(); }
  double SampleRate() const { return Session.SampleRate(); }
  pid_t WorkerId() const { return Session.WorkerId(); }

private:
  TPlaySession Session;
  std::vector<std::uint8_t> Image;
  TROMIdentity Clean;
  std::optional<TScene> Marked;
  std::int32_t Frames = 0;
  bool Loaded = false;

  TPlayStart Load();
  TPlayStart FromScene();
};
