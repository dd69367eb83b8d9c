#pragma once

#include "CorruptionStep.h"

#include <cstdint>
#include <span>

// The modes that move bytes within or into their range (Shift, Copy From, Shuffle), applied
// to a window of the image that holds the bytes from WindowFirst on. Nothing changes unless
// the window holds every byte the step reads; the bytes of the range within the window
// change then. Every byte read is read before any is written, so a copy whose source
// overlaps its range copies the old bytes.
void ApplyMovingStep(const TCorruptionStep& Step, std::span<std::uint8_t> Window, std::int64_t WindowFirst);
