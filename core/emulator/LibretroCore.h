#pragma once

#include "InputScript.h"
#include "Picture.h"

#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

// A libretro emulator core loaded into this process with dlopen, run headless: it is given a
// ROM image from memory, made to run frame by frame with the buttons of player 1, and gives
// back each frame as a 32-bit picture. Only tavrox-runner (and benchmarks measuring it) load a
// core: a corrupted ROM may crash or hang it, and a core keeps global state, so only one may
// be loaded in a process at a time.
class TLibretroCore {
public:
  // Loads the core at CorePath and initialises it. SystemFolder and SaveFolder are the folders
  // the core is told to use for its own files and for battery saves. A file that is not a
  // libretro core is refused (TError).
  TLibretroCore(const std::string& CorePath, const std::string& SystemFolder, const std::string& SaveFolder);
  TLibretroCore(const TLibretroCore&) = delete;
  TLibretroCore& operator=(const TLibretroCore&) = delete;
  ~TLibretroCore();

  const std::string& Name() const;
  const std::string& Version() const;

  // Powers the console on with ROM in it: the game loaded before is unloaded first, so that
  // nothing of it stays (retro_reset is only the console's reset button). Returns false when
  // the core refuses the ROM; Log() then tells why, in the core's words.
  bool PowerOn(std::span<const std::uint8_t> ROM);
  bool Loaded() const;
  void Unload();

  // Makes one frame with Buttons held.
  void RunFrame(TButtons Buttons);
  // The last frame made (the one before, when the core did not draw it anew).
  const TPicture& Frame() const;

  // When kept, the samples of the frames made since the last TakeAudio: interleaved left and
  // right, 16-bit, at SampleRate(). Otherwise they are dropped as they come.
  void KeepAudio(bool Keep);
  std::vector<std::int16_t> TakeAudio();
  double SampleRate() const;
  double FramesPerSecond() const;

  // The state of the running game, and putting one back (false when the core refuses it).
  std::vector<std::uint8_t> SaveState();
  bool RestoreState(std::span<const std::uint8_t> State);

  // What the core logged since the game was loaded, line by line.
  const std::vector<std::string>& Log() const;

  struct TState;

private:
  std::unique_ptr<TState> State;
};
