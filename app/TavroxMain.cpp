/*
 * The main window opens a ROM and a code/data log, lists the log's ranges, turns the corruption
 * fields into steps on the session, and opens the tool windows that share that session and its
 * signals. Handle connects every menu, button and tool-window request so that it runs inside
 * RunGuarded, which hands errors to Dialogs instead of letting them leave the slot. The range
 * model and the engines window share one list of ranges. LastHeader and HeaderChanged carry the
 * first header bytes from one image change to the next, and ShowNotes chooses the status note from
 * them and from LastLog.
 */
#include "TavroxMain.h"

#include "ui_TavroxMain.h"

#include "CDLRangeModel.h"
#include "CDLMessages.h"
#include "CDLReading.h"
#include "ElidedLabel.h"
#include "CorruptionFields.h"
#include "Errors.h"
#include "EnginesWindow.h"
#include "ErrorGuard.h"
#include "FileNames.h"
#include "FindBytesWindow.h"
#include "HexOffsetText.h"
#include "EmulatorLauncher.h"
#include "HistoryWindow.h"
#include "PlayWindow.h"
#include "PreviewWindow.h"
#include "SessionActions.h"
#include "SessionSignals.h"
#include "LayoutFont.h"
#include "QtDialogs.h"
#include "QtText.h"
#include "RandomStream.h"
#include "RangeReport.h"
#include "ROMFacts.h"
#include "SelectionOnFocus.h"
#include "StepText.h"
#include "WholeFile.h"
#include "safety/ProtectedFiles.h"
#include "corruption/Targets.h"

#include <QButtonGroup>
#include <QLineEdit>
#include <QScreen>

#include <map>

namespace {

// The window is fixed at this width; SetClientHeight sets only the height below the menu bar.
constexpr int ClientWidth = 388;
constexpr int StartedClientHeight = 218; // the range list stays below the visible area
// OpenCDL sets this taller height so that the range list shows.
constexpr int RangeListClientHeight = 369;
// This options page shows before a mode is picked; after that, rdgReplaceOptionsClick shows the
// page whose index is the checked item's id.
constexpr int NothingPage = 3;

// The replace modes in the order of the radio group's items.
constexpr TCorruptionMode ModeOfItem[] = {TCorruptionMode::Replace, TCorruptionMode::Increase,
                                          TCorruptionMode::Decrease, TCorruptionMode::Random};

const QString AboutText = QStringLiteral(
    "Tavrox v0.1.2\n"
    "\n"
    "Tavrox written by Vorl.\n"
    "https://tavrox.example.org/\n"
    "\n"
    "Thanks to: \n"
    "\n"
    "The author of the NES emulator whose code/data logger Tavrox reads, for the emulator and "
    "for access to a beta version of it.");

// How the facts of ROM Information are named in the window.
QString FactLabel(const std::string& Key)
{
  // The map is built on the first call. A key without an entry is shown as it is: "foo" stays
  // "foo".
  static const std::map<std::string, QString> Labels = {
      {"file", QStringLiteral("File")},
      {"size", QStringLiteral("Size")},
      {"crc32", QStringLiteral("CRC-32")},
      {"format", QStringLiteral("Format")},
      {"prg-chr-crc32", QStringLiteral("CRC-32 of PRG and CHR")},
      {"mapper", QStringLiteral("Mapper")},
      {"submapper", QStringLiteral("Submapper")},
      {"prg-rom", QStringLiteral("PRG ROM")},
      {"chr-rom", QStringLiteral("CHR ROM")},
      {"trainer", QStringLiteral("Trainer")},
      {"battery", QStringLiteral("Battery")},
      {"mirroring", QStringLiteral("Mirroring")},
      {"log-layout", QStringLiteral("Log layout")},
      {"log-size", QStringLiteral("Log size")},
      {"log-matches", QStringLiteral("Log matches the ROM")},
  };
  const auto Label = Labels.find(Key);
  return Label != Labels.end() ? Label->second : FromCore(Key);
}

// The short note beside the range count: what the log was, when that is worth knowing.
QString LogNoteText(const TCDLLogSummary& Log)
{
  if (Log.IsINESROM) // which says all there is to say about its size
    return FromCore(INESROMAsLogNote());
  // Notes are joined with "; ": a CDLv2 log made for another ROM gives "CDLv2 header skipped; made
  // for another ROM (CRC-32 differs)", and a plain log that fits gives an empty note.
  QStringList Notes;
  if (Log.Layout == TCDLLayout::CDLv2)
    Notes << QStringLiteral("CDLv2 header skipped");
  // The mismatch note names the CRC-32 for CDLv2 logs and the size for all others.
  if (Log.MatchesROM == false)
    Notes << (Log.Layout == TCDLLayout::CDLv2 ? QStringLiteral("made for another ROM (CRC-32 differs)")
                                              : QStringLiteral("size does not fit this ROM"));
  return Notes.join(QStringLiteral("; "));
}

} // namespace

