#pragma once

#include <cstdint>
#include <span>
#include <vector>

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

// Shuffles and choices are drawn from the same seed with its top bit flipped, so that they
// never repeat the bytes above. Draw n of a seed, below Bound (1 <= Bound <= 2^32), is
//
//   D(n, Bound) = floor(V(n) * Bound / 2^64)
//
// where V(n) is the word W(n) above for the seed Seed ^ 0x8000000000000000: a whole number
// from 0 to Bound - 1, each as likely as the next within one part in 2^32.
//
// The seed's shuffle of N things, numbered 0 to N - 1, is Fisher and Yates' from the front:
// for t = 0, 1, ..., N - 2 in turn, the thing at place t trades places with the thing at
// place t + D(t, N - t) (with itself when that draw is 0). Two steps use it:
// - a Shuffle step with block size K shuffles the N = floor(L / K) whole blocks of its range
//   of L bytes (block i holds the bytes First + i * K to First + i * K + K - 1); the bytes
//   after the last whole block stay;
// - a step that changes C chosen bytes of its range of L bytes shuffles the range's bytes,
//   numbered from 0 at First, but stops after the first C trades: the bytes at places 0 to
//   C - 1 are the chosen ones. It changes them in ascending order of offset, so that the
//   t-th of them (from 0) takes byte t of the stream, as the t-th byte of an every-Nth
//   step does.
//
// Both are pinned by tests, as the bytes above are.

// The places things trade with in the trades FirstTrade, FirstTrade + 1, ... of the seed's
// shuffle of Total things: Partners[k] = t + D(t, Total - t) for t = FirstTrade + k.
void FillShufflePartners(std::uint64_t Seed, std::uint64_t FirstTrade, std::uint64_t Total,
                         std::span<std::uint64_t> Partners);

// The offsets, from the range's first byte, of the Count bytes a step of chosen bytes
// changes in a range of Length bytes (Count <= Length), in ascending order.
std::vector<std::uint32_t> ChosenOffsets(std::uint64_t Seed, std::uint32_t Length, std::uint32_t Count);

// A new seed from a high-resolution clock, so that two presses a moment apart differ.
std::uint64_t ClockSeed();
