#include "AnySteps.h"
#include "CorruptionHistory.h"
#include "ReferenceHistory.h"
#include "journal/JournalFormat.h"
#include "journal/JournalReplay.h"

#include "Errors.h"
#include "Recipe.h"

#include <gtest/gtest.h>

#include <numeric>
#include <random>
#include <vector>

namespace {

using TImage = std::vector<std::uint8_t>;

// Bytes from a small alphabet half the time, so that the bytes replace-matching looks for
// are there.
TImage RandomImage(std::mt19937& Random, std::size_t Size)
{
  TImage Image(Size);
  const unsigned Alphabet = Random() % 2 ? 4 : 256;
  for (std::uint8_t& Byte : Image)
    Byte = static_cast<std::uint8_t>(Random() % Alphabet);
  return Image;
}

// One to three steps of every mode, to be applied instead of another.
std::vector<TCorruptionStep> AnySteps(std::mt19937& Random, std::size_t Size)
{
  std::vector<TCorruptionStep> Steps(1 + Random() % 3);
  for (TCorruptionStep& Step : Steps)
    Step = AnyStep(Random, Size, 200);
  return Steps;
}

// A step in effect of the reference, if it has one.
std::optional<std::size_t> AnyStepInEffect(std::mt19937& Random, const TReferenceHistory& Reference)
{
  if (Reference.Position == 0)
    return std::nullopt;
  const std::size_t Index = Random() % Reference.Position;
  return Reference.CanReplace(Index) ? std::optional(Index) : std::nullopt;
}

// Runs random sequences of apply, apply instead, undo, redo and switch, with steps of every
// mode, and compares every result with the reference, and what the image would be without a
// step too.
void CompareWithReference(std::size_t SavedBytesBudget, unsigned Seed)
{
  std::mt19937 Random(Seed);
  for (int Trial = 0; Trial < 40; ++Trial) {
    const std::size_t Size = 1 + Random() % 600;
    TReferenceHistory Reference{.Base = RandomImage(Random, Size)};
    TCorruptionHistory History(Reference.Base, SavedBytesBudget);
    for (int Operation = 0; Operation < 150; ++Operation) {
      const unsigned What = Random() % 11;
      if (What < 4) {
        const TCorruptionStep Step = AnyStep(Random, Size, 200);
        History.Apply(Step);
        Reference.Apply(Step);
      } else if (What == 10) {
        if (const std::optional<std::size_t> Index = AnyStepInEffect(Random, Reference)) {
          const std::vector<TCorruptionStep> Steps = AnySteps(Random, Size);
          History.ApplyInstead(*Index, Steps);
          Reference.ApplyInstead(*Index, Steps);
        }
      } else if (What < 6) {
        History.Undo();
        Reference.Undo();
      } else if (What < 8) {
        History.Redo();
        Reference.Redo();
      } else if (!Reference.Steps.empty()) {
        const std::size_t Index = Random() % Reference.Steps.size();
        const bool On = Random() % 2 == 0;
        History.SetOn(Index, On);
        Reference.SetOn(Index, On);
      }
      ASSERT_EQ(History.Count(), Reference.Steps.size());
      ASSERT_EQ(History.Position(), Reference.Position);
      ASSERT_EQ(History.Image(), Reference.Image()) << "trial " << Trial << ", operation " << Operation;
      if (!Reference.Steps.empty()) {
        const std::size_t Index = Random() % Reference.Steps.size();
        ASSERT_EQ(History.ImageWithout(Index), Reference.ImageWithout(Index)) << "trial " << Trial << ", step " << Index;
      }
    }
    EXPECT_EQ(History.Base(), Reference.Base);
  }
}

// Any history, written to a journal as a session appends it and as it is written whole, and
// read back, gives the same image, position and switches.
void CompareJournalsWithReference(unsigned Seed)
{
  std::mt19937 Random(Seed);
  for (int Trial = 0; Trial < 40; ++Trial) {
    const std::size_t Size = 1 + Random() % 600;
    TReferenceHistory Reference{.Base = RandomImage(Random, Size)};
    TCorruptionHistory History(Reference.Base);
    std::string Appended = JournalHeaderText(IdentityOf(Reference.Base), "/roms/game\n%.nes");
    for (int Operation = 0; Operation < 60; ++Operation) {
      const unsigned What = Random() % 10;
      // Steps of every mode, carrying only what their mode takes, as a journal keeps them.
      TJournalOperation Done{TJournalOperation::Apply, AnyStep(Random, Size, 200), 0};
      const std::optional<std::size_t> Replaced = AnyStepInEffect(Random, Reference);
      if (What < 4) {
        Reference.Apply(Done.Step);
      } else if (What == 4 && Replaced) {
        Done = {TJournalOperation::ApplyInstead, {}, *Replaced, AnySteps(Random, Size)};
        Reference.ApplyInstead(Done.Index, Done.Steps);
      } else if (What < 6 && Reference.Position > 0) {
        Done.Kind = TJournalOperation::Undo;
        Reference.Undo();
      } else if (What < 8 && Reference.Position < Reference.Steps.size()) {
        Done.Kind = TJournalOperation::Redo;
        Reference.Redo();
      } else if (What >= 8 && !Reference.Steps.empty()) {
        Done.Index = Random() % Reference.Steps.size();
        Done.Kind = Random() % 2 ? TJournalOperation::SwitchOn : TJournalOperation::SwitchOff;
        Reference.SetOn(Done.Index, Done.Kind == TJournalOperation::SwitchOn);
      } else {
        continue;
      }
      ApplyOperation(History, Done);
      Appended += JournalLinesText({&Done, 1});
    }
    for (const std::string& Text : {Appended, JournalTextOf(History, "/roms/game\n%.nes")}) {
      const std::optional<TJournal> Journal = ParseJournal(Text);
      ASSERT_TRUE(Journal) << Text;
      EXPECT_EQ(Journal->ROMPath, "/roms/game\n%.nes");
      TJournalReplay Replay = ReplayJournal(*Journal, Reference.Base, Reference.Image());
      EXPECT_EQ(Replay.History.Image(), Reference.Image()) << "trial " << Trial;
      EXPECT_EQ(Replay.History.Position(), Reference.Position);
      EXPECT_EQ(Replay.History.Count(), Reference.Steps.size());
      for (std::size_t Step = 0; Step < Reference.Steps.size(); ++Step) {
        EXPECT_EQ(Replay.History.Step(Step), Reference.Steps[Step]);
        EXPECT_EQ(Replay.History.IsOn(Step), Reference.On[Step]);
        EXPECT_EQ(Replay.History.ChangeOf(Step).Instead, History.ChangeOf(Step).Instead);
        EXPECT_EQ(Replay.History.ChangeOf(Step).First, History.ChangeOf(Step).First);
      }
      EXPECT_EQ(Replay.ROM, TROMInHistory::Last);
      // Undone to the start and redone to the end, it goes through the same states.
      TCorruptionHistory Undone = std::move(Replay.History);
      TReferenceHistory Expected = Reference;
      while (Expected.Position > 0) {
        Undone.Undo();
        Expected.Undo();
        ASSERT_EQ(Undone.Image(), Expected.Image()) << "trial " << Trial;
      }
      while (Expected.Position < Expected.Steps.size()) {
        Undone.Redo();
        Expected.Redo();
        ASSERT_EQ(Undone.Image(), Expected.Image()) << "trial " << Trial;
      }
    }
  }
}

} // namespace