TfrmTavroxMain::TfrmTavroxMain(std::unique_ptr<TDialogs> WindowDialogs, QWidget* Parent)
    : QMainWindow(Parent), ui(std::make_unique<Ui::TfrmTavroxMain>()), Dialogs(std::move(WindowDialogs))
{
  ui->setupUi(this);
  // Dialogs handed in are used as they are; without any, this window makes and owns Qt dialogs.
  if (!Dialogs)
    Dialogs = std::make_unique<TQtDialogs>(this);
  // Only the title, system menu and close hints are listed, so the window offers no minimise or
  // maximise button.
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint);

  ReplaceOptions = new QButtonGroup(this);
  // Each item's id is the count of buttons added before it, 0 to 3, and ModeOfItem and the option
  // pages are indexed by that id.
  for (QRadioButton* Item : {ui->rdoReplaceByte, ui->rdoIncreaseBy, ui->rdoDecreaseBy, ui->rdoRandomBytes})
    ReplaceOptions->addButton(Item, ReplaceOptions->buttons().size());

  StatusBarPanel = new QLabel(ui->StatusBar);
  StatusBarPanel->setObjectName(QStringLiteral("StatusPanel"));
  // Both panels get stretch 1, so they split the bar's width. The journal panel stays hidden until
  // ShowJournalState shows it.
  ui->StatusBar->addPermanentWidget(StatusBarPanel, 1);
  NotesPanel = new TElidedLabel(ui->StatusBar);
  NotesPanel->setObjectName(QStringLiteral("NotesPanel"));
  // The notes share the status bar with the count, at the right, cut short only where they must be.
  NotesPanel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  ui->StatusBar->addPermanentWidget(NotesPanel, 1);
  JournalPanel = new QLabel(QStringLiteral("Crash journal behind"), ui->StatusBar);
  JournalPanel->setObjectName(QStringLiteral("JournalPanel"));
  JournalPanel->hide();
  ui->StatusBar->addPermanentWidget(JournalPanel);

  RangeModel = new TCDLRangeModel(this);
  ui->lvwCDLOffsets->setModel(RangeModel);
  new TSelectionOnFocus(ui->lvwCDLOffsets);
  // The signals object must exist before the actions and tool windows below, because they all
  // connect to it.
  SessionEvents = std::make_unique<TSessionSignals>(Session);
  SessionCommands = new TSessionActions(
      Session, *SessionEvents, {ui->actUndo, ui->actRedo, ui->actSaveRecipe, ui->actApplyRecipe, ui->actSaveCorruptedCopy},
      this);
  // The journal check also runs under RunGuarded, so an error in it is reported through Dialogs.
  connect(SessionEvents.get(), &TSessionSignals::Changed, this, [this] { RunGuarded(*Dialogs, [this] { ShowJournalState(); }); });
  connect(SessionEvents.get(), &TSessionSignals::Changed, this, &TfrmTavroxMain::FollowHeader);
  History = new TfrmHistory(Session, *SessionEvents, this);
  Engines = new TfrmEngines(Session, *SessionEvents, this);
  Play = new TfrmPlay(Session, *SessionEvents, *Dialogs, this);
  Launcher = new TEmulatorLauncher(Session, *SessionEvents, *Dialogs, this);
  Preview = new TfrmPreview(Session, *SessionEvents, this);
  FindBytes = new TfrmFindBytes(Session, *SessionEvents, this);
  ui->actRedo->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});

  // Files dropped anywhere on the window open as ROM or log; the fields would take them as text.
  setAcceptDrops(true);
  for (QLineEdit* Field : findChildren<QLineEdit*>())
    Field->setAcceptDrops(false);
  ApplyLayoutFont(*this);
  // Windows of their own: fonts do not pass on to them.
  for (QWidget* Tool : std::initializer_list<QWidget*>{History, Engines, Preview, FindBytes, Play})
    Tool->setFont(font());
  ConnectHandlers();
  // FormShow fixes the window's size before CentreOnScreen reads rect(), so the centring uses the
  // final size.
  FormShow();
  CentreOnScreen();
}

