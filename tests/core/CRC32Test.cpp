/*
 * Checks that CRC32 gives the standard zip CRC-32 check value, and that CRC32Text pads with zeros
 * to eight upper-case digits.
 */
#include "CRC32.h"

#include <gtest/gtest.h>

#include <string_view>

TEST(CRC32, IsTheZipCRCPrintedAsEightUpperCaseDigits)
{
  constexpr std::string_view Check = "123456789"; // the customary check input
  EXPECT_EQ(CRC32({reinterpret_cast<const std::uint8_t*>(Check.data()), Check.size()}), 0xCBF43926u);
  EXPECT_EQ(CRC32({}), 0u);
  EXPECT_EQ(CRC32Text(0xCBF43926u), "CBF43926");
  EXPECT_EQ(CRC32Text(0xABCu), "00000ABC");
}
