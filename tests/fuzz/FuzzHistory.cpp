// Arbitrary sequences of apply, apply instead, undo, redo and switch, on an arbitrary image,
// with a saved-bytes budget small enough that steps are also undone by replay: after every
// operation the image must equal the plain reference, the base with the done steps that are on
// applied in order, and so must the image without a step.
//
// Input: one byte for the image size, then operations of 16 bytes each: the kind, then the
// bytes a step of any mode is made from (see AnySteps.h), or the step to switch or replace.

#include "AnySteps.h"
#include "CorruptionHistory.h"
#include "ReferenceHistory.h"

#include <cstdlib>
#include <vector>

namespace {

constexpr std::size_t OperationSize = 16;
constexpr unsigned OperationKinds = 5; // apply, undo, redo, switch, apply instead

// A step made from the operation's bytes after its kind, taken in turn from the Skip-th and
// again from the first.
TCorruptionStep StepFrom(const std::uint8_t* Operation, std::size_t ImageSize, std::size_t Skip = 0)
{
  std::size_t Taken = Skip;
  const auto Next = [&] { return std::uint32_t{Operation[1 + Taken++ % (OperationSize - 1)]}; };
  return AnyStep(Next, ImageSize, ImageSize);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size)
{
  if (Size < 1)
    return 0;
  const std::size_t ImageSize = 1 + Data[0];
  TReferenceHistory Reference;
  for (std::size_t Offset = 0; Offset < ImageSize; ++Offset)
    Reference.Base.push_back(static_cast<std::uint8_t>(Offset * 37));
  TCorruptionHistory History(Reference.Base, 256);

  for (std::size_t At = 1; At + OperationSize <= Size; At += OperationSize) {
    const std::uint8_t* const Operation = Data + At;
    switch (Operation[0] % OperationKinds) {
    case 0: {
      const TCorruptionStep Step = StepFrom(Operation, ImageSize);
      History.Apply(Step);
      Reference.Apply(Step);
      break;
    }
    case 1:
      History.Undo();
      Reference.Undo();
      break;
    case 2:
      History.Redo();
      Reference.Redo();
      break;
    case 3:
      if (!Reference.Steps.empty()) {
        const std::size_t Index = Operation[1] % Reference.Steps.size();
        History.SetOn(Index, Operation[2] % 2 == 0);
        Reference.SetOn(Index, Operation[2] % 2 == 0);
      }
      break;
    default:
      if (Reference.Position > 0 && Reference.CanReplace(Operation[1] % Reference.Position)) {
        std::vector<TCorruptionStep> Steps;
        for (std::size_t Number = 0; Number <= Operation[2] % 3u; ++Number)
          Steps.push_back(StepFrom(Operation, ImageSize, 2 + Number * 5));
        History.ApplyInstead(Operation[1] % Reference.Position, Steps);
        Reference.ApplyInstead(Operation[1] % Reference.Position, Steps);
      }
    }
    if (History.Position() != Reference.Position || History.Count() != Reference.Steps.size() ||
        History.Image() != Reference.Image())
      std::abort();
    if (!Reference.Steps.empty() &&
        History.ImageWithout(Operation[3] % Reference.Steps.size()) != Reference.ImageWithout(Operation[3] % Reference.Steps.size()))
      std::abort();
  }
  return 0;
}