TfrmTavroxMain::~TfrmTavroxMain() = default;

template <typename Sender, typename Signal, typename... Arguments>
void TfrmTavroxMain::Handle(Sender* Source, Signal Event, void (TfrmTavroxMain::*Handler)(Arguments...))
{
  // The lambda takes the handler's own parameter types, so idClicked passes its id on, while
  // handlers with no parameters drop the signal's arguments.
  connect(Source, Event, this, [this, Handler](Arguments... Values) {
    RunGuarded(*Dialogs, [&] { (this->*Handler)(Values...); });
  });
}

void TfrmTavroxMain::ConnectHandlers()
{
  Handle(ui->actOpenROM, &QAction::triggered, &TfrmTavroxMain::actOpenROMExecute);
  Handle(ui->actOpenCDL, &QAction::triggered, &TfrmTavroxMain::actOpenCDLExecute);
  Handle(ui->actSaveROM, &QAction::triggered, &TfrmTavroxMain::actSaveROMExecute);
  Handle(ui->actRestoreROM, &QAction::triggered, &TfrmTavroxMain::actRestoreROMExecute);
  Handle(ui->actExportCDLDataToFile, &QAction::triggered, &TfrmTavroxMain::actExportCDLDataToFileExecute);
  Handle(ui->actExit, &QAction::triggered, &TfrmTavroxMain::actExitExecute);
  Handle(ui->mnuAbout, &QAction::triggered, &TfrmTavroxMain::mnuAboutClick);
  Handle(ui->mnuROMInformation, &QAction::triggered, &TfrmTavroxMain::mnuROMInformationClick);
  Handle(ui->cmdCorrupt, &QPushButton::clicked, &TfrmTavroxMain::cmdCorruptClick);
  Handle(ReplaceOptions, &QButtonGroup::idClicked, &TfrmTavroxMain::rdgReplaceOptionsClick);
  Handle(ui->lvwCDLOffsets, &QTableView::doubleClicked, &TfrmTavroxMain::lstChunksDblClick);
  Handle(ui->actUndo, &QAction::triggered, &TfrmTavroxMain::actUndoExecute);
  Handle(ui->actRedo, &QAction::triggered, &TfrmTavroxMain::actRedoExecute);
  Handle(ui->actHistory, &QAction::triggered, &TfrmTavroxMain::actHistoryExecute);
  Handle(History, &TfrmHistory::RangeChosen, &TfrmTavroxMain::lvwHistoryDblClick);
  Handle(History, &TfrmHistory::StepSwitchRequested, &TfrmTavroxMain::lvwHistoryStepSwitch);
  Handle(ui->actSaveRecipe, &QAction::triggered, &TfrmTavroxMain::actSaveRecipeExecute);
  Handle(ui->actApplyRecipe, &QAction::triggered, &TfrmTavroxMain::actApplyRecipeExecute);
  Handle(ui->actSaveCorruptedCopy, &QAction::triggered, &TfrmTavroxMain::actSaveCorruptedCopyExecute);
  Handle(ui->actEngines, &QAction::triggered, &TfrmTavroxMain::actEnginesExecute);
  Handle(Engines, &TfrmEngines::CorruptRequested, &TfrmTavroxMain::cmdEnginesCorruptClick);
  Handle(Engines, &TfrmEngines::RerollRequested, &TfrmTavroxMain::cmdEnginesRerollClick);
  Handle(Engines, &TfrmEngines::RangeChosen, &TfrmTavroxMain::lvwEnginesRangeDblClick);
  Handle(ui->actPlay, &QAction::triggered, &TfrmTavroxMain::actPlayExecute);
  Handle(ui->actRunInEmulator, &QAction::triggered, &TfrmTavroxMain::actRunInEmulatorExecute);
  Handle(ui->actEmulatorSettings, &QAction::triggered, &TfrmTavroxMain::actEmulatorSettingsExecute);
  Handle(ui->actPreview, &QAction::triggered, &TfrmTavroxMain::actPreviewExecute);
  Handle(ui->actRerollUntilShows, &QAction::triggered, &TfrmTavroxMain::actRerollUntilShowsExecute);
  Handle(Preview, &TfrmPreview::RerollFound, &TfrmTavroxMain::cmdPreviewRerollFound);
  Handle(History, &TfrmHistory::FindBytesRequested, &TfrmTavroxMain::lvwHistoryFindBytes);
  Handle(FindBytes, &TfrmFindBytes::KeepOnlyRequested, &TfrmTavroxMain::cmdFindBytesKeepOnly);
  Handle(FindBytes, &TfrmFindBytes::SaveRecipeRequested, &TfrmTavroxMain::cmdFindBytesSaveRecipe);
}

