#pragma once

#include "CDLObj.h"
#include "CorruptionStep.h"
#include "INESHeader.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

// What a corruption can be aimed at besides two offsets: the parts of an iNES ROM its header
// names, and the data ranges of a code/data log.

enum class TROMPart { PRG, CHR, AllButHeader };

// The part's word for tavrox-cli's --range: "prg", "chr" or "rom".
std::string_view ROMPartWord(TROMPart Part);
std::optional<TROMPart> ROMPartOfWord(std::string_view Word);

// The offsets of the part in the image, as its header gives them and as far as the file
// holds them: the PRG ROM, the CHR ROM, or everything after the header and the trainer. A
// part the image does not have (no iNES header, no CHR ROM, a file that ends before it)
// raises TError saying why.
TOffsetSpan ROMPartSpan(std::span<const std::uint8_t> Image, TROMPart Part);

// The span with its start moved past the iNES header and the trainer when it starts within
// them, so that the ROM still loads; empty when nothing is left. A file without an iNES
// header has none to keep.
TOffsetSpan WithoutHeader(TOffsetSpan Span, const TINESHeader& Header);

// Why a span lies wholly within the header and trainer that WithoutHeader keeps.
std::string HeaderOnlyRefusal(TOffsetSpan Span);

// Where a span of the file lies: in the PRG ROM, in the CHR ROM, across both, or elsewhere
// (the header, the trainer, bytes past what the header names).
enum class TROMRegion { PRG, CHR, PRGAndCHR, Other };
TROMRegion RegionOf(TOffsetSpan Span, const TINESHeader& Header);
// "PRG", "CHR", "PRG+CHR" or "other".
std::string_view RegionName(TROMRegion Region);

// One of the log's ranges, drawn by Draw (any number: the same one picks the same range);
// TError when the log has none.
TOffsetSpan PickLogRange(const TCDLRangeList& Ranges, std::uint64_t Draw);

// Whether going from Before to After changed the bytes of an iNES header.
bool ChangedINESHeader(std::span<const std::uint8_t> Before, std::span<const std::uint8_t> After);
