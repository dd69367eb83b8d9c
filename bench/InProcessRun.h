#pragma once

#include "InputScript.h"
#include "LibretroCore.h"

#include <cstdint>
#include <span>

// What the emulator's figures are set beside: the console powered on with ROM and Frames
// frames made with Script's buttons, by a core loaded into the benchmark's own process.
void RunInProcess(TLibretroCore& Emulator, std::span<const std::uint8_t> ROM, std::int32_t Frames,
                  const TInputScript& Script);
