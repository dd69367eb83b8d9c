/*
 * Loads a libretro core with dlopen, looks up its API by name, and serves its callbacks. libretro
 * callbacks carry no context, so the constructor points Active at the core's TState and the
 * destructor clears it, which allows one core per process. Construction installs the callbacks and
 * calls Init. PowerOn loads a ROM from memory and reads the timing. RunFrame sets the buttons and
 * runs one frame, during which the callbacks write the frame, the audio and the log into the
 * state.
 */
#include "LibretroCore.h"

#include "CoreOptions.h"
#include "FrameCopy.h"
#include "Errors.h"

#include <libretro.h>

#include <dlfcn.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <utility>

namespace {

// The functions of the libretro API that Tavrox calls, looked up by name in the core.
struct TCoreFunctions {
  void (*SetEnvironment)(retro_environment_t);
  void (*SetVideoRefresh)(retro_video_refresh_t);
  void (*SetAudioSample)(retro_audio_sample_t);
  void (*SetAudioSampleBatch)(retro_audio_sample_batch_t);
  void (*SetInputPoll)(retro_input_poll_t);
  void (*SetInputState)(retro_input_state_t);
  void (*Init)();
  void (*Deinit)();
  unsigned (*APIVersion)();
  void (*GetSystemInfo)(retro_system_info*);
  void (*GetSystemAVInfo)(retro_system_av_info*);
  void (*SetControllerPortDevice)(unsigned, unsigned);
  void (*Run)();
  size_t (*SerializeSize)();
  bool (*Serialize)(void*, size_t);
  bool (*Unserialize)(const void*, size_t);
  bool (*LoadGame)(const retro_game_info*);
  void (*UnloadGame)();
};

// The log keeps the last lines only: a core that logs every frame must not fill the memory.
constexpr std::size_t MaxLogLines = 200;

} // namespace

struct TLibretroCore::TState {
  void* Library = nullptr;
  TCoreFunctions Functions{};
  std::string Name;
  std::string Version;
  std::string SystemFolder;
  std::string SaveFolder;
  bool GameLoaded = false;
  retro_pixel_format PixelFormat = RETRO_PIXEL_FORMAT_0RGB1555; // libretro's default
  std::map<std::string, std::string, std::less<>> Options;     // key -> value, as answered
  TPicture Frame;
  TButtons Buttons = 0;
  // Audio is gathered only after KeepAudio(true). Audio holds interleaved left and right samples,
  // two per audio frame.
  bool KeepingAudio = false;
  std::vector<std::int16_t> Audio;
  retro_system_av_info AVInfo{};
  std::vector<std::string> Log;

  // Trailing line ends are dropped. At 200 lines the oldest is erased, so the log keeps the latest
  // 200.
  void AddLogLine(std::string Line)
  {
    while (!Line.empty() && (Line.back() == '\n' || Line.back() == '\r'))
      Line.pop_back();
    if (Log.size() == MaxLogLines)
      Log.erase(Log.begin());
    Log.push_back(std::move(Line));
  }
};

