#pragma once

#include <cstdint>
#include <span>
#include <vector>

// A frame as the emulator core drew it, one 32-bit pixel 0x00RRGGBB a point, row by row from
// the top left: the layout of libretro's XRGB8888, of Cairo's RGB24 and of Qt's RGB32.
struct TPicture {
  int Width = 0;
  int Height = 0;
  std::vector<std::uint32_t> Pixels;

  bool Empty() const { return Pixels.empty(); }
  friend bool operator==(const TPicture&, const TPicture&) = default;
};

// What frames are compared by: equal pictures have equal hashes, and different ones, in
// practice, different hashes.
using TFrameHash = std::uint64_t;

// Written here rather than taken from zlib's CRC-32 because a run hashes every frame it makes
// (245,760 bytes each): four independent multiply lanes keep it several times faster, well
// below the cost of emulating the frame.
TFrameHash HashOfPixels(std::span<const std::uint32_t> Pixels, int Width, int Height);
TFrameHash HashOf(const TPicture& Picture);

// Whether every pixel has the same colour (an empty picture counts as one colour).
bool IsOneColour(const TPicture& Picture);

// The share, from 0 to 1, of the pixels that differ between two pictures; pictures of different
// sizes differ everywhere.
double ChangedShare(const TPicture& First, const TPicture& Second);
