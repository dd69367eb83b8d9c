// Any bytes are either refused as a scene file, with the message naming the file, or read as
// a scene that gives back exactly those bytes; any text is either refused as an input script
// with the place of its mistake, or read as presses that hold only named buttons.

#include "Errors.h"
#include "InputScript.h"
#include "Scene.h"

#include <cstdlib>
#include <span>
#include <string>
#include <string_view>

namespace {

void CheckScene(std::span<const std::uint8_t> Bytes)
{
  try {
    const TScene Scene = ParseScene(Bytes, "fuzz.scene");
    const std::vector<std::uint8_t> Written = SceneBytes(Scene);
    if (!std::equal(Written.begin(), Written.end(), Bytes.begin(), Bytes.end()))
      std::abort();
  } catch (const TError& Error) {
    const std::string_view Message = Error.what();
    if (Message.find("\"fuzz.scene\"") == std::string_view::npos)
      std::abort();
  }
}

void CheckScript(std::string_view Text)
{
  constexpr TButtons Named = 0x1FD; // B, Select, Start, the pad and A; never Y
  try {
    const TInputScript Script = ParseInputScript(Text);
    for (const TButtonPress& Press : Script.Presses())
      if ((Press.Button & ~Named) != 0 || Press.First < 1 || Press.Count < 1 || Press.First > MaxScriptFrame)
        std::abort();
  } catch (const TError& Error) {
    if (std::string_view(Error.what()).rfind("Input script, character ", 0) != 0)
      std::abort();
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size)
{
  CheckScene({Data, Size});
  CheckScript({reinterpret_cast<const char*>(Data), Size});
  return 0;
}
