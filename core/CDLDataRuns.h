#pragma once

#include "CDLObj.h"

#include <cstdint>
#include <span>

// Appends to Ranges the runs of Log's bytes that carry the data flag (bit 0x02) and end
// before the log does, log index i as offset FirstOffset + i; the caller makes sure every
// offset fits. The scan runs on the widest vector instructions the processor has, chosen when
// it is first called.
void AppendDataRuns(std::span<const std::uint8_t> Log, std::int32_t FirstOffset, TCDLRangeList& Ranges);

// The scan for one instruction set it is built for.
struct TDataRunScanner {
  const char* InstructionSet;
  const char* CompiledFor; // the processor features its code is compiled for, as Highway names them
  const char* Checked;     // those checked before it is used, each after a comma
  bool Present;            // whether this processor has every one checked
  void (*Scan)(std::span<const std::uint8_t> Log, std::int32_t FirstOffset, TCDLRangeList& Ranges);
};

// Every instruction set the scan is built for, best first, ending with a baseline for every
// processor. AppendDataRuns uses the first that is present; tests run each.
std::span<const TDataRunScanner> DataRunScanners();
