#pragma once

#include <QAbstractTableModel>

class TROMSession;

// The rows of the history window: one per corruption step of the open ROM, numbered from 1,
// with its range, mode, parameters and seed, and stride or count of chosen bytes, and a
// check box that shows whether it is switched on. Steps that have been undone are drawn in
// grey italics. Ticking a box does not change the model: it asks for the switch, and the
// window answers by switching the step in the session, after which the model follows.
class THistoryModel : public QAbstractTableModel {
  Q_OBJECT

public:
  explicit THistoryModel(const TROMSession& Session, QObject* Parent = nullptr);

  // Shows the session as it is now.
  void Follow();

  int rowCount(const QModelIndex& Parent = {}) const override;
  int columnCount(const QModelIndex& Parent = {}) const override;
  QVariant data(const QModelIndex& Index, int Role = Qt::DisplayRole) const override;
  bool setData(const QModelIndex& Index, const QVariant& Value, int Role = Qt::EditRole) override;
  QVariant headerData(int Section, Qt::Orientation Orientation, int Role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& Index) const override;

signals:
  void StepSwitchRequested(int Step, bool On);

private:
  QVariant Text(int Step, int Column) const;
  bool Undone(int Step) const;

  const TROMSession& Session;
  int ShownRows = 0;
};
