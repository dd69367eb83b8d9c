/*
 * Tool window that lists the history through THistoryModel and follows each session change. It
 * passes on the model's switch requests, double clicks as RangeChosen with the row, and Find the
 * Bytes from the button or the row's context menu. Follow refreshes the model, the position label
 * and the Find button, and scrolls to the last step in effect.
 */
#include "HistoryWindow.h"

#include "ui_HistoryWindow.h"

#include "AccessibleCheckTable.h"
#include "HistoryModel.h"
#include "ROMSession.h"
#include "SessionSignals.h"
#include "TableRows.h"
#include "ToolWindow.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>

TfrmHistory::TfrmHistory(const TROMSession& ROMSession, const TSessionSignals& Signals, QWidget* MainWindow)
    : QWidget(MainWindow, Qt::Tool), ui(std::make_unique<Ui::TfrmHistory>()), Session(ROMSession),
      Model(new THistoryModel(ROMSession, this))
{
  ui->setupUi(this);
  setAttribute(Qt::WA_QuitOnClose, false);
  AnnounceAsToolWindow(*this);
  MakeCheckBoxesAccessible(*ui->lvwHistory);
  // The filter lets Space and Select switch a step from any cell of its row.
  ui->lvwHistory->installEventFilter(this);
  ui->lvwHistory->setModel(Model);
  ui->lvwHistory->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  connect(Model, &THistoryModel::StepSwitchRequested, this, &TfrmHistory::StepSwitchRequested);
  connect(ui->lvwHistory, &QTableView::doubleClicked, this, [this](const QModelIndex& Row) { emit RangeChosen(Row.row()); });
  // A new current row can change whether Find the Bytes is allowed.
  connect(ui->lvwHistory->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &TfrmHistory::Follow);
  connect(ui->lvwHistory, &QWidget::customContextMenuRequested, this, &TfrmHistory::ShowRowMenu);
  connect(ui->cmdFindBytes, &QPushButton::clicked, this, [this] {
    if (const std::optional<int> Step = SearchableStep())
      emit FindBytesRequested(*Step);
  });
  connect(&Signals, &TSessionSignals::Changed, this, &TfrmHistory::Follow);
  Follow();
}

TfrmHistory::~TfrmHistory() = default;

void TfrmHistory::changeEvent(QEvent* Event)
{
  QWidget::changeEvent(Event);
  if (Event->type() != QEvent::FontChange)
    return;
  FitRowsToFont(*ui->lvwHistory);
}

bool TfrmHistory::eventFilter(QObject* Watched, QEvent* Event)
{
  // Space switches the step of the row wherever its current cell is, not only on the box.
  if (Watched == ui->lvwHistory && Event->type() == QEvent::KeyPress) {
    const auto* const Key = static_cast<QKeyEvent*>(Event);
    const QModelIndex Current = ui->lvwHistory->currentIndex();
    if ((Key->key() == Qt::Key_Space || Key->key() == Qt::Key_Select) && Key->modifiers() == Qt::NoModifier &&
        Current.isValid()) {
      // The box is toggled through setData, so it sends the same switch request as a click would.
      // The key is then consumed, so the view does not act on it too.
      const QModelIndex Box = Model->index(Current.row(), 0);
      Model->setData(Box, Box.data(Qt::CheckStateRole).toInt() == Qt::Checked ? Qt::Unchecked : Qt::Checked,
                     Qt::CheckStateRole);
      return true;
    }
  }
  return QWidget::eventFilter(Watched, Event);
}

void TfrmHistory::Follow()
{
  Model->Follow();
  ui->lblPosition->setText(PositionText());
  ui->cmdFindBytes->setEnabled(SearchableStep().has_value());
  if (Session.IsOpen() && Session.History().Position() > 0)
    ui->lvwHistory->scrollTo(Model->index(static_cast<int>(Session.History().Position()) - 1, 0));
}

std::optional<int> TfrmHistory::SearchableStep() const
{
  const QModelIndex Current = ui->lvwHistory->currentIndex();
  // Only a step in effect can be searched, so the button and menu item are disabled for undone or
  // switched-off rows.
  if (!Current.isValid() || !Session.IsOpen() || !Session.History().InEffect(static_cast<std::size_t>(Current.row())))
    return std::nullopt;
  return Current.row();
}

void TfrmHistory::ShowRowMenu(const QPoint& Place)
{
  const QModelIndex Row = ui->lvwHistory->indexAt(Place);
  if (!Row.isValid())
    return;
  // Making the clicked row current lets SearchableStep judge that row.
  ui->lvwHistory->setCurrentIndex(Row);
  QMenu Menu;
  QAction* const Find = Menu.addAction(QStringLiteral("&Find the Bytes That Did It..."));
  Find->setEnabled(SearchableStep().has_value());
  if (Menu.exec(ui->lvwHistory->viewport()->mapToGlobal(Place)) == Find)
    emit FindBytesRequested(Row.row());
}

QString TfrmHistory::PositionText() const
{
  const std::size_t Count = Session.IsOpen() ? Session.History().Count() : 0;
  if (Count == 0)
    return QStringLiteral("No corruptions yet.");
  // For example, 5 steps at position 3 gives "5 corruptions; the last 2 undone (in grey): Redo
  // puts them back."
  const std::size_t Undone = Count - Session.History().Position();
  const QString Steps = Count == 1 ? QStringLiteral("1 corruption") : QStringLiteral("%1 corruptions").arg(Count);
  if (Undone == 0)
    return Steps + u'.';
  return QStringLiteral("%1; the last %2 undone (in grey): Redo puts them back.").arg(Steps).arg(Undone);
}

void TfrmHistory::ShowBesideMainWindow()
{
  ShowToolWindow(*this);
}
