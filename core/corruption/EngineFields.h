#pragma once

#include "ByParameter.h"
#include "CDLObj.h"
#include "CorruptionFields.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// What a step of the Engines window is aimed at: the main window's range fields, a part of
// the ROM its header names, or one of the open log's data ranges drawn at random.
enum class TTarget { RangeFields, PRG, CHR, AllButHeader, LogRange };

// "The range fields", "PRG ROM", ..., in the order of TTarget, as the window lists them.
std::string_view TargetName(TTarget Target);

// The texts and choices of the Engines window, as they stand.
struct TEngineFields {
  TTarget Target = TTarget::RangeFields;
  std::string StartRange; // the main window's range fields, for TTarget::RangeFields
  std::string EndRange;
  bool ProtectHeader = true;
  TCorruptionMode Mode = TCorruptionMode::Replace;
  TByParameter<std::string> Parameters; // only those the mode takes are read
  bool ChosenBytes = false; // change Bytes bytes chosen by the seed, not every Nth
  std::string Every = "1";
  std::string Bytes;
  std::string Seed; // read when the step draws from it
};

// What the fields ask for in the image: a step, with the message that tells what it did once
// applied; or, when nothing is to change, no step and the message why. The range comes
// first (the end field before the start, as the main window reads them), then the
// parameters, the intensity and the seed; a malformed text raises TError naming its field
// (TConvertError for a hexadecimal one, as the main window's). Log holds the open log's
// ranges, if any, and Draw picks one of them for TTarget::LogRange. With ProtectHeader, a
// range that starts in the iNES header or the trainer starts after them.
TCorruptionRequest ReadEngineFields(const TEngineFields& Fields, std::span<const std::uint8_t> Image,
                                    const TCDLRangeList* Log, std::uint64_t Draw);
