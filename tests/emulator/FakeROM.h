#pragma once

#include <cstdint>
#include <vector>

// A ROM for the tests' fake core (see FakeCore.cpp): Behaviour, the background colour
// 0xRRGGBB, the pixel format and whether every other frame is a NULL one. Its other bytes,
// 0x11 up to its 1,024th, show nowhere.
inline std::vector<std::uint8_t> FakeROM(char Behaviour, std::uint32_t Background = 0x204080, char Format = 'X',
                                         char Dupe = '-')
{
  std::vector<std::uint8_t> ROM = {'F',
                                   'A',
                                   'K',
                                   'E',
                                   static_cast<std::uint8_t>(Behaviour),
                                   static_cast<std::uint8_t>(Background >> 16),
                                   static_cast<std::uint8_t>(Background >> 8),
                                   static_cast<std::uint8_t>(Background),
                                   static_cast<std::uint8_t>(Format),
                                   static_cast<std::uint8_t>(Dupe)};
  ROM.resize(1024, 0x11);
  return ROM;
}
