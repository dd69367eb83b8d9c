#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The joypad of player 1 as a script: which buttons are held while each frame is made.
// Written as presses "BUTTON@FRAME[+FRAMES]" separated by commas, frames counted from 1 after
// power-on: "start@120+5,right@180+420" holds Start while frames 120 to 124 are made, then
// Right for 420 frames from frame 180. A press without "+FRAMES" lasts one frame.

// The buttons held, one bit per libretro joypad button id (RETRO_DEVICE_ID_JOYPAD_*).
using TButtons = std::uint16_t;

// What every command presses when it is given no script: most games need Start to leave the
// title screen, and a second press gets past a menu that follows it.
inline constexpr std::string_view DefaultInputScript = "start@120+5,start@240+5";

// Frame numbers (and counts of frames) a script may name, and a run may last: over four hours
// of play.
inline constexpr std::int32_t MaxScriptFrame = 1'000'000;

struct TButtonPress {
  TButtons Button = 0;
  std::int32_t First = 1; // the first frame it is held for, from 1
  std::int32_t Count = 1;

  friend bool operator==(const TButtonPress&, const TButtonPress&) = default;
};

class TInputScript {
public:
  TInputScript() = default;
  explicit TInputScript(std::vector<TButtonPress> ScriptPresses) : PressList(std::move(ScriptPresses)) {}

  // The buttons held while frame Frame (from 1) is made.
  TButtons ButtonsAt(std::int32_t Frame) const;
  const std::vector<TButtonPress>& Presses() const { return PressList; }
  friend bool operator==(const TInputScript&, const TInputScript&) = default;

private:
  std::vector<TButtonPress> PressList;
};

// Reads a script; an empty text presses nothing. Anything else is refused (TError) with the
// place of the mistake: Input script, character 7: expected "@" after the button "start".
TInputScript ParseInputScript(std::string_view Text);

// The button of a name ("a", "start", ...), or 0 when Name names none.
TButtons ButtonNamed(std::string_view Name);