int TfrmTavroxMain::ClientHeight() const
{
  // The menu bar's size hint is taken as the part of the height above the client area.
  return height() - ui->MainMenu->sizeHint().height();
}

int TfrmTavroxMain::ReplaceModeIndex() const
{
  return ReplaceOptions->checkedId();
}

void TfrmTavroxMain::SetClientHeight(int Height)
{
  // The size is fixed, so the user cannot resize the window: with a 20-pixel menu, a height of 369
  // makes it 388 by 389.
  setFixedSize(ClientWidth, ui->MainMenu->sizeHint().height() + Height);
}

void TfrmTavroxMain::CentreOnScreen()
{
  // When screen() gives null, the window stays where it is.
  if (const QScreen* const Screen = screen())
    move(Screen->availableGeometry().center() - rect().center());
}

void TfrmTavroxMain::SetControlsEnabled(bool Enabled)
{
  // Only controls that act on an open ROM are listed; the commands that open files are left as
  // they are.
  const std::initializer_list<QWidget*> CorruptionControls = {
      ui->lblRange,      ui->cmdCorrupt,      ui->rdgReplaceOptions, ui->lvwCDLOffsets,
      ui->txtStartRange, ui->txtEndRange,     ui->lblSpecificByte,   ui->txtReplaceByte,
      ui->lblIncreaseBy, ui->txtIncreaseBy,   ui->lblDecreaseBy,     ui->txtDecreaseBy,
      ui->lblEvery,      ui->txtEvery,        ui->lblBytes};
  for (QWidget* Control : CorruptionControls)
    Control->setEnabled(Enabled);
  for (QAction* Action : {ui->actSaveROM, ui->actRestoreROM, ui->mnuAutoSave})
    Action->setEnabled(Enabled);
}

void TfrmTavroxMain::FormShow()
{
  SetControlsEnabled(false);
  ui->actOpenCDL->setEnabled(false);
  ui->actExportCDLDataToFile->setEnabled(false);
  ui->mnuROMInformation->setEnabled(false);
  // With the tab bar hidden, pages change only through the replace-mode radio items.
  ui->pgcOptions->tabBar()->hide();
  ui->pgcOptions->setCurrentIndex(NothingPage);
  SetClientHeight(StartedClientHeight);
}

void TfrmTavroxMain::ShowJournalState()
{
  JournalPanel->setVisible(Session.IsOpen() && Session.JournalIsBehind());
  // A failure the session reports is shown as a message and also kept as the panel's tooltip.
  if (const std::optional<std::string> Failure = Session.TakeJournalFailure()) {
    JournalPanel->setToolTip(FromCore(WithFullStop(*Failure)));
    Dialogs->ShowMessage(FromCore(WithFullStop(*Failure)));
  }
}

