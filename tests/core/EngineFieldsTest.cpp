// The Engines window's fields, read by the core: what each target names, the header kept,
// and each field's refusal in the window's words.

#include "Errors.h"
#include "TestFiles.h"
#include "corruption/EngineFields.h"
#include "corruption/Targets.h"

#include <gtest/gtest.h>

namespace {

// 16 KiB of PRG ROM and 8 KiB of CHR ROM after the header, and a trainer when Flags6 has it.
TBytes INESImage(std::uint8_t Flags6 = 0, std::uint8_t CHRBanks = 1)
{
  // Bytes 4 to 6 give one 16 KiB PRG bank, CHRBanks 8 KiB CHR banks and Flags6, whose bit 0x04
  // marks a 512-byte trainer.
  TBytes Image = {'N', 'E', 'S', 0x1A, 1, CHRBanks, Flags6};
  // Growing to 16 first zero-fills header bytes 7 to 15, so only the body after them takes the
  // 0x5A filler; INESImage(0x04) comes to 16 + 512 + 16384 + 8192 = 0x6210 bytes.
  Image.resize(16);
  Image.resize(16 + (Flags6 & 0x04 ? 512 : 0) + 16384 + CHRBanks * 8192, 0x5A);
  return Image;
}

// A valid Xor of FF over offsets 0 to 1F that each case below alters in one field only, so any
// refusal can be laid to that field.
TEngineFields XorFields(TTarget Target)
{
  TEngineFields Fields;
  Fields.Target = Target;
  Fields.StartRange = "0";
  Fields.EndRange = "1F";
  Fields.Mode = TCorruptionMode::Xor;
  Fields.Parameters[TParameter::Value] = "FF";
  return Fields;
}

// The fixed draw of 7 is what lets the log-range case expect the second of the two log ranges.
TCorruptionRequest Read(const TEngineFields& Fields, const TBytes& Image, const TCDLRangeList* Log = nullptr)
{
  return ReadEngineFields(Fields, Image, Log, 7);
}

} // namespace

TEST(EngineFields, EachTargetNamesItsSpanAndTheHeaderIsKept)
{
  TCDLRangeList Log;
  Log.Add({0x20, 0x2F});
  Log.Add({0x4010, 0x4011});
  // With the 16-byte header, PRG ends at 0x10 + 0x4000 - 1 = 0x400F and CHR at 0x600F; a trainer
  // shifts both by 0x200, and Last is inclusive.
  const struct {
    const char* What;
    TEngineFields Fields;
    TBytes Image;
    std::int32_t First, Last;
  } Cases[] = {
      {"range fields, from the header on: the header kept", XorFields(TTarget::RangeFields), INESImage(), 0x10, 0x1F},
      {"PRG ROM", XorFields(TTarget::PRG), INESImage(), 0x10, 0x400F},
      {"PRG ROM after a trainer", XorFields(TTarget::PRG), INESImage(0x04), 0x210, 0x420F},
      {"CHR ROM", XorFields(TTarget::CHR), INESImage(), 0x4010, 0x600F},
      {"all but the header and trainer", XorFields(TTarget::AllButHeader), INESImage(0x04), 0x210, 0x620F},
      {"a range of the log: Draw 7 picks the second of two", XorFields(TTarget::LogRange), INESImage(), 0x4010, 0x4011},
  };
  for (const auto& Case : Cases) {
    const TCorruptionRequest Request = Read(Case.Fields, Case.Image, &Log);
    // ASSERT rather than EXPECT because Step is dereferenced next; a refusal's message is printed
    // with the case's name.
    ASSERT_TRUE(Request.Step) << Case.What << ": " << Request.Message;
    EXPECT_EQ(Request.Step->First, Case.First) << Case.What;
    EXPECT_EQ(Request.Step->Last, Case.Last) << Case.What;
  }

  // With protection off, the fields' start of 0 is taken as written instead of being moved past
  // the header.
  TEngineFields Unprotected = XorFields(TTarget::RangeFields);
  Unprotected.ProtectHeader = false;
  EXPECT_EQ(Read(Unprotected, INESImage()).Step->First, 0);
  // A file without an iNES header has none to keep.
  EXPECT_EQ(Read(XorFields(TTarget::RangeFields), TBytes(64, 0)).Step->First, 0);
  // Offsets are shown as five hex digits, and the range shown is the one left after the header was
  // kept, not the fields' 0 to 1F.
  EXPECT_EQ(Read(XorFields(TTarget::RangeFields), INESImage()).Message,
            "Bytes between 00010 to 0001F have been XORed with FF.");
}

