/*
 * Turns the Engines window's fields into one corruption step for an image. The target first gives
 * a span: the range fields, a ROM part found from the header, or a log range picked by Draw. That
 * span is checked against the image and, when asked, trimmed past the header. The mode's
 * parameters, the intensity and the seed are then read into the step, and the whole step is
 * checked once more. Each refusal comes back as no step with its reason; a success comes back with
 * the message of what was done.
 */
#include "EngineFields.h"

#include "Errors.h"
#include "HexFieldValue.h"
#include "HexOffsetText.h"
#include "StepRequest.h"
#include "StepText.h"
#include "Targets.h"

namespace {

// Indexed by TTarget, so these names must keep the enum's order.
constexpr std::string_view TargetNames[] = {"The range fields", "PRG ROM", "CHR ROM", "All but the header",
                                            "A random data range of the log"};

// How the window's fields are called in its messages.
std::string_view FieldName(TParameter Parameter)
{
  switch (Parameter) {
  case TParameter::Match:
    return "\"Match\"";
  case TParameter::By:
    return "\"By\"";
  case TParameter::From:
    return "\"From\"";
  case TParameter::Block:
    return "\"Block\"";
  // Value lands here, and so would None, which ParametersOf never yields.
  default:
    return "\"Value\"";
  }
}

// The span the target names in the image; a part the ROM lacks raises TError.
std::optional<TOffsetSpan> TargetSpan(const TEngineFields& Fields, std::span<const std::uint8_t> Image,
                                      const TCDLRangeList* Log, std::uint64_t Draw)
{
  switch (Fields.Target) {
  case TTarget::RangeFields: {
    // End is read into its own variable first so that, when both fields are malformed, the error
    // names the end field. Inside the braces the start field would be read first.
    const std::int32_t End = HexFieldValue(Fields.EndRange);
    return TOffsetSpan{HexFieldValue(Fields.StartRange), End};
  }
  case TTarget::PRG:
    return ROMPartSpan(Image, TROMPart::PRG);
  case TTarget::CHR:
    return ROMPartSpan(Image, TROMPart::CHR);
  case TTarget::AllButHeader:
    return ROMPartSpan(Image, TROMPart::AllButHeader);
  case TTarget::LogRange:
    break;
  }
  // Without an open log there is nothing to draw from; the caller turns the empty answer into its
  // message.
  if (!Log)
    return std::nullopt;
  return PickLogRange(*Log, Draw);
}

void ReadIntensity(const TEngineFields& Fields, TCorruptionStep& Step)
{
  // Moving modes always change their whole range, so Stride and Count are left untouched.
  if (ModeFacts(Step.Mode).ReadsOtherOffsets)
    return;
  if (Fields.ChosenBytes) {
    Step.Count = ReadChosenCount(Fields.Bytes, "\"Random bytes\"");
    return;
  }
  const std::optional<std::uint16_t> Every = ParseEvery(Fields.Every);
  if (!Every)
    throw TError(EveryRefusal(Fields.Every));
  Step.Stride = *Every;
}

} // namespace

std::string_view TargetName(TTarget Target)
{
  return TargetNames[static_cast<std::size_t>(Target)];
}

TCorruptionRequest ReadEngineFields(const TEngineFields& Fields, std::span<const std::uint8_t> Image,
                                    const TCDLRangeList* Log, std::uint64_t Draw)
{
  std::optional<TOffsetSpan> Span = TargetSpan(Fields, Image, Log, Draw);
  if (!Span)
    return {std::nullopt, "Open a code/data log first: a random range is drawn from its data ranges."};
  if (const std::optional<std::string> Refusal = RangeRefusal(static_cast<std::int32_t>(Span->First),
                                                              static_cast<std::int32_t>(Span->Last), Image.size()))
    return {std::nullopt, *Refusal};
  if (Fields.ProtectHeader) {
    const TOffsetSpan Kept = WithoutHeader(*Span, ReadINESHeader(Image));
    // A range lying wholly in a 16-byte iNES header, such as 0-F, keeps nothing.
    if (Kept.Empty())
      return {std::nullopt, HeaderOnlyRefusal(*Span)};
    Span = Kept;
  }
  TCorruptionStep Step{.First = static_cast<std::int32_t>(Span->First), .Last = static_cast<std::int32_t>(Span->Last),
                       .Mode = Fields.Mode};
  // Only the mode's own parameters are read, in table order, so a field the mode does not take may
  // hold any text.
  for (const TParameterRule& Rule : ParametersOf(Step.Mode))
    ReadParameter(Rule, Fields.Parameters[Rule.Parameter], FieldName(Rule.Parameter), Step);
  ReadIntensity(Fields, Step);
  if (TakesSeed(Step))
    Step.Seed = ReadSeed(Fields.Seed, "\"Seed\"");
  // The finished step is checked as a whole against the image size, after every field has been
  // read.
  if (const std::optional<std::string> Refusal = StepRefusal(Step, Image.size()))
    return {std::nullopt, *Refusal};
  // The message shows the span as it ended up, which may start after the header, not the typed
  // range texts.
  return {Step, DoneMessage(Step, HexOffsetText(Step.First), HexOffsetText(Step.Last))};
}
