/*
 * Reads the press script one character at a time into TButtonPress records, and answers which
 * buttons are held while a frame is made. TScriptReader keeps Place, the index of the next unread
 * character, and Refuse reports it counted from 1. ButtonNamed turns a name into a bit taken from
 * the libretro joypad id.
 */
#include "InputScript.h"

#include "Errors.h"

#include <array>
#include <charconv>

namespace {

struct TButtonName {
  std::string_view Name;
  unsigned Id; // RETRO_DEVICE_ID_JOYPAD_*
};

// The NES joypad's buttons, in the order the refusal lists them.
constexpr std::array<TButtonName, 8> ButtonNames = {{{"a", 8},
                                                     {"b", 0},
                                                     {"select", 2},
                                                     {"start", 3},
                                                     {"up", 4},
                                                     {"down", 5},
                                                     {"left", 6},
                                                     {"right", 7}}};

// Reads the script left to right, knowing the place of each character for the refusals.
class TScriptReader {
public:
  explicit TScriptReader(std::string_view ScriptText) : Text(ScriptText) {}

  TInputScript Read()
  {
    std::vector<TButtonPress> Presses;
    // A text holding only "," is not empty, so it fails in ReadPress as a button with no name.
    if (Text.empty())
      return {};
    for (;;) {
      Presses.push_back(ReadPress());
      if (Place == Text.size())
        return TInputScript(std::move(Presses));
      // After a press, only the end of the text or a comma may follow. "start@1 " is refused at
      // the space, and a trailing comma fails on the empty name that follows it.
      if (Text[Place] != ',')
        Refuse("expected \",\" between two presses, found \"" + std::string(1, Text[Place]) + "\"");
      ++Place;
    }
  }

private:
  std::string_view Text;
  std::size_t Place = 0;

  [[noreturn]] void Refuse(const std::string& What) const
  {
    throw TError("Input script, character " + std::to_string(Place + 1) + ": " + What);
  }

  TButtonPress ReadPress()
  {
    TButtonPress Press;
    const std::size_t NameStart = Place;
    // The name runs to '@', ',' or the end of the text, so "start+5" is read as one name, which
    // names no button.
    while (Place < Text.size() && Text[Place] != '@' && Text[Place] != ',')
      ++Place;
    const std::string_view Name = Text.substr(NameStart, Place - NameStart);
    Press.Button = ButtonNamed(Name);
    if (Press.Button == 0) {
      // Place goes back to the start of the name, so the message points at its first character.
      Place = NameStart;
      Refuse("\"" + std::string(Name) + "\" is not a button (a, b, select, start, up, down, left, right)");
    }
    if (Place == Text.size() || Text[Place] != '@')
      Refuse("expected \"@\" and a frame after the button \"" + std::string(Name) + "\"");
    ++Place;
    Press.First = ReadNumber("a frame number from 1");
    if (Place < Text.size() && Text[Place] == '+') {
      ++Place;
      Press.Count = ReadNumber("a number of frames from 1 after \"+\"");
    }
    return Press;
  }

  std::int32_t ReadNumber(const std::string& Expected)
  {
    std::int32_t Number = 0;
    const char* const Start = Text.data() + Place;
    // A leading '-' parses but falls below 1. Place moves past the digits only on success, so
    // "a@12+3" reads First 12, sees '+', then reads Count 3.
    const auto [End, Error] = std::from_chars(Start, Text.data() + Text.size(), Number);
    if (Error != std::errc() || Number < 1 || Number > MaxScriptFrame)
      Refuse("expected " + Expected + " to " + std::to_string(MaxScriptFrame));
    Place += static_cast<std::size_t>(End - Start);
    return Number;
  }
};

} // namespace

TButtons ButtonNamed(std::string_view Name)
{
  for (const TButtonName& Button : ButtonNames)
    if (Button.Name == Name)
      return static_cast<TButtons>(1u << Button.Id);
  return 0;
}

TButtons TInputScript::ButtonsAt(std::int32_t Frame) const
{
  TButtons Held = 0;
  for (const TButtonPress& Press : PressList)
    if (Frame >= Press.First && Frame - Press.First < Press.Count)
      Held |= Press.Button;
  return Held;
}

TInputScript ParseInputScript(std::string_view Text)
{
  return TScriptReader(Text).Read();
}
