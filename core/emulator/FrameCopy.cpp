/*
 * Converts a frame from a core into TPicture's 0x00RRGGBB pixels. CopyFrame sizes the picture and
 * picks a conversion for the format, and CopyRows steps through the rows by Pitch, converting each
 * pixel.
 */
#include "FrameCopy.h"

#include <cstdint>
#include <cstring>

namespace {

std::uint32_t FromRGB565(std::uint16_t Colour)
{
  const std::uint32_t R = (Colour >> 11) & 0x1F, G = (Colour >> 5) & 0x3F, B = Colour & 0x1F;
  // Each channel is widened by repeating its top bits below it. A red of 0x1F gives 0xF8|0x07 =
  // 0xFF, and 0x10 gives 0x80|0x04 = 0x84. Six-bit green shifts by 2, so 0x3F gives 0xFC|0x03 =
  // 0xFF.
  return ((R << 3 | R >> 2) << 16) | ((G << 2 | G >> 4) << 8) | (B << 3 | B >> 2);
}

std::uint32_t From0RGB1555(std::uint16_t Colour)
{
  const std::uint32_t R = (Colour >> 10) & 0x1F, G = (Colour >> 5) & 0x1F, B = Colour & 0x1F;
  return ((R << 3 | R >> 2) << 16) | ((G << 3 | G >> 2) << 8) | (B << 3 | B >> 2);
}

template <typename Pixel, typename Convert>
void CopyRows(const void* Data, std::size_t Pitch, TPicture& Frame, Convert Converted)
{
  const auto* Row = static_cast<const std::uint8_t*>(Data);
  std::uint32_t* Out = Frame.Pixels.data();
  for (int Y = 0; Y < Frame.Height; ++Y, Row += Pitch)
    for (int X = 0; X < Frame.Width; ++X) {
      Pixel Value;
      // memcpy reads the pixel without relying on the row address being aligned for Pixel.
      std::memcpy(&Value, Row + static_cast<std::size_t>(X) * sizeof(Pixel), sizeof Value);
      *Out++ = Converted(Value);
    }
}

} // namespace

void CopyFrame(const void* Data, unsigned Width, unsigned Height, std::size_t Pitch, retro_pixel_format Format,
               TPicture& Frame)
{
  Frame.Width = static_cast<int>(Width);
  Frame.Height = static_cast<int>(Height);
  Frame.Pixels.resize(std::size_t{Width} * Height);
  switch (Format) {
  case RETRO_PIXEL_FORMAT_XRGB8888:
    // The X byte may hold anything, so it is masked to zero.
    CopyRows<std::uint32_t>(Data, Pitch, Frame, [](std::uint32_t Colour) { return Colour & 0x00FFFFFF; });
    break;
  case RETRO_PIXEL_FORMAT_RGB565:
    CopyRows<std::uint16_t>(Data, Pitch, Frame, FromRGB565);
    break;
  // Any other format is read as 0RGB1555, libretro's default. Environment accepts only these three
  // formats.
  default:
    CopyRows<std::uint16_t>(Data, Pitch, Frame, From0RGB1555);
    break;
  }
}
