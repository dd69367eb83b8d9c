#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class TfrmFacts;
}

// A list of facts, a name and a value on each row, to read and copy; OK closes it.
class TFactsDialog : public QDialog {
  Q_OBJECT

public:
  TFactsDialog(QWidget* Owner, const QString& Title, const QList<QPair<QString, QString>>& Facts);
  ~TFactsDialog() override;

  Ui::TfrmFacts& Controls() const { return *ui; }

private:
  std::unique_ptr<Ui::TfrmFacts> ui;
};
