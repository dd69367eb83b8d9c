/*
 * Row height is the font's line height plus 6 pixels of padding.
 */
#include "TableRows.h"

#include <QHeaderView>
#include <QTableView>

void FitRowsToFont(QTableView& Table)
{
  Table.horizontalHeader()->setFont(Table.font());
  Table.verticalHeader()->setDefaultSectionSize(Table.fontMetrics().height() + 6);
}
