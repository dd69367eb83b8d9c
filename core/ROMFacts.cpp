/*
 * Builds the ordered key and value facts about a ROM image. ROMFacts reads the iNES header once
 * and always adds file, size, crc32 and format. It then adds the header facts only when the image
 * is some form of iNES, and the log facts only when a log summary is given. The helpers turn
 * sizes, formats, mirroring and flags into text, and the order of the push_back calls is the order
 * callers see.
 */
#include "ROMFacts.h"

#include "CRC32.h"
#include "FileNames.h"
#include "INESHeader.h"

namespace {

std::string YesNo(bool Value)
{
  return Value ? "yes" : "no";
}

// "65552 bytes" ("1 byte"), with the KiB for whole ones: "32768 bytes (32 KiB)".
std::string ByteSizeText(std::uint64_t Size)
{
  // This sentinel is tested before any arithmetic, so it is never shown as a byte count or split
  // into KiB.
  if (Size == ROMSizeBeyond64Bits)
    return "2^64 bytes or more";
  std::string Text = std::to_string(Size) + (Size == 1 ? " byte" : " bytes");
  // Only exact multiples of 1024 get the KiB note: 32768 gives "32768 bytes (32 KiB)", while 65552
  // (65536 + 16) gives just "65552 bytes".
  if (Size >= 1024 && Size % 1024 == 0)
    Text += " (" + std::to_string(Size / 1024) + " KiB)";
  return Text;
}

std::string FormatName(TROMFormat Format)
{
  switch (Format) {
  case TROMFormat::INES:
    return "iNES";
  case TROMFormat::NES20:
    return "NES 2.0";
  case TROMFormat::ArchaicINES:
    return "archaic iNES";
  case TROMFormat::NotINES:
    break;
  }
  // NotINES leaves the switch and reaches this shared return, which also covers any value outside
  // the listed enumerators.
  return "not an iNES image";
}

std::string MirroringName(TMirroring Mirroring)
{
  switch (Mirroring) {
  case TMirroring::Vertical:
    return "vertical";
  case TMirroring::FourScreen:
    return "four-screen";
  case TMirroring::Horizontal:
    break;
  }
  return "horizontal";
}

std::string PRGAndCHRCRCText(std::span<const std::uint8_t> Image, const TINESHeader& Header)
{
  const std::span<const std::uint8_t> Held = PRGAndCHRROMOf(Image, Header);
  std::string Text = CRC32Text(CRC32(Held));
  // Held is shorter than the sizes the header declares when the file is cut short; the CRC then
  // covers only the bytes present, and the value says how many that is.
  if (Held.size() < ROMSizeSum(Header.PRGROMSize, Header.CHRROMSize))
    Text += " (of the first " + std::to_string(Held.size()) + " bytes only: the file ends early)";
  return Text;
}

void AddHeaderFacts(std::span<const std::uint8_t> Image, const TINESHeader& Header, std::vector<TROMFact>& Facts)
{
  Facts.push_back({"prg-chr-crc32", PRGAndCHRCRCText(Image, Header)});
  Facts.push_back({"mapper", std::to_string(Header.Mapper)});
  // Only NES 2.0 headers carry a submapper, so the key is absent for other formats rather than
  // shown as 0.
  if (Header.Format == TROMFormat::NES20)
    Facts.push_back({"submapper", std::to_string(Header.Submapper)});
  Facts.push_back({"prg-rom", ByteSizeText(Header.PRGROMSize)});
  // A CHR ROM size of zero is shown as CHR RAM instead of "0 bytes".
  Facts.push_back({"chr-rom", Header.CHRROMSize == 0 ? "none (CHR RAM)" : ByteSizeText(Header.CHRROMSize)});
  Facts.push_back({"trainer", YesNo(Header.HasTrainer)});
  Facts.push_back({"battery", YesNo(Header.HasBattery)});
  Facts.push_back({"mirroring", MirroringName(Header.Mirroring)});
}

void AddLogFacts(const TCDLLogSummary& Log, std::vector<TROMFact>& Facts)
{
  Facts.push_back({"log-layout", CDLLayoutName(Log.Layout)});
  Facts.push_back({"log-size", ByteSizeText(static_cast<std::uint64_t>(Log.Size))});
  // An empty MatchesROM means the comparison was never made, which is told apart from "no".
  Facts.push_back({"log-matches", Log.MatchesROM ? YesNo(*Log.MatchesROM) : "not checked"});
}

} // namespace

std::vector<TROMFact> ROMFacts(const std::string& ROMPath, std::span<const std::uint8_t> Image,
                               const std::optional<TCDLLogSummary>& LastLog)
{
  const TINESHeader Header = ReadINESHeader(Image);
  std::vector<TROMFact> Facts = {
      {"file", ExtractFileName(ROMPath)},
      {"size", ByteSizeText(Image.size())},
      {"crc32", CRC32Text(CRC32(Image))},
      {"format", FormatName(Header.Format)},
  };
  if (Header.Format != TROMFormat::NotINES)
    AddHeaderFacts(Image, Header, Facts);
  if (LastLog)
    AddLogFacts(*LastLog, Facts);
  return Facts;
}