namespace {

// libretro's callbacks carry no context: the one core of the process is reached through this.
TLibretroCore::TState* Active = nullptr;

template <typename Function>
void Find(void* Library, const char* Name, Function& Result, const std::string& CorePath)
{
  // The dlsym result is cast to the exact pointer type of the field; a missing name throws, naming
  // the function.
  Result = reinterpret_cast<Function>(::dlsym(Library, Name));
  if (!Result)
    throw TError("\"" + CorePath + "\" is not a libretro core: it has no function " + Name);
}

TCoreFunctions FindFunctions(void* Library, const std::string& Path)
{
  TCoreFunctions F{};
  Find(Library, "retro_set_environment", F.SetEnvironment, Path);
  Find(Library, "retro_set_video_refresh", F.SetVideoRefresh, Path);
  Find(Library, "retro_set_audio_sample", F.SetAudioSample, Path);
  Find(Library, "retro_set_audio_sample_batch", F.SetAudioSampleBatch, Path);
  Find(Library, "retro_set_input_poll", F.SetInputPoll, Path);
  Find(Library, "retro_set_input_state", F.SetInputState, Path);
  Find(Library, "retro_init", F.Init, Path);
  Find(Library, "retro_deinit", F.Deinit, Path);
  Find(Library, "retro_api_version", F.APIVersion, Path);
  Find(Library, "retro_get_system_info", F.GetSystemInfo, Path);
  Find(Library, "retro_get_system_av_info", F.GetSystemAVInfo, Path);
  Find(Library, "retro_set_controller_port_device", F.SetControllerPortDevice, Path);
  Find(Library, "retro_run", F.Run, Path);
  Find(Library, "retro_serialize_size", F.SerializeSize, Path);
  Find(Library, "retro_serialize", F.Serialize, Path);
  Find(Library, "retro_unserialize", F.Unserialize, Path);
  Find(Library, "retro_load_game", F.LoadGame, Path);
  Find(Library, "retro_unload_game", F.UnloadGame, Path);
  return F;
}

void LogLine(enum retro_log_level, const char* Format, ...)
{
  char Line[1024];
  va_list Arguments;
  va_start(Arguments, Format);
  // vsnprintf cuts a line longer than 1023 characters and always ends it with a terminator.
  std::vsnprintf(Line, sizeof Line, Format, Arguments);
  va_end(Arguments);
  Active->AddLogLine(Line);
}

// The defaults of a core's options, from the legacy list every core can give: "Description;
// default|other|...", the default first. (Cores that know newer lists fall back to this one
// when the frontend says it knows none.)
void KeepDefaults(const retro_variable* Variables)
{
  for (; Variables && Variables->key; ++Variables) {
    // The first value for a key wins: the fixed options put in by the constructor, and keys
    // repeated later in the list, are not overwritten. "Overscan; enabled|disabled" gives
    // "enabled".
    if (Active->Options.contains(Variables->key) || !Variables->value)
      continue;
    const char* Values = std::strchr(Variables->value, ';');
    if (!Values)
      continue;
    std::string Default = Values + 1;
    // Leading spaces are removed; an all-space rest has no other character, and erase then clears
    // it. A default with no '|' keeps the whole rest.
    Default.erase(0, Default.find_first_not_of(' '));
    Default = Default.substr(0, Default.find('|'));
    Active->Options.emplace(Variables->key, Default);
  }
}

bool IsKnownPixelFormat(retro_pixel_format Format)
{
  return Format == RETRO_PIXEL_FORMAT_XRGB8888 || Format == RETRO_PIXEL_FORMAT_RGB565 ||
         Format == RETRO_PIXEL_FORMAT_0RGB1555;
}

// Each call a NES core makes: what it asks is answered, what it tells is kept where it
// matters, and everything else is declined, as the API allows.
bool Environment(unsigned Command, void* Data)
{
  switch (Command) {
  case RETRO_ENVIRONMENT_GET_CAN_DUPE:
    *static_cast<bool*>(Data) = true;
    return true;
  case RETRO_ENVIRONMENT_SET_PIXEL_FORMAT: {
    const auto Format = *static_cast<const retro_pixel_format*>(Data);
    // Returning false refuses a format CopyFrame cannot convert, and the previous format stays.
    if (!IsKnownPixelFormat(Format))
      return false;
    Active->PixelFormat = Format;
    return true;
  }
  case RETRO_ENVIRONMENT_GET_SYSTEM_DIRECTORY:
    *static_cast<const char**>(Data) = Active->SystemFolder.c_str();
    return true;
  case RETRO_ENVIRONMENT_GET_SAVE_DIRECTORY:
    *static_cast<const char**>(Data) = Active->SaveFolder.c_str();
    return true;
  case RETRO_ENVIRONMENT_GET_LOG_INTERFACE:
    static_cast<retro_log_callback*>(Data)->log = LogLine;
    return true;
  case RETRO_ENVIRONMENT_SET_VARIABLES:
    KeepDefaults(static_cast<const retro_variable*>(Data));
    return true;
  case RETRO_ENVIRONMENT_GET_VARIABLE: {
    auto* const Variable = static_cast<retro_variable*>(Data);
    const auto Option = Active->Options.find(std::string_view(Variable->key));
    Variable->value = Option == Active->Options.end() ? nullptr : Option->second.c_str();
    // An unknown key gets nullptr and false.
    return Variable->value != nullptr;
  }
  case RETRO_ENVIRONMENT_GET_VARIABLE_UPDATE:
    *static_cast<bool*>(Data) = false;
    return true;
  case RETRO_ENVIRONMENT_SET_SYSTEM_AV_INFO:
    Active->AVInfo = *static_cast<const retro_system_av_info*>(Data);
    return true;
  case RETRO_ENVIRONMENT_SET_GEOMETRY:
    // Only the geometry is replaced; the timing from the last full AV info stays.
    Active->AVInfo.geometry = *static_cast<const retro_game_geometry*>(Data);
    return true;
  case RETRO_ENVIRONMENT_SET_INPUT_DESCRIPTORS:
  case RETRO_ENVIRONMENT_SET_CONTROLLER_INFO:
  case RETRO_ENVIRONMENT_SET_MEMORY_MAPS:
  case RETRO_ENVIRONMENT_SET_PERFORMANCE_LEVEL:
  case RETRO_ENVIRONMENT_SET_SERIALIZATION_QUIRKS:
    // Accepted and ignored: nothing the core tells here is used.
    return true;
  default:
    return false;
  }
}

// A NULL frame is the last one again.
void VideoRefresh(const void* Data, unsigned Width, unsigned Height, size_t Pitch)
{
  if (Data)
    CopyFrame(Data, Width, Height, Pitch, Active->PixelFormat, Active->Frame);
}

size_t AudioBatch(const std::int16_t* Samples, size_t Frames)
{
  if (Active->KeepingAudio)
    Active->Audio.insert(Active->Audio.end(), Samples, Samples + Frames * 2);
  return Frames;
}

void AudioSample(std::int16_t Left, std::int16_t Right)
{
  const std::int16_t Pair[2] = {Left, Right};
  AudioBatch(Pair, 1);
}

void InputPoll() {}

std::int16_t InputState(unsigned Port, unsigned Device, unsigned, unsigned Id)
{
  // Only player 1's joypad answers; an Id of 16 or more would shift past the 16 bits of TButtons.
  if (Port != 0 || Device != RETRO_DEVICE_JOYPAD || Id >= 16)
    return 0;
  return (Active->Buttons >> Id) & 1;
}

} // namespace