TEST(CorruptionHistory, AnyHistoryWrittenToAJournalAndReadBackIsTheSame)
{
  CompareJournalsWithReference(6);
}

TEST(CorruptionHistory, AJournalTellsWhichOfItsStatesTheROMHolds)
{
  const TImage Base(64, 0);
  TCorruptionHistory History(Base);
  std::string Text = JournalHeaderText(IdentityOf(Base), "/roms/game.nes");
  const TJournalOperation Operations[] = {{TJournalOperation::Apply, {.First = 0, .Last = 7, .Value = 1}, 0},
                                          {TJournalOperation::Apply, {.First = 4, .Last = 11, .Value = 2}, 0},
                                          {TJournalOperation::Undo, {}, 0},
                                          {TJournalOperation::SwitchOff, {}, 0}};
  std::vector<TImage> States = {Base};
  for (const TJournalOperation& Operation : Operations) {
    ApplyOperation(History, Operation);
    States.push_back(History.Image());
  }
  Text += JournalLinesText(Operations);
  const TJournal Journal = *ParseJournal(Text + "redo"); // a last line a kill cut short is no change
  EXPECT_EQ(Journal.Operations.size(), 4u);
  EXPECT_EQ(ReplayJournal(Journal, Base, States[4]).ROM, TROMInHistory::Last);
  for (std::size_t State = 1; State < 4; ++State)
    EXPECT_EQ(ReplayJournal(Journal, Base, States[State]).ROM, TROMInHistory::Earlier) << State;
  EXPECT_EQ(ReplayJournal(Journal, Base, TImage(64, 9)).ROM, TROMInHistory::None);
  EXPECT_EQ(ReplayJournal(Journal, Base, TImage(65, 0)).ROM, TROMInHistory::None);
  // A change its history cannot take is a damaged journal.
  EXPECT_THROW(ReplayJournal(*ParseJournal(Text + "redo\nredo\n"), Base, Base), TError);
  EXPECT_FALSE(ParseJournal(Text + "off 0\n"));
  EXPECT_FALSE(ParseJournal(Text + "step replace 00000 00040 value 00\n")) << "past the base";
}

