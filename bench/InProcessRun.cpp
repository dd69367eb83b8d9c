/*
 * Powers the core on with ROM and runs frames 1 through Frames with Script's buttons, keeping the
 * last picture observed.
 */
#include "InProcessRun.h"

#include <benchmark/benchmark.h>

void RunInProcess(TLibretroCore& Emulator, std::span<const std::uint8_t> ROM, std::int32_t Frames,
                  const TInputScript& Script)
{
  Emulator.PowerOn(ROM);
  for (std::int32_t Frame = 1; Frame <= Frames; ++Frame)
    Emulator.RunFrame(Script.ButtonsAt(Frame));
  benchmark::DoNotOptimize(Emulator.Frame().Pixels.data());
}
