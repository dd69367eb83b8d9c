// The main window's side of the Preview and of the search for a step's bytes: it re-rolls the
// session with the seed the Preview found, and keeps or saves the bytes the search found.

#include "TavroxMain.h"

#include "ui_TavroxMain.h"

#include "FindBytesWindow.h"
#include "PreviewWindow.h"
#include "StepBisect.h"

void TfrmTavroxMain::actPreviewExecute()
{
  Preview->ShowBesideMainWindow();
}

void TfrmTavroxMain::actRerollUntilShowsExecute()
{
  if (!RequireROMImage())
    return;
  Preview->StartReroll();
}

void TfrmTavroxMain::cmdPreviewRerollFound(quint64 Seed, int Tries)
{
  Session.Reroll(Seed);
  Preview->ShowRerolled(Seed, Tries);
  AutoSave();
}

void TfrmTavroxMain::lvwHistoryFindBytes(int Step)
{
  FindBytes->Start(static_cast<std::size_t>(Step), Preview->Plan(), Preview->RunnerSettings());
}

void TfrmTavroxMain::cmdFindBytesKeepOnly(int Step)
{
  Session.ApplyInstead(static_cast<std::size_t>(Step), ReplaceStepsOf(FindBytes->Bytes()));
  FindBytes->ShowResult(QStringLiteral("Kept only these bytes: step %1 is switched off, and Undo puts it back.").arg(Step + 1));
  AutoSave();
}

void TfrmTavroxMain::cmdFindBytesSaveRecipe(int Step)
{
  SaveRecipeOf(StepsKeepingOnly(Session.History(), static_cast<std::size_t>(Step), FindBytes->Bytes()));
}