void TfrmTavroxMain::FollowHeader(TSessionChange Change)
{
  // A change that leaves the image's bytes alone keeps both the snapshot and the note as they are.
  if (!ChangesImage(Change))
    return;
  // Only a change that applies steps is told about: undoing one puts the header back.
  const bool Corrupted = Change == TSessionChange::Applied || Change == TSessionChange::Rerolled ||
                         Change == TSessionChange::AppliedInstead;
  // LastHeader still holds the header from before this change, so the comparison sees only what
  // this change did.
  HeaderChanged = Corrupted && Session.IsOpen() && ChangedINESHeader(LastHeader, Session.Image());
  LastHeader.clear();
  // At most INESHeaderSize bytes are kept, and an image shorter than that is copied whole.
  if (Session.IsOpen())
    LastHeader.assign(Session.Image().begin(),
                      Session.Image().begin() + std::min<std::ptrdiff_t>(INESHeaderSize, std::ssize(Session.Image())));
  ShowNotes();
}

void TfrmTavroxMain::ShowNotes()
{
  // While it stands, the header warning takes priority over the log's note.
  if (HeaderChanged)
    NotesPanel->SetFullText(QStringLiteral("This changed the iNES header: the ROM may no longer load."));
  else
    NotesPanel->SetFullText(LastLog ? LogNoteText(*LastLog) : QString());
}

void TfrmTavroxMain::AutoSave()
{
  // Triggering the action, instead of saving directly, runs the save through its own guarded
  // handler.
  if (ui->mnuAutoSave->isChecked())
    ui->actSaveROM->trigger();
}

std::optional<std::string> TfrmTavroxMain::ChooseFile(const QString& Title, const QString& FilesOfType)
{
  // An All Files filter is always offered after the given one.
  const std::optional<QString> Chosen = Dialogs->OpenFile(Title, {FilesOfType, QStringLiteral("All Files (*)")});
  return Chosen ? std::optional(ToCore(*Chosen)) : std::nullopt;
}

void TfrmTavroxMain::actOpenCDLExecute()
{
  const std::optional<std::string> Chosen =
      ChooseFile(QStringLiteral("Please select your CDL file"), QStringLiteral("CDL File (*.cdl)"));
  if (Chosen)
    OpenCDL(*Chosen);
}

void TfrmTavroxMain::OpenCDL(const std::string& Path)
{
  // Read whole before anything changes: a log that cannot be read leaves all as it was.
  TCDLReading Reading = Session.IsOpen() ? ReadCDLFile(Path, Session.History().Base()) : ReadCDLFile(Path);
  CDLFileName = Path;
  CDLRanges = std::make_shared<TCDLRangeList>(std::move(Reading.Ranges));
  LastLog = Reading.Log;
  ui->actExportCDLDataToFile->setEnabled(true);
  StatusBarPanel->setText(QStringLiteral("Available Ranges: %1").arg(CDLRanges->Count()));
  // A new log clears the header warning, so the log's own note is shown.
  HeaderChanged = false;
  ShowNotes();
  SetClientHeight(RangeListClientHeight);
  // The model and the engines window are given the same shared list.
  RangeModel->ShowRanges(CDLRanges);
  Engines->ShowLog(CDLRanges);
}

void TfrmTavroxMain::lstChunksDblClick()
{
  const QModelIndexList Selected = ui->lvwCDLOffsets->selectionModel()->selectedRows();
  if (Selected.isEmpty())
    return;
  // The range comes from the list, not from the row's text, which may have been edited.
  // Rows exist only once a log was opened, so there is a list (empty after a failed read).
  const TCDLRange Range = CDLRanges->Items(Selected.front().row());
  ShowRange(Range.StartOffset, Range.EndOffset);
}

void TfrmTavroxMain::ShowRange(std::int32_t Start, std::int32_t End)
{
  ui->txtStartRange->setText(FromCore(HexOffsetText(Start)));
  ui->txtEndRange->setText(FromCore(HexOffsetText(End)));
}

void TfrmTavroxMain::rdgReplaceOptionsClick()
{
  // The page index equals the checked item's id, so each mode shows its own options page.
  ui->pgcOptions->setCurrentIndex(ReplaceModeIndex());
}

TCorruptionFields TfrmTavroxMain::FieldTexts() const
{
  // The texts follow TCorruptionFields' order: start, end, replace byte, increase, decrease and
  // every.
  return {ToCore(ui->txtStartRange->text()), ToCore(ui->txtEndRange->text()), ToCore(ui->txtReplaceByte->text()),
          ToCore(ui->txtIncreaseBy->text()), ToCore(ui->txtDecreaseBy->text()), ToCore(ui->txtEvery->text())};
}

