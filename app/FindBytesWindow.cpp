/*
 * Runs the byte search for one step on a TRunnerThread and shows its progress and result. Each
 * search takes a number from Started. Its results come back to this thread as queued calls and are
 * dropped unless that number is still the newest, so a stopped or older search never overwrites a
 * newer one. Cancel sets a shared atomic flag that the search polls, and hiding the window ends
 * the worker. Keep Only and Save as Recipe are enabled only while bytes were found, no search is
 * running and the image is unchanged since the search began.
 */
#include "FindBytesWindow.h"

#include "ui_FindBytesWindow.h"

#include "Errors.h"
#include "HexOffsetText.h"
#include "QtText.h"
#include "ROMSession.h"
#include "SessionSignals.h"
#include "StepBisect.h"
#include "StepText.h"
#include "TableRows.h"
#include "ToolWindow.h"

#include <QHeaderView>

namespace {

// Minimal wins over Cancelled. For example, 3 bytes in 17 runs, minimal, reads "3 bytes found in
// 17 runs: none of them can be left out."
QString VerdictText(const TPictureBisect& Result)
{
  const QString Found = QStringLiteral("%1 %2 found in %3 runs")
                            .arg(Result.Bytes.size())
                            .arg(Result.Bytes.size() == 1 ? QStringLiteral("byte") : QStringLiteral("bytes"))
                            .arg(Result.Runs);
  if (Result.Minimal)
    return Found + (Result.Bytes.size() == 1 ? QStringLiteral(": it is needed.")
                                             : QStringLiteral(": none of them can be left out."));
  if (Result.Cancelled)
    return Found + QStringLiteral(", when the search was cancelled: fewer may do.");
  return Found + QStringLiteral(", when the search had made all the runs it may: fewer may do.");
}

} // namespace

TfrmFindBytes::TfrmFindBytes(const TROMSession& ROMSession, const TSessionSignals& Signals, QWidget* MainWindow)
    : QWidget(MainWindow, Qt::Window), ui(std::make_unique<Ui::TfrmFindBytes>()), Session(ROMSession)
{
  ui->setupUi(this);
  setAttribute(Qt::WA_QuitOnClose, false);
  AnnounceAsToolWindow(*this);
  ui->lvwBytes->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  FitRowsToFont(*ui->lvwBytes);
  ShowSearching(false);
  connect(ui->cmdCancel, &QPushButton::clicked, this, [this] {
    // Cancelled is null until the first search starts.
    if (Cancelled)
      *Cancelled = true;
  });
  connect(ui->cmdKeepOnly, &QPushButton::clicked, this, [this] { emit KeepOnlyRequested(static_cast<int>(Searched)); });
  connect(ui->cmdSaveRecipe, &QPushButton::clicked, this, [this] { emit SaveRecipeRequested(static_cast<int>(Searched)); });
  connect(&Signals, &TSessionSignals::ImageChanged, this, &TfrmFindBytes::ImageChanged);
}

TfrmFindBytes::~TfrmFindBytes()
{
  Search.reset(); // before anything its task hands results to goes
}

void TfrmFindBytes::Start(std::size_t Index, const TRunJob& Plan, const TRunnerSettings& Settings)
{
  // The job is made first, so if it throws, the window, the running search and the results shown
  // are all left as they were.
  const TPictureBisectJob Job = StepBisectJob(Session.History(), Index, Plan);
  ShowToolWindow(*this);
  // The worker is made at the first search and reused; hideEvent destroys it.
  if (!Search)
    Search = std::make_unique<TRunnerThread>();
  // Each search gets a fresh flag, so Cancel reaches only the newest one; the task keeps its own
  // shared copy.
  Cancelled = std::make_shared<std::atomic<bool>>(false);
  // The ++Started here numbers this search before it is posted, so anything older that arrives
  // later is ignored.
  Search->Post(Settings, SearchTask(Job, ++Started, Index));
  Searched = Index;
  Found.clear();
  ImageAsSearched = true;
  ui->lvwBytes->setRowCount(0);
  ui->lblStep->setText(
      QStringLiteral("Step %1: %2").arg(Index + 1).arg(FromCore(DescribeStep(Session.History().Step(Index)))));
  ui->lblVerdict->setText(QStringLiteral("Searching..."));
  ui->lblResult->clear();
  ui->prgSearch->setRange(0, TBisectControl().MaxRuns);
  ShowSearching(true);
}

