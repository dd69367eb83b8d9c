#pragma once

#include "CDLObj.h"
#include "INESHeader.h"

#include <QAbstractTableModel>

#include <memory>

// The rows of the Engines window's table of the log's data ranges: start, end, length and the
// part of the ROM each lies in (PRG, CHR), read from the ranges only when the view asks.
// Qt::UserRole gives each cell as a number to sort by (the region by its name).
class TLogRangesModel : public QAbstractTableModel {
  Q_OBJECT

public:
  using QAbstractTableModel::QAbstractTableModel;

  // Shows Ranges (none: no rows), their regions as Header gives them.
  void ShowRanges(std::shared_ptr<const TCDLRangeList> Ranges, const TINESHeader& Header);
  const TCDLRange& Range(int Row) const { return Ranges->Items(Row); }

  int rowCount(const QModelIndex& Parent = {}) const override;
  int columnCount(const QModelIndex& Parent = {}) const override;
  QVariant data(const QModelIndex& Index, int Role = Qt::DisplayRole) const override;
  QVariant headerData(int Section, Qt::Orientation Orientation, int Role = Qt::DisplayRole) const override;

private:
  std::shared_ptr<const TCDLRangeList> Ranges;
  TINESHeader Header;
};
