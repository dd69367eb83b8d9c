/*
 * Fills a two-column table from name-value pairs, one row each. It then sizes the table so that
 * all rows and columns fit, up to 800 by 600 pixels, and fits the dialog around it.
 */
#include "FactsDialog.h"

#include "ui_FactsDialog.h"

#include <QHeaderView>

#include <algorithm>

namespace {

constexpr int MaxTableWidth = 800;
constexpr int MaxTableHeight = 600;
constexpr int ExtraWidth = 24; // room between the value and the edge

} // namespace

TFactsDialog::TFactsDialog(QWidget* Owner, const QString& Title, const QList<QPair<QString, QString>>& Facts)
    : QDialog(Owner), ui(std::make_unique<Ui::TfrmFacts>())
{
  ui->setupUi(this);
  setWindowTitle(Title);
  ui->tblFacts->setRowCount(static_cast<int>(Facts.size()));
  for (int Row = 0; Row < Facts.size(); ++Row) {
    ui->tblFacts->setItem(Row, 0, new QTableWidgetItem(Facts[Row].first));
    ui->tblFacts->setItem(Row, 1, new QTableWidgetItem(Facts[Row].second));
  }
  // Row height follows the font, with 6 pixels to spare.
  ui->tblFacts->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
  ui->tblFacts->resizeColumnsToContents();
  ui->tblFacts->horizontalHeader()->setStretchLastSection(true);
  // Every fact in view without scrolling, as far as the screen allows.
  const int Frame = 2 * ui->tblFacts->frameWidth();
  // For example, columns 300 wide with a frame of 1 give 300 + 2 + 24 = 326; past 800 the table
  // scrolls.
  const int AllColumns = ui->tblFacts->horizontalHeader()->length() + Frame + ExtraWidth;
  const int AllRows = ui->tblFacts->verticalHeader()->length() + Frame;
  ui->tblFacts->setMinimumSize(std::min(AllColumns, MaxTableWidth), std::min(AllRows, MaxTableHeight));
  // This comes after the minimum size is set, so the dialog grows to hold the table.
  adjustSize();
}

TFactsDialog::~TFactsDialog() = default;