TRunnerThread::TTask TfrmFindBytes::SearchTask(const TPictureBisectJob& Job, std::uint64_t Number, std::size_t Index)
{
  // The job and the flag are held by value in the task, so they outlive Start; results go back
  // through this window.
  return [this, Job, Number, Index, Cancelled = Cancelled](TRunner& Runner, const std::function<bool()>& Superseded) {
    const TBisectControl Control{TBisectControl().MaxRuns,
                                 [this, Number](int Runs, std::size_t) { Deliver([=, this] { ShowProgress(Number, Runs); }); },
                                 [&] { return *Cancelled || Superseded(); }};
    try {
      const TPictureBisect Result = BisectPicture(Runner, Job, Control);
      Deliver([=, this] { ShowFound(Number, Result); });
    } catch (const TNoDifferenceError& Unseen) {
      Deliver([this, Number, Index, Frame = Unseen.Frame] {
        ShowFailure(Number, QStringLiteral("Step %1 makes no difference to frame %2: there are no bytes to find.")
                                .arg(Index + 1)
                                .arg(Frame));
      });
    } catch (const std::exception& Error) {
      Deliver([this, Number, Message = FromCore(WithFullStop(Error.what()))] { ShowFailure(Number, Message); });
    }
  };
}

void TfrmFindBytes::Deliver(std::function<void()> Shown)
{
  // Queued, so each result is shown later by the event loop on this object's thread, never on the
  // worker's.
  QMetaObject::invokeMethod(this, std::move(Shown), Qt::QueuedConnection);
}

void TfrmFindBytes::ShowProgress(std::uint64_t Number, int Runs)
{
  // Progress from an older search is ignored.
  if (Number == Started)
    ui->prgSearch->setValue(Runs);
}

void TfrmFindBytes::ShowFound(std::uint64_t Number, const TPictureBisect& Result)
{
  if (Number != Started)
    return;
  Found = Result.Bytes;
  ShowSearching(false);
  ui->lvwBytes->setRowCount(static_cast<int>(Found.size()));
  for (int Row = 0; Row < static_cast<int>(Found.size()); ++Row) {
    const TFoundByte& Byte = Found[static_cast<std::size_t>(Row)];
    // Three columns: the offset in hex, then the old and new byte.
    const QString Cells[] = {FromCore(HexOffsetText(Byte.Offset)), FromCore(ByteText(Byte.Old)), FromCore(ByteText(Byte.New))};
    for (int Column = 0; Column < 3; ++Column)
      ui->lvwBytes->setItem(Row, Column, new QTableWidgetItem(Cells[Column]));
  }
  ui->lblVerdict->setText(VerdictText(Result));
}

void TfrmFindBytes::ShowFailure(std::uint64_t Number, const QString& Message)
{
  if (Number != Started)
    return;
  ShowSearching(false);
  ui->lblVerdict->setText(Message);
}

void TfrmFindBytes::ShowSearching(bool Now)
{
  Searching = Now;
  ui->prgSearch->setVisible(Now);
  ui->cmdCancel->setVisible(Now);
  if (Now)
    ui->prgSearch->setValue(0);
  ShowKeepable();
}

void TfrmFindBytes::ShowKeepable()
{
  // For example, bytes found, then the ROM changed: ImageAsSearched is false, so both buttons are
  // disabled.
  const bool Keepable = !Searching && ImageAsSearched && !Found.empty();
  ui->cmdKeepOnly->setEnabled(Keepable);
  ui->cmdSaveRecipe->setEnabled(Keepable);
}

void TfrmFindBytes::ImageChanged()
{
  // Only the first change after a search matters; later ones have nothing left to disable.
  if (!ImageAsSearched)
    return;
  ImageAsSearched = false;
  ShowKeepable();
  // The note appears only when there are found bytes, or a running search whose bytes will be
  // stale.
  if (!Found.empty() || Searching)
    ui->lblResult->setText(QStringLiteral("The ROM has changed since the search: search again to keep bytes of it."));
}

void TfrmFindBytes::ShowResult(const QString& Text)
{
  ui->lblResult->setText(Text);
}

void TfrmFindBytes::hideEvent(QHideEvent* Event)
{
  QWidget::hideEvent(Event);
  // Destroying the worker ends the search along with it.
  Search.reset();
  ++Started; // what the stopped search still hands over is dropped
  ShowSearching(false);
}