// Keeping only a few bytes of a step: the step switched off and one-byte steps applied in its
// stead, one change that one Undo takes back whole and one Redo puts back, in a journal too.
TEST(CorruptionHistory, StepsAppliedInsteadOfAnotherAreOneChange)
{
  const TImage Base(32, 0);
  TCorruptionHistory History(Base);
  History.Apply({.First = 0, .Last = 15, .Mode = TCorruptionMode::Replace, .Value = 9});
  History.Apply({.First = 8, .Last = 23, .Mode = TCorruptionMode::Increase, .Value = 1});
  const TImage Corrupted = History.Image();
  const TCorruptionStep Kept[] = {{.First = 3, .Last = 3, .Mode = TCorruptionMode::Replace, .Value = 9},
                                  {.First = 12, .Last = 12, .Mode = TCorruptionMode::Replace, .Value = 10}};
  History.ApplyInstead(0, Kept);
  TImage Expected(32, 0);
  Expected[3] = 9;
  std::fill(Expected.begin() + 8, Expected.begin() + 24, 1);
  Expected[12] = 10;
  EXPECT_EQ(History.Image(), Expected);
  EXPECT_FALSE(History.IsOn(0));
  EXPECT_EQ(History.Count(), 4u);
  EXPECT_EQ(History.ChangeOf(3).First, 2u);
  EXPECT_EQ(History.ChangeOf(2).Count, 2u);
  EXPECT_EQ(History.ChangeOf(2).Instead, 0u);
  EXPECT_FALSE(History.ChangeOf(1).Instead);

  std::string Text = JournalTextOf(History, "/roms/game.nes");
  EXPECT_NE(Text.find("\ninstead 1 2\nstep replace 00003 00003 value 09\nstep replace 0000C 0000C value 0A\n"),
            std::string::npos)
      << Text;
  History.Undo();
  EXPECT_EQ(History.Image(), Corrupted);
  EXPECT_TRUE(History.IsOn(0));
  EXPECT_EQ(History.Position(), 2u);
  History.Redo();
  EXPECT_EQ(History.Image(), Expected);
  EXPECT_EQ(History.Position(), 4u);
  // Read back, and with its last change cut short by a kill, as the first step line was written.
  EXPECT_EQ(ReplayJournal(*ParseJournal(Text), Base, Expected).History.Image(), Expected);
  Text.resize(Text.find("step replace 0000C"));
  const TJournalReplay Short = ReplayJournal(*ParseJournal(Text), Base, Corrupted);
  EXPECT_EQ(Short.History.Image(), Corrupted);
  EXPECT_EQ(Short.History.Count(), 2u);
  EXPECT_FALSE(ParseJournal(Text + "undo\n")) << "a change's lines must be steps";
  // Only a step in effect can be replaced.
  History.Undo();
  History.Undo();
  EXPECT_THROW(ReplayJournal(*ParseJournal(JournalTextOf(History, "/r.nes") + "instead 2 1\nstep replace 00000 00000 value 01\n"), Base, Base),
               TError);
}

TEST(CorruptionHistory, AnySequenceOfApplyUndoRedoAndSwitchGivesTheReferenceImage)
{
  CompareWithReference(TCorruptionHistory::DefaultSavedBytesBudget, 1);
}

// Past the budget the oldest steps' saved bytes are dropped; undoing them replays the
// history over their ranges, and must be just as exact.
TEST(CorruptionHistory, UndoStaysExactWhenSavedBytesAreDropped)
{
  CompareWithReference(0, 2);
  CompareWithReference(3000, 3);
}

