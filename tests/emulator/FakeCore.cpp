// A libretro core made for the tests: what it does is written in the ROM it is given, so that
// every outcome (a refusal, a crash, a hang, a blank or frozen picture, the three pixel
// formats, repeated frames) can be made on purpose and fast.
//
// A fake ROM starts with "FAKE"; byte 4 says what happens: 'R' refused, 'C' crash in the
// third retro_run, 'H' retro_run never returns, 'B' blank (one colour), 'F' frozen after frame
// 30, anything else a dot moving along a line. Bytes 5 to 7 are the background's red, green
// and blue; byte 8 the pixel format ('5' RGB565, '1' 0RGB1555, else XRGB8888); byte 9 'D'
// gives a NULL frame (the last one again) every other frame. No other byte shows. A held
// button moves the dot's line down by 16 rows per button.

#include <libretro.h>

#include <csignal>
#include <cstdint>
#include <cstring>
#include <unistd.h>
#include <vector>

namespace {

constexpr unsigned Width = 256, Height = 240;
// Rows are padded, so that a host copying by width instead of pitch shows it.
constexpr unsigned PitchPixels = Width + 16;

retro_environment_t Environment;
retro_video_refresh_t VideoRefresh;
retro_input_state_t InputState;
retro_input_poll_t InputPoll;
retro_audio_sample_batch_t AudioBatch;
retro_log_printf_t Log;

std::vector<std::uint8_t> ROM;
struct TGameState {
  std::uint32_t Frame;
  std::uint32_t Line;
} Game;

std::vector<std::uint32_t> Pixels32(PitchPixels * Height);
std::vector<std::uint16_t> Pixels16(PitchPixels * Height);

char Behaviour() { return static_cast<char>(ROM[4]); }

std::uint16_t To565(std::uint32_t Colour)
{
  return static_cast<std::uint16_t>((Colour >> 19 & 0x1F) << 11 | (Colour >> 10 & 0x3F) << 5 | (Colour >> 3 & 0x1F));
}

std::uint16_t To1555(std::uint32_t Colour)
{
  return static_cast<std::uint16_t>((Colour >> 19 & 0x1F) << 10 | (Colour >> 11 & 0x1F) << 5 | (Colour >> 3 & 0x1F));
}

void Draw()
{
  const std::uint32_t Background = std::uint32_t{ROM[5]} << 16 | std::uint32_t{ROM[6]} << 8 | ROM[7];
  const std::uint32_t Moved = Behaviour() == 'F' && Game.Frame > 30 ? 30 : Game.Frame;
  for (unsigned Y = 0; Y < Height; ++Y)
    for (unsigned X = 0; X < Width; ++X) {
      const bool Dot = Behaviour() != 'B' && Y == (100 + Game.Line) % Height && X == Moved % Width;
      const std::uint32_t Colour = Dot ? 0xFFFFFF : Background;
      Pixels32[Y * PitchPixels + X] = Colour;
      Pixels16[Y * PitchPixels + X] = ROM[8] == '5' ? To565(Colour) : To1555(Colour);
    }
  if (ROM[8] == '5' || ROM[8] == '1')
    VideoRefresh(Pixels16.data(), Width, Height, PitchPixels * 2);
  else
    VideoRefresh(Pixels32.data(), Width, Height, PitchPixels * 4);
}

} // namespace

extern "C" {

RETRO_API void retro_set_environment(retro_environment_t Callback) { Environment = Callback; }
RETRO_API void retro_set_video_refresh(retro_video_refresh_t Callback) { VideoRefresh = Callback; }
RETRO_API void retro_set_audio_sample(retro_audio_sample_t) {}
RETRO_API void retro_set_audio_sample_batch(retro_audio_sample_batch_t Callback) { AudioBatch = Callback; }
RETRO_API void retro_set_input_poll(retro_input_poll_t Callback) { InputPoll = Callback; }
RETRO_API void retro_set_input_state(retro_input_state_t Callback) { InputState = Callback; }

RETRO_API void retro_init()
{
  retro_log_callback Callback{};
  Log = Environment(RETRO_ENVIRONMENT_GET_LOG_INTERFACE, &Callback) ? Callback.log : nullptr;
}

RETRO_API void retro_deinit() {}
RETRO_API unsigned retro_api_version() { return RETRO_API_VERSION; }

RETRO_API void retro_get_system_info(retro_system_info* Info)
{
  *Info = {"Fake", "1.0", "nes", false, false};
}

RETRO_API void retro_get_system_av_info(retro_system_av_info* Info)
{
  *Info = {{Width, Height, Width, Height, 4.0f / 3}, {60.0, 44100.0}};
}

RETRO_API void retro_set_controller_port_device(unsigned, unsigned) {}
RETRO_API void retro_reset() { Game = {}; }

RETRO_API void retro_run()
{
  InputPoll();
  if (Behaviour() == 'C' && Game.Frame == 2)
    std::raise(SIGSEGV);
  while (Behaviour() == 'H')
    ::pause();
  Game.Line = 0;
  for (unsigned Button = 0; Button < 16; ++Button)
    Game.Line += InputState(0, RETRO_DEVICE_JOYPAD, 0, Button) ? 16 : 0;
  ++Game.Frame;
  // Three samples a frame, each the frame's number, for the play session's test.
  const std::int16_t Samples[6] = {std::int16_t(Game.Frame), std::int16_t(Game.Frame), std::int16_t(Game.Frame),
                                   std::int16_t(Game.Frame), std::int16_t(Game.Frame), std::int16_t(Game.Frame)};
  AudioBatch(Samples, 3);
  if (ROM[9] == 'D' && Game.Frame % 2 == 0)
    VideoRefresh(nullptr, Width, Height, 0);
  else
    Draw();
}

RETRO_API size_t retro_serialize_size() { return sizeof Game; }

RETRO_API bool retro_serialize(void* Data, size_t Size)
{
  if (Size < sizeof Game)
    return false;
  std::memcpy(Data, &Game, sizeof Game);
  return true;
}

RETRO_API bool retro_unserialize(const void* Data, size_t Size)
{
  if (Size != sizeof Game)
    return false;
  std::memcpy(&Game, Data, sizeof Game);
  return true;
}

RETRO_API void retro_cheat_reset() {}
RETRO_API void retro_cheat_set(unsigned, bool, const char*) {}

RETRO_API bool retro_load_game(const retro_game_info* Info)
{
  ROM.assign(static_cast<const std::uint8_t*>(Info->data), static_cast<const std::uint8_t*>(Info->data) + Info->size);
  Game = {};
  if (ROM.size() < 16 || std::memcmp(ROM.data(), "FAKE", 4) != 0 || Behaviour() == 'R') {
    if (Log)
      Log(RETRO_LOG_ERROR, "This is no fake ROM.\n");
    return false;
  }
  retro_pixel_format Format = ROM[8] == '5'   ? RETRO_PIXEL_FORMAT_RGB565
                              : ROM[8] == '1' ? RETRO_PIXEL_FORMAT_0RGB1555
                                              : RETRO_PIXEL_FORMAT_XRGB8888;
  return Environment(RETRO_ENVIRONMENT_SET_PIXEL_FORMAT, &Format);
}

RETRO_API bool retro_load_game_special(unsigned, const retro_game_info*, size_t) { return false; }
RETRO_API void retro_unload_game() {}
RETRO_API unsigned retro_get_region() { return RETRO_REGION_NTSC; }
RETRO_API void* retro_get_memory_data(unsigned) { return nullptr; }
RETRO_API size_t retro_get_memory_size(unsigned) { return 0; }
}
