/*
 * Presents a shared list of log ranges as a four-column table. ShowRanges swaps in a new list and
 * header inside a model reset; data then reads each cell from the list on demand, giving display
 * text under DisplayRole and a sortable number under UserRole.
 */
#include "LogRangesModel.h"

#include "HexOffsetText.h"
#include "QtText.h"
#include "corruption/Targets.h"

namespace {

// The order here is the order of the table's columns and of the Titles in headerData; ColumnCount
// must stay last so it equals the number of columns.
enum TColumn { StartColumn, EndColumn, LengthColumn, RegionColumn, ColumnCount };

} // namespace

void TLogRangesModel::ShowRanges(std::shared_ptr<const TCDLRangeList> NewRanges, const TINESHeader& NewHeader)
{
  // The reset brackets the swap, so views drop every index into the old list before it is
  // replaced; the shared_ptr keeps whichever list is shown alive for as long as this model holds
  // it.
  beginResetModel();
  Ranges = std::move(NewRanges);
  Header = NewHeader;
  endResetModel();
}

int TLogRangesModel::rowCount(const QModelIndex& Parent) const
{
  // Without a list, or for any child index, there are no rows; so data is only asked about rows of
  // a list that exists.
  return Parent.isValid() || !Ranges ? 0 : Ranges->Count();
}

int TLogRangesModel::columnCount(const QModelIndex& Parent) const
{
  return Parent.isValid() ? 0 : ColumnCount;
}

QVariant TLogRangesModel::data(const QModelIndex& Index, int Role) const
{
  if (!Index.isValid() || (Role != Qt::DisplayRole && Role != Qt::UserRole))
    return {};
  const TCDLRange& Shown = Ranges->Items(Index.row());
  // Start and End sort by their offsets rather than their hex text, so that, for example, 0x1000
  // sorts after 0x200.
  const bool Sorting = Role == Qt::UserRole;
  switch (Index.column()) {
  case StartColumn:
    return Sorting ? QVariant(Shown.StartOffset) : FromCore(HexOffsetText(Shown.StartOffset));
  case EndColumn:
    return Sorting ? QVariant(Shown.EndOffset) : FromCore(HexOffsetText(Shown.EndOffset));
  case LengthColumn:
    // End is inclusive: a range from 0x8000 to 0x80FF has a length of 256. This column gives the
    // same number under both roles.
    return Shown.EndOffset - Shown.StartOffset + 1;
  default:
    // Only RegionColumn reaches the default case; its sort value is the region's name, as text.
    return FromCore(std::string(RegionName(RegionOf({Shown.StartOffset, Shown.EndOffset}, Header))));
  }
}

QVariant TLogRangesModel::headerData(int Section, Qt::Orientation Orientation, int Role) const
{
  if (Orientation != Qt::Horizontal || Role != Qt::DisplayRole)
    return QAbstractTableModel::headerData(Section, Orientation, Role);
  static const QString Titles[] = {QStringLiteral("Start"), QStringLiteral("End"), QStringLiteral("Length"),
                                   QStringLiteral("Region")};
  return Titles[Section];
}