TEST(CorruptionHistory, SavedBytesStayWithinTheBudget)
{
  std::mt19937 Random(4);
  const std::size_t Budget = 64 * 1024;
  TCorruptionHistory History(TImage(1 << 16, 0x55), Budget);
  for (int Step = 0; Step < 300; ++Step) {
    History.Apply({.First = 0, .Last = 999, .Mode = TCorruptionMode::Replace, .Value = static_cast<std::uint8_t>(Step)});
    EXPECT_LE(History.SavedBytes(), Budget);
  }
  EXPECT_LT(History.SavedBytes(), Budget);
  EXPECT_GT(History.SavedBytes(), 0u) << "the newest steps keep their bytes";
  for (int Step = 0; Step < 300; ++Step)
    History.Undo();
  EXPECT_EQ(History.Image(), TImage(1 << 16, 0x55));
}

TEST(CorruptionHistory, UndoAndRedoOfARandomStepGiveTheSameBytes)
{
  std::mt19937 Random(5);
  const TImage Base = RandomImage(Random, 4096);
  TCorruptionHistory History(Base);
  History.Apply({.First = 16, .Last = 4000, .Seed = 99, .Mode = TCorruptionMode::Random});
  const TImage Corrupted = History.Image();
  History.Undo();
  EXPECT_EQ(History.Image(), Base);
  History.Redo();
  EXPECT_EQ(History.Image(), Corrupted);
}

TEST(CorruptionHistory, ANewStepAfterAnUndoDropsWhatCouldHaveBeenRedone)
{
  TCorruptionHistory History(TImage(32, 0));
  History.Apply({.First = 0, .Last = 3, .Mode = TCorruptionMode::Increase, .Value = 1});
  History.Apply({.First = 4, .Last = 7, .Mode = TCorruptionMode::Increase, .Value = 2});
  History.Undo();
  EXPECT_TRUE(History.CanRedo());
  History.Apply({.First = 8, .Last = 9, .Mode = TCorruptionMode::Replace, .Value = 3});
  EXPECT_FALSE(History.CanRedo());
  ASSERT_EQ(History.Count(), 2u);
  EXPECT_EQ(History.Step(1).Mode, TCorruptionMode::Replace);
  EXPECT_EQ(History.StepsInEffect().size(), 2u);
}

TEST(CorruptionHistory, SwitchingAReplaceOffLetsALaterIncreaseGiveWhatItWouldHaveGiven)
{
  TCorruptionHistory History(TImage{10, 20, 30, 40});
  History.Apply({.First = 0, .Last = 3, .Mode = TCorruptionMode::Replace, .Value = 0x80});
  History.Apply({.First = 1, .Last = 2, .Mode = TCorruptionMode::Increase, .Value = 1});
  EXPECT_EQ(History.Image(), (TImage{0x80, 0x81, 0x81, 0x80}));
  History.SetOn(0, false);
  EXPECT_EQ(History.Image(), (TImage{10, 21, 31, 40}));
  History.Undo(); // the increase
  EXPECT_EQ(History.Image(), (TImage{10, 20, 30, 40}));
  History.SetOn(0, true);
  EXPECT_EQ(History.Image(), (TImage{0x80, 0x80, 0x80, 0x80}));
  History.Redo();
  EXPECT_EQ(History.Image(), (TImage{0x80, 0x81, 0x81, 0x80}));
}

// A copy reads bytes outside its range: switching off the step that wrote them changes what
// the copy wrote, far from the switched step's own range.
TEST(CorruptionHistory, SwitchingAStepOffChangesWhatALaterCopyTookFromIt)
{
  TImage Base(16);
  std::iota(Base.begin(), Base.end(), std::uint8_t{0});
  TCorruptionHistory History(Base);
  History.Apply({.First = 0, .Last = 3, .Mode = TCorruptionMode::Replace, .Value = 0xAA});
  History.Apply({.First = 10, .Last = 13, .Mode = TCorruptionMode::CopyFrom, .Operand = 2});
  History.Apply({.First = 12, .Last = 15, .Mode = TCorruptionMode::Shift, .Operand = -1});
  EXPECT_EQ(History.Image(), (TImage{0xAA, 0xAA, 0xAA, 0xAA, 4, 5, 6, 7, 8, 9, 0xAA, 0xAA, 5, 14, 15, 15}));
  History.SetOn(0, false);
  EXPECT_EQ(History.Image(), (TImage{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 2, 3, 5, 14, 15, 15}));
  History.Undo(); // the shift, by its saved bytes, which the switch brought up to date
  EXPECT_EQ(History.Image(), (TImage{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 2, 3, 4, 5, 14, 15}));
  History.SetOn(0, true);
  EXPECT_EQ(History.Image(), (TImage{0xAA, 0xAA, 0xAA, 0xAA, 4, 5, 6, 7, 8, 9, 0xAA, 0xAA, 4, 5, 14, 15}));
}
