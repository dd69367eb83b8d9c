#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// What the emulator's benchmarks run: the 64 KiB quantum demo of the real data, with the
// libretro core a user without settings gets (Nestopia's).

// The core, or none when it is not installed.
std::optional<std::string> DemoCore();
// The demo's bytes, empty when the real data is not there.
const std::vector<std::uint8_t>& DemoROM();
// True when both are there; otherwise State is skipped with the reason.
bool DemoReady(benchmark::State& State);
