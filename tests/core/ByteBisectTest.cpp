/*
 * Tests MinimiseOffsets, which shrinks a list of byte offsets to a smaller list that a subset test
 * still accepts, and reports the list, how many runs it took and whether the result is minimal.
 * Holding builds a subset test that accepts a subset only when it holds every offset of a given
 * set, and counts its calls in a caller-owned int.
 */
#include "ByteBisect.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <set>

namespace {

// Gives Count consecutive offsets starting at 100, so Offsets(1000) covers 100 to 1099.
std::vector<std::int32_t> Offsets(int Count)
{
  std::vector<std::int32_t> All(static_cast<std::size_t>(Count));
  std::iota(All.begin(), All.end(), 100);
  return All;
}

// A test that shows the effect when the subset holds every offset of Needed.
TSubsetTest Holding(std::set<std::int32_t> Needed, int& Calls)
{
  // Calls is captured by reference, so the int must outlive every use of the returned test.
  return [Needed, &Calls](std::span<const std::int32_t> Subset) {
    ++Calls;
    return std::all_of(Needed.begin(), Needed.end(),
                       [&](std::int32_t Offset) { return std::find(Subset.begin(), Subset.end(), Offset) != Subset.end(); });
  };
}

TEST(ByteBisectTest, FindsTheBytesThatMatterAmongMany)
{
  // The cases include both ends of the range, 100 and 1099, and a pair of adjacent offsets.
  for (const std::set<std::int32_t>& Needed : {std::set<std::int32_t>{777}, {100, 1099}, {300, 301, 650}}) {
    int Calls = 0;
    const TBisectResult Found = MinimiseOffsets(Offsets(1000), Holding(Needed, Calls), {});
    EXPECT_EQ(std::set<std::int32_t>(Found.Offsets.begin(), Found.Offsets.end()), Needed);
    EXPECT_TRUE(Found.Minimal);
    EXPECT_EQ(Found.Runs, Calls) << "each subset is tested once";
    EXPECT_LT(Found.Runs, 100);
  }
}

TEST(ByteBisectTest, StopsAtTheBudgetOrWhenCancelledWithTheSmallestSetSoFar)
{
  int Calls = 0;
  const TBisectResult Budget = MinimiseOffsets(Offsets(1000), Holding({500}, Calls), {.MaxRuns = 5, .Progress = {}, .Cancelled = {}}, 2);
  EXPECT_EQ(Budget.Runs, 5);
  EXPECT_EQ(Calls, 3);
  EXPECT_FALSE(Budget.Minimal);
  EXPECT_TRUE(std::find(Budget.Offsets.begin(), Budget.Offsets.end(), 500) != Budget.Offsets.end());
  EXPECT_LT(Budget.Offsets.size(), 1000u);

  int Asked = 0;
  std::vector<int> Told;
  // Calls is not reset here. Cancelled turns true on its fifth ask, and Progress is expected to
  // report runs 1 to 4 only.
  const TBisectResult Cancelled =
      MinimiseOffsets(Offsets(1000), Holding({500}, Calls),
                      {.MaxRuns = 300,
                       .Progress = [&](int Runs, std::size_t) { Told.push_back(Runs); },
                       .Cancelled = [&] { return ++Asked > 4; }});
  EXPECT_TRUE(Cancelled.Cancelled);
  EXPECT_FALSE(Cancelled.Minimal);
  EXPECT_EQ(Told, (std::vector<int>{1, 2, 3, 4}));
}

} // namespace
