#pragma once

#include "CDLObj.h"

#include <cstdint>
#include <span>

// Appends to Ranges the runs of Log's bytes that carry the data flag (bit 0x02) and end
// before the log does, log index i as offset FirstOffset + i; the caller makes sure every
// offset fits. The scan runs on the widest vector instructions the processor has, chosen when
// it is first called.
void AppendDataRuns(std::span<const std::uint8_t> Log, std::int32_t FirstOffset, TCDLRangeList& Ranges);