TEST(EngineFields, RefusalsAreToldInTheWindowsWords)
{
  // Folds both ways of refusing, a request with no step and a thrown TError, into one string, and
  // reports an accepted request as "no refusal".
  const auto Refusal = [](TEngineFields Fields, const TBytes& Image = INESImage()) {
    try {
      const TCorruptionRequest Request = Read(Fields, Image);
      return Request.Step ? std::string("no refusal") : Request.Message;
    } catch (const TError& Error) {
      return std::string(Error.what());
    }
  };
  TEngineFields InHeader = XorFields(TTarget::RangeFields);
  // 0 to F lies wholly within the 16 header bytes, so nothing is left to change once they are
  // kept.
  InHeader.EndRange = "F";
  EXPECT_EQ(Refusal(InHeader), "The range 00000-0000F lies within the iNES header and trainer, which \"Protect the "
                               "header\" keeps as they are.");
  TEngineFields Reversed = XorFields(TTarget::RangeFields);
  Reversed.StartRange = "20";
  EXPECT_EQ(Refusal(Reversed), "The end range is less than the start range.");
  TEngineFields Negative = XorFields(TTarget::RangeFields);
  // The bounds in the message are the image's: 16 + 16384 + 8192 = 0x6010 bytes, so its last
  // offset is 0600F.
  Negative.StartRange = "FFFFFFF0";
  EXPECT_EQ(Refusal(Negative), "The range must lie within the ROM, from 00000 to 0600F.");
  EXPECT_EQ(Refusal(XorFields(TTarget::LogRange)),
            "Open a code/data log first: a random range is drawn from its data ranges.");
  EXPECT_EQ(Refusal(XorFields(TTarget::CHR), INESImage(0, 0)),
            "The ROM has no CHR ROM: its header gives none (the game draws its tiles in CHR RAM), so there is no "
            "chr range.");

  TEngineFields Rotate = XorFields(TTarget::RangeFields);
  Rotate.Mode = TCorruptionMode::RotateLeft;
  Rotate.Parameters[TParameter::By] = "9";
  EXPECT_EQ(Refusal(Rotate), "\"By\" takes a whole number of bits from 1 to 7, not \"9\".");
  TEngineFields Copy = XorFields(TTarget::RangeFields);
  Copy.Mode = TCorruptionMode::CopyFrom;
  // The source is as long as the range left after the header, 0x10 to 0x1F or 16 bytes, so from
  // 6001 it runs to 6010, one byte past 600F.
  Copy.Parameters[TParameter::From] = "6001";
  EXPECT_EQ(Refusal(Copy), "The source, 06001 to 06010, must lie within the ROM, from 00000 to 0600F.");
  TEngineFields Chosen = XorFields(TTarget::RangeFields);
  Chosen.ChosenBytes = true;
  // Seventeen bytes cannot be chosen from the 16 that the protected range 10 to 1F holds.
  Chosen.Bytes = "17";
  Chosen.Seed = "5";
  EXPECT_EQ(Refusal(Chosen), "The range 00010-0001F holds only 16 bytes, fewer than the 17 to change.");
  Chosen.Bytes = "x";
  EXPECT_EQ(Refusal(Chosen), "\"Random bytes\" takes a whole number of bytes from 1 to 2147483647, not \"x\".");
  Chosen.Bytes = "3";
  Chosen.Seed = "";
  EXPECT_EQ(Refusal(Chosen), "\"Seed\" takes 1 to 16 hexadecimal digits, not \"\".");
  TEngineFields Matching = XorFields(TTarget::RangeFields);
  Matching.Mode = TCorruptionMode::ReplaceMatching;
  Matching.Parameters[TParameter::Match] = "G";
  // Unlike the others, this refusal is the text of the thrown number conversion, with a "$" before
  // the field's text.
  EXPECT_EQ(Refusal(Matching), "'$G' is not a valid integer value");
}

// The fields a mode does not take are never read, however they read.
TEST(EngineFields, OnlyTheModesOwnFieldsAreRead)
{
  TEngineFields Fields = XorFields(TTarget::RangeFields);
  Fields.Mode = TCorruptionMode::Shuffle;
  for (const TParameter Parameter : EveryParameter)
    Fields.Parameters[Parameter] = "junk";
  Fields.Every = Fields.Bytes = "junk";
  Fields.ChosenBytes = true;
  // Shuffle reads only the range, Block and Seed: the junk in every other parameter and in Every
  // and Bytes, even with ChosenBytes set, is never parsed.
  Fields.Parameters[TParameter::Block] = "4";
  Fields.Seed = "ABC";
  const TCorruptionRequest Request = Read(Fields, INESImage());
  ASSERT_TRUE(Request.Step) << Request.Message;
  // The seed field is hexadecimal, so "ABC" becomes 0xABC, and the block size lands in Operand.
  EXPECT_EQ(*Request.Step, (TCorruptionStep{.First = 0x10, .Last = 0x1F, .Seed = 0xABC, .Mode = TCorruptionMode::Shuffle,
                                            .Operand = 4}));
  EXPECT_EQ(Request.Message, "Bytes between 00010 to 0001F have been shuffled in blocks of 4.");
}

TEST(Targets, RegionsOfRangesAndChangesOfTheHeader)
{
  // With a trainer, PRG spans 0x210 to 0x420F and CHR 0x4210 to 0x620F; a span crossing from one
  // into the other is PRG+CHR, and one that begins in the header or ends past CHR is other.
  const TINESHeader Header = ReadINESHeader(INESImage(0x04));
  const std::pair<TOffsetSpan, std::string_view> Regions[] = {
      {{0x210, 0x220}, "PRG"},       {{0x420F, 0x420F}, "PRG"},   {{0x4210, 0x620F}, "CHR"},
      {{0x4200, 0x4300}, "PRG+CHR"}, {{0x0F, 0x220}, "other"},    {{0x6200, 0x6210}, "other"},
  };
  for (const auto& [Span, Region] : Regions)
    EXPECT_EQ(RegionName(RegionOf(Span, Header)), Region) << Span.First << "-" << Span.Last;
  EXPECT_EQ(RegionName(RegionOf({0x10, 0x20}, TINESHeader{})), "other") << "no iNES header";

  const TBytes Image = INESImage();
  TBytes Changed = Image;
  // 0x10 is the first byte after the header and 0x0F its last, so only the second change counts.
  Changed[0x10] ^= 1;
  EXPECT_FALSE(ChangedINESHeader(Image, Changed));
  Changed[0x0F] ^= 1;
  EXPECT_TRUE(ChangedINESHeader(Image, Changed));
  EXPECT_FALSE(ChangedINESHeader(TBytes(32, 0), TBytes(32, 1))) << "a file without an iNES header has none to change";
}
