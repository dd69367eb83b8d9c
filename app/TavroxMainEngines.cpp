// The main window's side of the corruption engines: it makes the step the Engines window's
// fields ask for, and re-rolls the last one.

#include "TavroxMain.h"

#include "ui_TavroxMain.h"

#include "EnginesWindow.h"
#include "QtText.h"
#include "RandomStream.h"
#include "StepText.h"
#include "corruption/EngineFields.h"

void TfrmTavroxMain::actEnginesExecute()
{
  Engines->ShowBesideMainWindow();
}

void TfrmTavroxMain::cmdEnginesCorruptClick()
{
  if (!RequireROMImage())
    return;
  // The Engines window builds its fields around the main window's range texts. ReadEngineFields
  // turns them into a step seeded from the clock, using the log's ranges, or null when no log was
  // read.
  const TEngineFields Fields = Engines->Fields(ToCore(ui->txtStartRange->text()), ToCore(ui->txtEndRange->text()));
  const TCorruptionRequest Request = ReadEngineFields(Fields, Session.Image(), CDLRanges.get(), ClockSeed());
  // No step means the fields were refused: the message says why, and the image is left as it was.
  if (!Request.Step) {
    Dialogs->ShowMessage(FromCore(Request.Message));
    return;
  }
  Session.Apply(*Request.Step);
  Engines->ShowResult(FromCore(Request.Message));
  AutoSave();
}

void TfrmTavroxMain::cmdEnginesRerollClick()
{
  if (!RequireROMImage())
    return;
  const std::uint64_t Seed = ClockSeed();
  Session.Reroll(Seed);
  Engines->ShowSeed(Seed);
  // Reroll leaves the re-rolled step just before the history position, so that is the step
  // described here.
  const TCorruptionStep& Step = Session.History().Step(Session.History().Position() - 1);
  Engines->ShowResult(FromCore("Re-rolled: " + DescribeStep(Step) + ", seed " + SeedText(Seed) + "."));
  AutoSave();
}

void TfrmTavroxMain::lvwEnginesRangeDblClick(std::int32_t First, std::int32_t Last)
{
  ShowRange(First, Last);
}
