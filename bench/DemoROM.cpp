/*
 * Finds the benchmarks' libretro core and reads the demo ROM, then lets a benchmark skip itself,
 * giving the reason, when either one is missing.
 */
#include "DemoROM.h"

#include "CoreLocation.h"
#include "Errors.h"

#include <filesystem>
#include <fstream>
#include <iterator>

std::optional<std::string> DemoCore()
{
  try {
    return ChooseCore(std::nullopt);
  } catch (const TError&) {
    return std::nullopt;
  }
}

const std::vector<std::uint8_t>& DemoROM()
{
  // The file is read once, on the first call; if it is missing, the stream fails and the vector
  // comes back empty.
  static const std::vector<std::uint8_t> Bytes = [] {
    std::ifstream File(std::filesystem::path(TAVROX_REALDATA_DIR) / "nes/quantum_disco_brothers_by_wAMMA.nes",
                       std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(File), {});
  }();
  return Bytes;
}

bool DemoReady(benchmark::State& State)
{
  if (DemoCore() && !DemoROM().empty())
    return true;
  State.SkipWithError("needs the libretro-nestopia core and the real data's quantum demo");
  return false;
}