TLibretroCore::TLibretroCore(const std::string& CorePath, const std::string& SystemFolder,
                             const std::string& SaveFolder)
    : State(std::make_unique<TState>())
{
  // A second core would overwrite Active, through which the first one's callbacks reach its state.
  if (Active)
    throw TError("Only one emulator core can be loaded in a process");
  // RTLD_NOW resolves every symbol at load, so a missing dependency fails here. RTLD_LOCAL keeps
  // the core's symbols out of later lookups.
  State->Library = ::dlopen(CorePath.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!State->Library)
    throw TError("\"" + CorePath + "\" is not a libretro core: " + ::dlerror());
  try {
    State->Functions = FindFunctions(State->Library, CorePath);
    if (State->Functions.APIVersion() != RETRO_API_VERSION)
      throw TError("\"" + CorePath + "\" is a libretro core of another API version (" +
                   std::to_string(State->Functions.APIVersion()) + ")");
  } catch (...) {
    ::dlclose(State->Library);
    // A constructor that throws gets no destructor call, so the library is closed here. Active is
    // not set yet, so no core stays registered.
    throw;
  }
  State->SystemFolder = SystemFolder;
  State->SaveFolder = SaveFolder;
  for (const TCoreOption& Option : FixedCoreOptions)
    State->Options.emplace(Option.Key, Option.Value);
  // Active is set before the core can call back, which it may do from SetEnvironment on.
  Active = State.get();
  retro_system_info Info{};
  const TCoreFunctions& F = State->Functions;
  F.GetSystemInfo(&Info);
  State->Name = Info.library_name ? Info.library_name : "";
  State->Version = Info.library_version ? Info.library_version : "";
  // The environment is installed first and Init is called last, as libretro requires.
  F.SetEnvironment(Environment);
  F.SetVideoRefresh(VideoRefresh);
  F.SetAudioSample(AudioSample);
  F.SetAudioSampleBatch(AudioBatch);
  F.SetInputPoll(InputPoll);
  F.SetInputState(InputState);
  F.Init();
}

