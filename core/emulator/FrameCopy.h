#pragma once

#include "Picture.h"

#include <libretro.h>

#include <cstddef>

// Copies a frame as a libretro core gives it, in one of the pixel formats a core may ask for
// (XRGB8888, RGB565, 0RGB1555), into Frame as 0x00RRGGBB pixels; 5- and 6-bit channels are
// widened as every frontend does, their top bits repeated below them. Rows are copied one by
// one, since a row may be followed by bytes that are not part of the picture (Pitch is the
// distance between the starts of two rows, in bytes).
void CopyFrame(const void* Data, unsigned Width, unsigned Height, std::size_t Pitch, retro_pixel_format Format,
               TPicture& Frame);
