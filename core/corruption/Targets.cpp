/*
 * Finds the PRG ROM, the CHR ROM or everything after the header in an iNES image, trims a span off
 * the header, says where a span lies, picks a code/data log range from a draw, and tells whether
 * the header changed. Each function either reads the header through ReadINESHeader or takes one
 * already read, and none keeps state. Spans are inclusive pairs of file offsets.
 */
#include "Targets.h"

#include "Errors.h"
#include "HexOffsetText.h"

#include <algorithm>
#include <limits>
#include <string>

namespace {

// Indexed by TROMPart's value, so this order must match the enum: PRG, CHR, AllButHeader.
constexpr std::string_view PartWords[] = {"prg", "chr", "rom"};

// Part must lie within Image, since its start is a pointer difference. Last is inclusive, so a
// 0x4000-byte part at 0x10 gives 0x10 to 0x400F.
TOffsetSpan SpanOf(std::span<const std::uint8_t> Part, std::span<const std::uint8_t> Image)
{
  const std::int64_t First = Part.data() - Image.data();
  return {First, First + static_cast<std::int64_t>(Part.size()) - 1};
}

TOffsetSpan HeaderPartSpan(std::span<const std::uint8_t> Image, const TINESHeader& Header, TROMPart Part)
{
  const std::span<const std::uint8_t> PRG = PRGROMOf(Image, Header);
  if (Part == TROMPart::PRG)
    return PRG.empty() ? TOffsetSpan{} : SpanOf(PRG, Image);
  // The CHR ROM starts right after the whole PRG ROM, so a file that does not hold all of the PRG
  // has no CHR in it.
  if (PRG.size() < Header.PRGROMSize)
    return {};
  const std::span<const std::uint8_t> Both = PRGAndCHRROMOf(Image, Header);
  // The CHR ROM is whatever follows the PRG within the span of both, as far as the file holds it.
  return SpanOf(Both.subspan(PRG.size()), Image);
}

} // namespace

std::string_view ROMPartWord(TROMPart Part)
{
  return PartWords[static_cast<std::size_t>(Part)];
}

std::optional<TROMPart> ROMPartOfWord(std::string_view Word)
{
  for (std::size_t Index = 0; Index < std::size(PartWords); ++Index)
    if (Word == PartWords[Index])
      return static_cast<TROMPart>(Index);
  return std::nullopt;
}

TOffsetSpan ROMPartSpan(std::span<const std::uint8_t> Image, TROMPart Part)
{
  const TINESHeader Header = ReadINESHeader(Image);
  // This case is handled before the NotINES check, so "rom" needs no iNES header. It is refused
  // only when nothing lies at or after the first PRG offset.
  if (Part == TROMPart::AllButHeader) {
    const TOffsetSpan Rest{Header.FirstPRGOffset(), static_cast<std::int64_t>(Image.size()) - 1};
    if (Rest.Empty())
      throw TError("The ROM holds nothing after its header and trainer.");
    return Rest;
  }
  if (Header.Format == TROMFormat::NotINES)
    throw TError("The ROM has no iNES header, so it names no PRG or CHR ROM: give the range as START-END.");
  // A header that gives no CHR ROM gets its own message here, not the message for a file that ends
  // early.
  if (Part == TROMPart::CHR && Header.CHRROMSize == 0)
    throw TError("The ROM has no CHR ROM: its header gives none (the game draws its tiles in CHR RAM), so there "
                 "is no chr range.");
  const TOffsetSpan Span = HeaderPartSpan(Image, Header, Part);
  if (Span.Empty())
    throw TError(std::string("The file ends before the ") + (Part == TROMPart::PRG ? "PRG" : "CHR") +
                 " ROM its header announces.");
  return Span;
}

TOffsetSpan WithoutHeader(TOffsetSpan Span, const TINESHeader& Header)
{
  // Only the start moves. A span that ends before the first PRG offset gets a start past its end
  // and becomes empty. With that offset at 0x10, the span 0x00-0x1F becomes 0x10-0x1F.
  if (Header.Format != TROMFormat::NotINES)
    Span.First = std::max<std::int64_t>(Span.First, Header.FirstPRGOffset());
  return Span;
}

std::string HeaderOnlyRefusal(TOffsetSpan Span)
{
  return "The range " + HexOffsetText(static_cast<std::int32_t>(Span.First)) + "-" +
         HexOffsetText(static_cast<std::int32_t>(Span.Last)) +
         " lies within the iNES header and trainer, which \"Protect the header\" keeps as they are.";
}

TROMRegion RegionOf(TOffsetSpan Span, const TINESHeader& Header)
{
  // The sizes are capped at the largest int32 before they are cast and added, so huge sizes in a
  // header cannot overflow the 64-bit sums.
  constexpr std::uint64_t Largest = std::numeric_limits<std::int32_t>::max();
  const std::int64_t PRGFirst = Header.FirstPRGOffset();
  const std::int64_t CHRFirst = PRGFirst + static_cast<std::int64_t>(std::min<std::uint64_t>(Header.PRGROMSize, Largest));
  const std::int64_t CHREnd = CHRFirst + static_cast<std::int64_t>(std::min<std::uint64_t>(Header.CHRROMSize, Largest));
  // A span counts as PRG or CHR only when it lies wholly within what the header names; touching
  // the header, the trainer or bytes past the CHR ROM makes it Other. With PRG at 0x10-0x400F and
  // CHR at 0x4010-0x600F, the span 0x4000-0x4020 is PRGAndCHR.
  if (Header.Format == TROMFormat::NotINES || Span.First < PRGFirst || Span.Last >= CHREnd)
    return TROMRegion::Other;
  if (Span.Last < CHRFirst)
    return TROMRegion::PRG;
  return Span.First >= CHRFirst ? TROMRegion::CHR : TROMRegion::PRGAndCHR;
}

std::string_view RegionName(TROMRegion Region)
{
  switch (Region) {
  case TROMRegion::PRG:
    return "PRG";
  case TROMRegion::CHR:
    return "CHR";
  case TROMRegion::PRGAndCHR:
    return "PRG+CHR";
  case TROMRegion::Other:
    break;
  }
  return "other";
}

TOffsetSpan PickLogRange(const TCDLRangeList& Ranges, std::uint64_t Draw)
{
  if (Ranges.Count() == 0)
    throw TError("The log has no data ranges to pick one from.");
  // Taking the draw modulo the count turns any 64-bit draw into a valid index: with 5 ranges, a
  // draw of 12 picks index 2.
  const TCDLRange& Range = Ranges.Items(static_cast<int>(Draw % static_cast<std::uint64_t>(Ranges.Count())));
  return {Range.StartOffset, Range.EndOffset};
}

bool ChangedINESHeader(std::span<const std::uint8_t> Before, std::span<const std::uint8_t> After)
{
  if (ReadINESHeader(Before).Format == TROMFormat::NotINES)
    return false;
  // An After too short to hold a header counts as changed. The size test comes first, so
  // std::equal never reads past After's end.
  return After.size() < INESHeaderSize || !std::equal(Before.begin(), Before.begin() + INESHeaderSize, After.begin());
}
