/*
 * Builds the engines tool window. It fills the target and mode lists and limits the number fields.
 * It keeps the header-protection choice in QSettings and passes its buttons on as signals that the
 * main window answers. Fields reads every control into a TEngineFields for the main window, and
 * ShowModesFields shows only the rows the selected mode uses. The log table is a sort proxy over
 * TLogRangesModel, fed only while the window is visible; Follow redraws it when the open ROM's
 * header differs from the one it was drawn with.
 */
#include "EnginesWindow.h"

#include "ui_EnginesWindow.h"

#include "LogRangesModel.h"
#include "QtText.h"
#include "ROMSession.h"
#include "RandomStream.h"
#include "SessionSignals.h"
#include "StepText.h"
#include "TableRows.h"
#include "ToolWindow.h"

#include <QAction>
#include <QHeaderView>
#include <QRegularExpressionValidator>
#include <QSettings>
#include <QSortFilterProxyModel>

namespace {

// The target box is filled in this order, and Fields maps its current index back through this
// array, so index 0 must stay RangeFields, which ChooseLogRange relies on.
constexpr TTarget Targets[] = {TTarget::RangeFields, TTarget::PRG, TTarget::CHR, TTarget::AllButHeader,
                               TTarget::LogRange};
const QString ProtectHeaderSetting = QStringLiteral("engines/protect-header");

// Opens the settings store afresh at each call; the value stays there between runs of the program.
QSettings Settings()
{
  return QSettings(QStringLiteral("tavrox"), QStringLiteral("tavrox"));
}

} // namespace

