#include "FactsDialog.h"

#include "ui_FactsDialog.h"

#include <QHeaderView>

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
  ui->tblFacts->resizeColumnsToContents();
  ui->tblFacts->horizontalHeader()->setStretchLastSection(true);
}

TFactsDialog::~TFactsDialog() = default;
