#pragma once

#include "Recipe.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

// A scene: the state of the clean ROM's game at a frame, so that variants can be run on from
// there instead of from power-on. Cores restore any state without checking which game it
// came from, so a scene names its ROM and core, and Tavrox refuses one of another.
//
// A scene file, all numbers little-endian:
//   8 bytes  "TVXSCENE"
//   u32      version, 1
//   u32      CRC-32 of the clean ROM (the whole file, as in recipes)
//   u64      size of the clean ROM in bytes
//   u32      the frame the state was taken after, counted from 1 after power-on
//   u32 + n  the core's name (UTF-8), its byte count first
//   u32 + n  the core's version
//   u32 + n  the state, as the core saved it
// and nothing after it.
//
// A run from a scene is not the same as a run from power-on: what a corruption changes in the
// graphics (CHR) shows at once, but a change to code or data the game has already read shows
// only when the game reads it again.
struct TScene {
  TROMIdentity ROM;
  std::int32_t Frame = 0;
  std::string CoreName;
  std::string CoreVersion;
  std::vector<std::uint8_t> State;
};

inline constexpr std::int64_t MaxSceneFileSize = std::int64_t{64} << 20;

std::vector<std::uint8_t> SceneBytes(const TScene& Scene);
// Reads a scene's bytes; anything else is refused (TError naming Path).
TScene ParseScene(std::span<const std::uint8_t> Bytes, const std::string& Path);

TScene ReadSceneFile(const std::string& Path);
void WriteSceneFile(const std::string& Path, const TScene& Scene);

// Refuses (TError) a scene taken from another ROM than ROM, the ROM it is to be used with;
// Advice follows the refusal (for example how to name the clean ROM of a variant).
void RequireSceneOf(const TScene& Scene, const TROMIdentity& ROM, const std::string& Advice);

// Refuses (TError) a scene taken with another core than CoreName: its state means nothing
// to another.
void RequireSceneCore(const TScene& Scene, const std::string& CoreName);