TfrmEngines::TfrmEngines(const TROMSession& ROMSession, const TSessionSignals& Signals, QWidget* MainWindow)
    : QWidget(MainWindow, Qt::Window), ui(std::make_unique<Ui::TfrmEngines>()), Session(ROMSession),
      LogRanges(new TLogRangesModel(this)), SortedLogRanges(new QSortFilterProxyModel(this))
{
  ui->setupUi(this);
  setAttribute(Qt::WA_QuitOnClose, false);
  AnnounceAsToolWindow(*this);
  for (const TTarget Target : Targets)
    ui->cboTarget->addItem(FromCore(std::string(TargetName(Target))));
  for (const TModeFacts& Mode : CorruptionModes)
    ui->cboMode->addItem(FromCore(std::string(Mode.Name)));
  // An optional minus and at most ten digits; an empty field passes too. Bytes below accepts no
  // minus, so "-12" is refused there.
  ui->txtBy->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?[0-9]{0,10}")), this));
  ui->txtBytes->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,10}")), this));
  // Header protection is on when nothing has been stored yet.
  ui->chkProtectHeader->setChecked(Settings().value(ProtectHeaderSetting, true).toBool());
  ShowSeed(ClockSeed());

  // The proxy sorts by what the model gives for Qt::UserRole, not by the text shown.
  SortedLogRanges->setSortRole(Qt::UserRole);
  ui->lvwLogRanges->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  // Column -1: no column is sorted at first, so rows keep the model's order until a header is
  // clicked.
  ui->lvwLogRanges->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
  ui->lvwLogRanges->setModel(SortedLogRanges);
  ui->lvwLogRanges->setSortingEnabled(true);

  // Enter corrupts from anywhere in the window, as a dialog's default button would.
  auto* const Corrupt = new QAction(this);
  Corrupt->setShortcuts({QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
  addAction(Corrupt);
  // Going through click means a disabled Corrupt button, with no ROM open, also ignores Enter.
  connect(Corrupt, &QAction::triggered, ui->cmdCorrupt, &QPushButton::click);
  connect(ui->cmdCorrupt, &QPushButton::clicked, this, &TfrmEngines::CorruptRequested);
  connect(ui->cmdReroll, &QPushButton::clicked, this, &TfrmEngines::RerollRequested);
  connect(ui->cmdNewSeed, &QPushButton::clicked, this, [this] { ShowSeed(ClockSeed()); });
  // Changing the mode, or switching between every Nth byte and chosen bytes, changes which fields
  // count.
  connect(ui->cboMode, &QComboBox::currentIndexChanged, this, &TfrmEngines::ShowModesFields);
  connect(ui->rdoChosenBytes, &QRadioButton::toggled, this, &TfrmEngines::ShowModesFields);
  connect(ui->chkProtectHeader, &QCheckBox::toggled, this,
          [](bool On) { Settings().setValue(ProtectHeaderSetting, On); });
  connect(ui->lvwLogRanges, &QTableView::doubleClicked, this, &TfrmEngines::ChooseLogRange);
  connect(&Signals, &TSessionSignals::Changed, this, &TfrmEngines::Follow);
  // Signals come only with later changes, so the first state is set here by hand.
  ShowModesFields();
  Follow();
}

TfrmEngines::~TfrmEngines() = default;

TCorruptionMode TfrmEngines::SelectedMode() const
{
  // The mode box was filled from CorruptionModes in the same order, so its index is an index into
  // that list.
  return CorruptionModes[static_cast<std::size_t>(ui->cboMode->currentIndex())].Mode;
}

TByParameter<QLineEdit*> TfrmEngines::ParameterFields() const
{
  TByParameter<QLineEdit*> Edits;
  Edits[TParameter::Value] = ui->txtValue;
  Edits[TParameter::Match] = ui->txtMatch;
  Edits[TParameter::By] = ui->txtBy;
  Edits[TParameter::From] = ui->txtFrom;
  Edits[TParameter::Block] = ui->txtBlock;
  return Edits;
}

TEngineFields TfrmEngines::Fields(const std::string& StartRange, const std::string& EndRange) const
{
  const TByParameter<QLineEdit*> Edits = ParameterFields();
  TByParameter<std::string> Parameters;
  // Every parameter is read, hidden ones too; the mode decides which of them count.
  for (const TParameter Parameter : EveryParameter)
    Parameters[Parameter] = ToCore(Edits[Parameter]->text());
  return {.Target = Targets[ui->cboTarget->currentIndex()],
          .StartRange = StartRange,
          .EndRange = EndRange,
          .ProtectHeader = ui->chkProtectHeader->isChecked(),
          .Mode = SelectedMode(),
          .Parameters = Parameters,
          .ChosenBytes = ui->rdoChosenBytes->isChecked(),
          .Every = ToCore(ui->txtEvery->text()),
          .Bytes = ToCore(ui->txtBytes->text()),
          .Seed = ToCore(ui->txtSeed->text())};
}

void TfrmEngines::ShowModesFields()
{
  const TCorruptionMode Mode = SelectedMode();
  const TByParameter<QLineEdit*> Edits = ParameterFields();
  for (const TParameter Parameter : EveryParameter)
    ui->lytMode->setRowVisible(Edits[Parameter], RuleOf(Mode, Parameter).has_value());
  // A mode that reads other offsets disables the intensity group. The seed group stays enabled if
  // the mode is seeded, or if the mode is byte-local with chosen bytes, whose places the seed
  // picks. For example, a byte-local unseeded mode set to every Nth byte leaves the seed disabled.
  const bool ByteLocal = !ModeFacts(Mode).ReadsOtherOffsets;
  ui->grpIntensity->setEnabled(ByteLocal);
  ui->grpSeed->setEnabled(ModeFacts(Mode).Seeded || (ByteLocal && ui->rdoChosenBytes->isChecked()));
}

void TfrmEngines::ShowLog(std::shared_ptr<const TCDLRangeList> Ranges)
{
  ShownLog = std::move(Ranges);
  // The header is read from the history's base image; with no ROM open, an empty header is used.
  ShownHeader = Session.IsOpen() ? ReadINESHeader(Session.History().Base()) : TINESHeader{};
  // While hidden, only the log and header are stored; showEvent redraws with them.
  if (isVisible())
    LogRanges->ShowRanges(ShownLog, ShownHeader);
}

void TfrmEngines::changeEvent(QEvent* Event)
{
  QWidget::changeEvent(Event);
  if (Event->type() == QEvent::FontChange)
    FitRowsToFont(*ui->lvwLogRanges);
}

void TfrmEngines::showEvent(QShowEvent* Event)
{
  QWidget::showEvent(Event);
  // A long log is sorted only once the table is seen.
  if (!SortedLogRanges->sourceModel())
    SortedLogRanges->setSourceModel(LogRanges);
  ShowLog(ShownLog);
}

void TfrmEngines::Follow()
{
  ui->cmdCorrupt->setEnabled(Session.IsOpen());
  ui->cmdReroll->setEnabled(Session.CanReroll());
  // Another ROM gives the ranges other regions.
  const TINESHeader Header = Session.IsOpen() ? ReadINESHeader(Session.History().Base()) : TINESHeader{};
  // The table is redrawn only if the header has changed and the window can be seen; otherwise the
  // next show catches up.
  if (Header != ShownHeader && isVisible())
    ShowLog(ShownLog);
}

void TfrmEngines::ShowResult(const QString& Text)
{
  ui->lblResult->setText(Text);
}

void TfrmEngines::ShowSeed(std::uint64_t Seed)
{
  ui->txtSeed->setText(FromCore(SeedText(Seed)));
}

void TfrmEngines::ChooseLogRange(const QModelIndex& Row)
{
  const TCDLRange& Range = LogRanges->Range(SortedLogRanges->mapToSource(Row).row());
  // Index 0 is the range fields target, so the corruption aims at the range just chosen.
  ui->cboTarget->setCurrentIndex(0);
  emit RangeChosen(Range.StartOffset, Range.EndOffset);
}

void TfrmEngines::ShowBesideMainWindow()
{
  ShowToolWindow(*this);
}
