// The main window's Tools: recipes that save, share and replay corruptions, and a copy of the
// corrupted ROM kept aside.

#include "TavroxMain.h"

#include "ui_TavroxMain.h"

#include "FileNames.h"
#include "QtText.h"
#include "Recipe.h"
#include "RecipeMessages.h"
#include "WholeFile.h"

namespace {

// Shared by the save and open dialogs, so a recipe saved here is listed when one is applied.
const QString RecipeFiles = QStringLiteral("Tavrox Recipe (*.tavrox)");

// game.nes gives game-corrupted.nes, beside it.
std::string CorruptedCopyName(const std::string& ROMPath)
{
  // The length of the name with its extension removed is where the extension starts, so Extension
  // keeps it with its dot and the suffix goes in front of it.
  const std::string Extension = ROMPath.substr(ChangeFileExt(ROMPath, "").size());
  return ChangeFileExt(ROMPath, "") + "-corrupted" + Extension;
}

} // namespace

std::optional<std::string> TfrmTavroxMain::ChooseFileToSave(const QString& Title, const QString& FilesOfType,
                                                            const std::string& Suggested)
{
  // The given filter is offered with an all-files one beside it; an empty answer means no file was
  // chosen.
  const std::optional<QString> Chosen =
      Dialogs->SaveFile(Title, {FilesOfType, QStringLiteral("All Files (*)")}, FromCore(Suggested));
  // An empty answer stays empty, so each caller stops on it without writing anything.
  return Chosen ? std::optional(ToCore(*Chosen)) : std::nullopt;
}

void TfrmTavroxMain::actSaveRecipeExecute()
{
  // When RequireROMImage answers false, the action does nothing more.
  if (!RequireROMImage())
    return;
  // Only the steps in effect go into the recipe, not every step the history holds.
  SaveRecipeOf(Session.History().StepsInEffect());
}

void TfrmTavroxMain::SaveRecipeOf(const std::vector<TCorruptionStep>& Steps)
{
  // The suggested name is the ROM's path with the recipe extension in place of its own.
  const std::optional<std::string> Chosen =
      ChooseFileToSave(QStringLiteral("Save Recipe"), RecipeFiles, ChangeFileExt(Session.ROMPath(), ".tavrox"));
  if (!Chosen)
    return;
  // A refusal is shown and nothing is written over the chosen file.
  if (const std::optional<QString> Refusal = ReplacementRefusal(QStringLiteral("recipe"), *Chosen)) {
    Dialogs->ShowMessage(*Refusal);
    return;
  }
  // Built with the history's base image, the same image actApplyRecipeExecute tests with
  // IsMadeFor.
  WriteRecipeFile(*Chosen, MakeRecipe(Session.History().Base(), Steps));
}

void TfrmTavroxMain::actApplyRecipeExecute()
{
  if (!RequireROMImage())
    return;
  const std::optional<std::string> Chosen = ChooseFile(QStringLiteral("Please select a recipe"), RecipeFiles);
  if (!Chosen)
    return;
  const TRecipe Recipe = ReadRecipeFile(*Chosen);
  const std::vector<std::uint8_t>& Base = Session.History().Base();
  // The question is asked only when the recipe is not made for this base; any answer but Yes
  // leaves the image as it was.
  if (!IsMadeFor(Recipe, Base) &&
      Dialogs->Confirm(FromCore(OtherROMQuestion(Recipe.ROM, IdentityOf(Base))), TConfirmButtons::YesNo) !=
          TConfirmAnswer::Yes)
    return;
  // Checked against the current image's size before ApplyAll changes anything.
  CheckRecipeFits(Recipe, static_cast<std::int64_t>(Session.Image().size()));
  const std::vector<TCorruptionStep> Steps = StepsOf(Recipe);
  Session.ApplyAll(Steps);
  // One step gets the singular message; any other count, zero included, gets the plural one with
  // the number.
  Dialogs->ShowMessage(Steps.size() == 1 ? QStringLiteral("The recipe's corruption has been applied.")
                                         : QStringLiteral("The recipe's %1 corruptions have been applied.").arg(Steps.size()));
  AutoSave();
}

void TfrmTavroxMain::actSaveCorruptedCopyExecute()
{
  if (!RequireROMImage())
    return;
  const std::optional<std::string> Chosen = ChooseFileToSave(
      QStringLiteral("Save Corrupted Copy As"), QStringLiteral("iNES Image (*.nes)"), CorruptedCopyName(Session.ROMPath()));
  if (!Chosen)
    return;
  if (const std::optional<QString> Refusal = ReplacementRefusal(QStringLiteral("copy"), *Chosen)) {
    Dialogs->ShowMessage(*Refusal);
    return;
  }
  // Writes the current, corrupted image, not the history's base.
  WriteWholeFile(*Chosen, Session.Image());
}