TCorruptionMode TfrmTavroxMain::SelectedMode() const
{
  return ModeOfItem[ReplaceModeIndex()];
}

void TfrmTavroxMain::cmdCorruptClick()
{
  if (!RequireROMImage())
    return;
  // The request always carries a message, and carries a step only when the fields made one;
  // ClockSeed seeds it.
  const TCorruptionRequest Request = ReadCorruptionFields(FieldTexts(), SelectedMode(), Session.Image().size(), ClockSeed());
  if (Request.Step)
    Session.Apply(*Request.Step);
  // The message is shown whether or not a step was applied, but auto-save follows only an applied
  // step.
  Dialogs->ShowMessage(FromCore(Request.Message));
  if (Request.Step)
    AutoSave();
}

void TfrmTavroxMain::actUndoExecute()
{
  Session.Undo();
  // With auto-save on, the file on disk follows each undo and redo.
  AutoSave();
}

void TfrmTavroxMain::actRedoExecute()
{
  Session.Redo();
  AutoSave();
}

void TfrmTavroxMain::lvwHistoryStepSwitch(int Step, bool On)
{
  // The history window's int step number is converted to the session's index type.
  Session.SetStepOn(static_cast<std::size_t>(Step), On);
  AutoSave();
}

void TfrmTavroxMain::actHistoryExecute()
{
  History->ShowBesideMainWindow();
}

void TfrmTavroxMain::lvwHistoryDblClick(int Step)
{
  const TCorruptionStep& Corruption = Session.History().Step(static_cast<std::size_t>(Step));
  // The range fields are filled with the chosen step's first and last offsets.
  ShowRange(Corruption.First, Corruption.Last);
}

void TfrmTavroxMain::actExportCDLDataToFileExecute()
{
  // There is nothing to export before a log has been read.
  if (!CDLRanges)
    return;
  const std::string Report = ReportText(ROMFileName, *CDLRanges);
  const std::string ReportPath = ReportPathFor(ROMFileName);
  // A report path that names one of the session's own files is refused before any question is
  // asked.
  if (const std::optional<QString> Refusal = ReplacementRefusal(QStringLiteral("report"), ReportPath)) {
    Dialogs->ShowMessage(*Refusal);
    return;
  }
  // An existing file is replaced only after Yes; any other answer writes nothing.
  if (IsRegularFile(ReportPath) &&
      Dialogs->Confirm(QStringLiteral("Do you wish to overwrite the existing \n%1?").arg(FromCore(ExtractFileName(ReportPath))),
                       TConfirmButtons::YesNo) != TConfirmAnswer::Yes)
    return;
  WriteWholeFile(ReportPath, Report);
  Dialogs->ShowExportDone(QStringLiteral("CDL data to saved to\n") + FromCore(ReportPath));
}

std::optional<QString> TfrmTavroxMain::ReplacementRefusal(const QString& What, const std::string& Path) const
{
  // The guarded files are those of the open session, found through its lock path, plus the chosen
  // ROM file.
  TProtectedFiles Protected(Session.IsOpen() ? Session.LockPath() : std::string());
  if (!ROMFileName.empty())
    Protected.Add(ROMFileName, OwnSessionFileRole(TSessionFileKind::ROM)); // chosen, even if it could not be read
  const std::optional<std::string> Role = Protected.RoleOf(Path);
  if (!Role)
    return std::nullopt;
  // The refusal reads, for instance, "The report would replace <role>: <path>. Nothing has been
  // written."
  return QStringLiteral("The %1 would replace %2: %3. Nothing has been written.").arg(What, FromCore(*Role), FromCore(Path));
}

void TfrmTavroxMain::mnuAboutClick()
{
  Dialogs->ShowMessage(AboutText);
}

void TfrmTavroxMain::mnuROMInformationClick()
{
  if (!RequireROMImage())
    return;
  QList<QPair<QString, QString>> Facts;
  // LastLog is passed so that facts about the read log can be listed; FactLabel names each fact.
  for (const TROMFact& Fact : ROMFacts(Session.ROMPath(), Session.Image(), LastLog))
    Facts.append({FactLabel(Fact.Key), FromCore(Fact.Value)});
  Dialogs->ShowFacts(QStringLiteral("ROM Information"), Facts);
}

