#include "ByteBisect.h"

#include <algorithm>
#include <map>
#include <optional>

namespace {

// The search's state: the set so far, the budget, and the answers known.
class TMinimiser {
public:
  TMinimiser(std::vector<std::int32_t> Offsets, const TSubsetTest& SubsetTest, const TBisectControl& BisectControl,
             int RunsSpent)
      : Test(SubsetTest), Control(BisectControl)
  {
    Result.Offsets = std::move(Offsets);
    Result.Runs = RunsSpent;
  }

  TBisectResult Minimise()
  {
    std::size_t Parts = 2;
    while (Result.Offsets.size() >= 2) {
      const std::optional<bool> Narrowed = NarrowOnce(Parts);
      if (!Narrowed)
        return Result; // out of runs, or cancelled
      if (*Narrowed)
        continue;
      if (Parts >= Result.Offsets.size())
        break;
      Parts = std::min(Parts * 2, Result.Offsets.size());
    }
    Result.Minimal = true;
    return Result;
  }

private:
  const TSubsetTest& Test;
  const TBisectControl& Control;
  TBisectResult Result;
  std::map<std::vector<std::int32_t>, bool> Known;

  // The answer for Subset, from a run when it is not known yet; none when no run may be made.
  std::optional<bool> Shows(const std::vector<std::int32_t>& Subset)
  {
    if (const auto Answer = Known.find(Subset); Answer != Known.end())
      return Answer->second;
    if (Result.Runs >= Control.MaxRuns)
      return std::nullopt;
    if (Control.Cancelled && Control.Cancelled()) {
      Result.Cancelled = true;
      return std::nullopt;
    }
    const bool Answer = Test(Subset);
    ++Result.Runs;
    Known.emplace(Subset, Answer);
    if (Control.Progress)
      Control.Progress(Result.Runs, Answer ? Subset.size() : Result.Offsets.size());
    return Answer;
  }

  std::vector<std::int32_t> Part(std::size_t Parts, std::size_t Index, bool Complement) const
  {
    const std::vector<std::int32_t>& Set = Result.Offsets;
    const std::size_t Begin = Set.size() * Index / Parts, End = Set.size() * (Index + 1) / Parts;
    if (!Complement)
      return {Set.begin() + static_cast<std::ptrdiff_t>(Begin), Set.begin() + static_cast<std::ptrdiff_t>(End)};
    std::vector<std::int32_t> Rest(Set.begin(), Set.begin() + static_cast<std::ptrdiff_t>(Begin));
    Rest.insert(Rest.end(), Set.begin() + static_cast<std::ptrdiff_t>(End), Set.end());
    return Rest;
  }

  // Tries each of Parts parts, then (with more than two) each complement; true when the set
  // became one of them (Parts then says how finely to split it next), none when no run could
  // be made.
  std::optional<bool> NarrowOnce(std::size_t& Parts)
  {
    for (const bool Complement : {false, true}) {
      if (Complement && Parts == 2)
        break; // the two complements are the two parts
      for (std::size_t Index = 0; Index < Parts; ++Index) {
        std::vector<std::int32_t> Candidate = Part(Parts, Index, Complement);
        const std::optional<bool> Answer = Shows(Candidate);
        if (!Answer)
          return std::nullopt;
        if (*Answer) {
          Result.Offsets = std::move(Candidate);
          Parts = Complement ? std::max<std::size_t>(Parts - 1, 2) : 2;
          return true;
        }
      }
    }
    return false;
  }
};

} // namespace

TBisectResult MinimiseOffsets(std::vector<std::int32_t> Offsets, const TSubsetTest& Test, const TBisectControl& Control,
                              int RunsSpent)
{
  return TMinimiser(std::move(Offsets), Test, Control, RunsSpent).Minimise();
}
