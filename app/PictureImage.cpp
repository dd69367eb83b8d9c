/*
 * Copies an emulator frame's 32-bit pixels into a new RGB32 image, one row at a time through
 * scanLine, following the image's own row layout; Pixels must hold at least Width times Height
 * values.
 */
#include "PictureImage.h"

#include <cstring>

QImage ImageOf(const TPicture& Picture)
{
  QImage Image(Picture.Width, Picture.Height, QImage::Format_RGB32);
  const std::size_t RowBytes = static_cast<std::size_t>(Picture.Width) * sizeof(std::uint32_t);
  for (int Row = 0; Row < Picture.Height; ++Row)
    std::memcpy(Image.scanLine(Row), Picture.Pixels.data() + static_cast<std::size_t>(Row) * Picture.Width, RowBytes);
  return Image;
}
