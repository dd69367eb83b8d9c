#pragma once

#include "CorruptionStep.h"

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <vector>

// The history the history and recipe benchmarks measure: a 512 KiB image and 10,000 steps of
// 1 byte to 4 KiB in every byte-local mode, one in five every Nth byte; the same in every run.
inline constexpr std::size_t BenchImageSize = 512 * 1024;
inline constexpr std::size_t BenchLongestStep = 4096;

const std::vector<std::uint8_t>& BenchBase();
const std::vector<TCorruptionStep>& BenchSteps();
// The same, with every tenth step in a mode that reads other offsets, and one in seven of the
// others changing chosen bytes.
const std::vector<TCorruptionStep>& BenchMixedSteps();

// The baseline both measure against: copying the base and applying every step to it.
void ReplayBenchSteps(benchmark::State& State, const std::vector<TCorruptionStep>& Steps = BenchSteps());
