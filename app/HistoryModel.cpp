/*
 * Table model over the open session's history. It reads each cell from the session when asked, but
 * counts rows in ShownRows, which only Follow updates. The check box in the number column never
 * changes the model directly: setData emits StepSwitchRequested, and the box changes once the
 * session has switched the step and Follow reports it.
 */
#include "HistoryModel.h"

#include "QtText.h"
#include "ROMSession.h"
#include "StepText.h"

#include <QApplication>
#include <QFont>
#include <QPalette>

namespace {

enum TColumn { NumberColumn, RangeColumn, ModeColumn, ValueColumn, EveryColumn, ColumnCount };

} // namespace

THistoryModel::THistoryModel(const TROMSession& ROMSession, QObject* Parent)
    : QAbstractTableModel(Parent), Session(ROMSession)
{
}

void THistoryModel::Follow()
{
  const int Rows = Session.IsOpen() ? static_cast<int>(Session.History().Count()) : 0;
  // A new row count resets the model. With the same count every cell is reported as changed, since
  // an undo or switch alters cells without adding rows.
  if (Rows != ShownRows) {
    beginResetModel();
    ShownRows = Rows;
    endResetModel();
  } else if (Rows > 0) {
    emit dataChanged(index(0, 0), index(Rows - 1, ColumnCount - 1));
  }
}

int THistoryModel::rowCount(const QModelIndex& Parent) const
{
  // The table is flat: no index has children.
  return Parent.isValid() ? 0 : ShownRows;
}

int THistoryModel::columnCount(const QModelIndex& Parent) const
{
  return Parent.isValid() ? 0 : ColumnCount;
}

bool THistoryModel::Undone(int Step) const
{
  // Steps at or past Position are undone. With 5 steps at position 3, steps 3 and 4, shown as rows
  // 4 and 5, are grey.
  return static_cast<std::size_t>(Step) >= Session.History().Position();
}

QVariant THistoryModel::Text(int Step, int Column) const
{
  const TCorruptionStep& Corruption = Session.History().Step(static_cast<std::size_t>(Step));
  switch (Column) {
  case NumberColumn:
    return Step + 1;
  case RangeColumn:
    return FromCore(RangeText(Corruption));
  case ModeColumn:
    return FromCore(ModeName(Corruption.Mode));
  case ValueColumn:
    return FromCore(ParametersText(Corruption));
  default:
    // The last column shows the intensity for seeded steps that choose a count of bytes, and the
    // stride otherwise.
    if (TakesSeed(Corruption) && Corruption.Count > 0)
      return FromCore(IntensityText(Corruption));
    return Corruption.Stride;
  }
}

QVariant THistoryModel::data(const QModelIndex& Index, int Role) const
{
  // Rows are checked against ShownRows, since the session may change before Follow runs.
  if (!Index.isValid() || Index.row() >= ShownRows)
    return {};
  const int Step = Index.row();
  switch (Role) {
  case Qt::DisplayRole:
    return Text(Step, Index.column());
  case Qt::CheckStateRole:
    if (Index.column() == NumberColumn)
      return Session.History().IsOn(static_cast<std::size_t>(Step)) ? Qt::Checked : Qt::Unchecked;
    return {};
  case Qt::ForegroundRole:
    if (Undone(Step))
      return QApplication::palette().brush(QPalette::Disabled, QPalette::Text);
    return {};
  case Qt::FontRole:
    if (Undone(Step)) {
      QFont Italic;
      Italic.setItalic(true);
      return Italic;
    }
    return {};
  case Qt::ToolTipRole:
    return Undone(Step) ? QStringLiteral("Undone: Redo puts it back") : QVariant();
  default:
    return {};
  }
}

bool THistoryModel::setData(const QModelIndex& Index, const QVariant& Value, int Role)
{
  if (!Index.isValid() || Index.column() != NumberColumn || Role != Qt::CheckStateRole)
    return false;
  // Returns false because the model itself stores nothing; the box follows the session after the
  // switch.
  emit StepSwitchRequested(Index.row(), Value.value<Qt::CheckState>() == Qt::Checked);
  return false;
}

QVariant THistoryModel::headerData(int Section, Qt::Orientation Orientation, int Role) const
{
  if (Orientation != Qt::Horizontal || Role != Qt::DisplayRole)
    return QAbstractTableModel::headerData(Section, Orientation, Role);
  static const QString Titles[] = {QStringLiteral("#"), QStringLiteral("Range"), QStringLiteral("Mode"),
                                   QStringLiteral("Value / Seed"), QStringLiteral("Every")};
  // Section is taken to be below ColumnCount.
  return Titles[Section];
}

Qt::ItemFlags THistoryModel::flags(const QModelIndex& Index) const
{
  Qt::ItemFlags Flags = QAbstractTableModel::flags(Index);
  if (Index.column() == NumberColumn)
    Flags |= Qt::ItemIsUserCheckable;
  return Flags;
}