TLibretroCore::~TLibretroCore()
{
  Unload();
  // The game is unloaded before Deinit, and Active is cleared only once the core can no longer
  // call back.
  State->Functions.Deinit();
  ::dlclose(State->Library);
  Active = nullptr;
}

const std::string& TLibretroCore::Name() const { return State->Name; }
const std::string& TLibretroCore::Version() const { return State->Version; }
bool TLibretroCore::Loaded() const { return State->GameLoaded; }
const TPicture& TLibretroCore::Frame() const { return State->Frame; }
const std::vector<std::string>& TLibretroCore::Log() const { return State->Log; }
// Both stay 0 until PowerOn reads the AV info.
double TLibretroCore::SampleRate() const { return State->AVInfo.timing.sample_rate; }
double TLibretroCore::FramesPerSecond() const { return State->AVInfo.timing.fps; }

void TLibretroCore::Unload()
{
  if (!State->GameLoaded)
    return;
  State->Functions.UnloadGame();
  State->GameLoaded = false;
}

bool TLibretroCore::PowerOn(std::span<const std::uint8_t> ROM)
{
  Unload();
  // Each power-on starts from an empty log, picture and audio buffer, with no buttons held.
  State->Log.clear();
  State->Frame = {};
  State->Audio.clear();
  State->Buttons = 0;
  // The path only tells the core what kind of file it is given; the bytes come from memory.
  const std::string Path = State->SaveFolder + "/game.nes";
  const retro_game_info Game{Path.c_str(), ROM.data(), ROM.size(), nullptr};
  // On failure GameLoaded stays false, and the game loaded before is already unloaded.
  if (!State->Functions.LoadGame(&Game))
    return false;
  State->GameLoaded = true;
  State->Functions.GetSystemAVInfo(&State->AVInfo);
  // Both ports are set to a joypad once the game is loaded; only port 0 ever reads buttons held.
  State->Functions.SetControllerPortDevice(0, RETRO_DEVICE_JOYPAD);
  State->Functions.SetControllerPortDevice(1, RETRO_DEVICE_JOYPAD);
  return true;
}

void TLibretroCore::RunFrame(TButtons Buttons)
{
  // The buttons are stored first, because the core reads them through InputState during Run.
  State->Buttons = Buttons;
  State->Functions.Run();
}

void TLibretroCore::KeepAudio(bool Keep)
{
  State->KeepingAudio = Keep;
  // The buffer is cleared either way, so kept audio starts at this call.
  State->Audio.clear();
}

std::vector<std::int16_t> TLibretroCore::TakeAudio()
{
  // Hands over the buffer and leaves an empty one in its place.
  return std::exchange(State->Audio, {});
}

std::vector<std::uint8_t> TLibretroCore::SaveState()
{
  std::vector<std::uint8_t> Bytes(State->Functions.SerializeSize());
  // A size of 0 throws, as does a failed Serialize.
  if (Bytes.empty() || !State->Functions.Serialize(Bytes.data(), Bytes.size()))
    throw TError("The emulator core could not save the state of the game");
  return Bytes;
}

bool TLibretroCore::RestoreState(std::span<const std::uint8_t> Bytes)
{
  // Returns the core's answer; on false, what state the core is left in is up to the core.
  return State->Functions.Unserialize(Bytes.data(), Bytes.size());
}
