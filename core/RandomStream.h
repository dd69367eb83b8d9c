#pragma once

#include <cstdint>
#include <span>

// The bytes a random step writes are fixed by its 64-bit seed alone, so that the step can be
// undone, redone and replayed from a recipe, on any machine, byte for byte. Recipes store
// seeds, so this stream is part of the file format and must never change.
//
// Byte t of a seed's stream is byte t % 8, counted from the least significant, of the word
// W(t / 8), where W(n) is output n + 1 of SplitMix64 started from the seed:
//
//   z    = Seed + (n + 1) * 0x9E3779B97F4A7C15    (all arithmetic modulo 2^64)
//   z    = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9
//   z    = (z ^ (z >> 27)) * 0x94D049BB133111EB
//   W(n) = z ^ (z >> 31)
//
// Every word is computed from its index alone, so any part of the stream can be produced
// without the parts before it: a step can be applied to a few of its bytes at the cost of
// those bytes only.
void FillFromRandomStream(std::uint64_t Seed, std::uint64_t FirstIndex, std::span<std::uint8_t> Bytes);

// A new seed from a high-resolution clock, so that two presses a moment apart differ.
std::uint64_t ClockSeed();
