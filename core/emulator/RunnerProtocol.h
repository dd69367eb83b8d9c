#pragma once

// How a program talks to tavrox-runner, the worker process that runs the emulator core. The
// worker's standard input and output are the two ends of one local stream socket (a pipe that
// goes both ways); nothing else is ever written to them: the core's log travels in messages.
//
// Framing. Every message is an 8-byte header, then its payload:
//   u32 kind   one of TMessageKind
//   u32 size   bytes of payload that follow, at most MaxMessageSize
// Numbers are little-endian: u8, u16, u32, u64 as they say, f64 an IEEE double. "bytes" is a
// u32 count and that many bytes, "text" the same holding UTF-8, "u64s" a u32 count and that
// many u64. A picture is u32 width, u32 height, then width * height u32 pixels 0x00RRGGBB,
// row by row from the top left (256 x 240 for a NES core).
//
// A conversation. The program sends one request and reads what answers it before the next,
// except Cancel, which may come at any time. The first request of a worker is OpenCore; a
// worker loads one core in its life.
//
//   OpenCore    text core path                    -> CoreOpened text name, text version
//                                                    | Failure text message (not a core)
//   Run         bytes ROM, u32 frames,            -> Progress u32 frame (every ProgressInterval
//               u32 first frame (0 at power-on),     frames, as the run goes on), then one of
//               presses (u32 count, then for each    RunDone: u8 TRunEnd, text the core's log
//               u16 button bits, u32 first frame,    when it refused the ROM or the state,
//               u32 frames), u8 TRunReplies bits,    u64s one hash per frame (if asked),
//               bytes state to start from (empty:    picture of the last frame (if asked,
//               power-on)                            else 0 x 0), bytes state (if asked)
//   Cancel      (nothing)                         -> ends a Run under way between two frames
//                                                    with RunDone Cancelled; ignored otherwise
//
// The play session: one frame at a time, with sound.
//   PlayLoad    bytes ROM                         -> PlayLoaded u8 accepted, text log,
//                                                    f64 frames a second, f64 sample rate
//   PlayFrame   u16 buttons                       -> PlayFramed picture, bytes samples
//                                                    (interleaved left and right i16)
//   PlayPowerOn (nothing)                         -> PlayLoaded, as for PlayLoad
//   PlaySave    (nothing)                         -> PlayState bytes state
//   PlayRestore bytes state                       -> PlayRestored u8 accepted
//
// A request the worker cannot follow (no game loaded, a malformed message) gets Failure. A
// worker whose core crashes ends; one that hangs sends nothing more: the program ends it.

#include <cstdint>

enum class TMessageKind : std::uint32_t {
  OpenCore = 1,
  CoreOpened,
  Failure,
  Run,
  Progress,
  RunDone,
  Cancel,
  PlayLoad,
  PlayLoaded,
  PlayFrame,
  PlayFramed,
  PlayPowerOn,
  PlaySave,
  PlayState,
  PlayRestore,
  PlayRestored,
};

// How a Run ended.
enum class TRunEnd : std::uint8_t { Completed, Refused, Cancelled };

// What a Run sends back besides how it ended.
enum TRunReplies : std::uint8_t {
  ReplyFrameHashes = 1,
  ReplyLastPicture = 2,
  ReplyState = 4,
};

inline constexpr std::uint32_t MaxMessageSize = 256u << 20;
inline constexpr std::uint32_t MessageHeaderSize = 8;
// A run says how far it is once a second of play, so that a hang is told from a long run.
inline constexpr std::uint32_t ProgressInterval = 60;
