#pragma once

#include <QWidget>

#include <memory>
#include <optional>

namespace Ui {
class TfrmHistory;
}
class THistoryModel;
class TROMSession;
class TSessionSignals;

// The history of the open ROM's corruptions, in a tool window of its own beside the main
// window, which keeps its fixed size. It follows every change of the session by itself; a
// double click on a row asks for that step's range in the range fields, and a
// check box (clicked, Space anywhere in its row, or a screen reader's Toggle) asks for that
// step to be switched off or on. Find the Bytes (a button, and the rows' context menu) asks
// for the search for the bytes of the selected step, when it is in effect.
class TfrmHistory : public QWidget {
  Q_OBJECT

public:
  TfrmHistory(const TROMSession& Session, const TSessionSignals& Signals, QWidget* MainWindow);
  ~TfrmHistory() override;

  Ui::TfrmHistory& Controls() const { return *ui; }
  // Shows the session as it is now, with the current position in view.
  void Follow();
  // Shows the window, at first beside the main window (see ShowToolWindow).
  void ShowBesideMainWindow();

signals:
  void RangeChosen(int Step);
  void StepSwitchRequested(int Step, bool On);
  void FindBytesRequested(int Step);

protected:
  void changeEvent(QEvent* Event) override;
  bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
  QString PositionText() const;
  // The selected row's step, when it is in effect.
  std::optional<int> SearchableStep() const;
  void ShowRowMenu(const QPoint& Place);

  std::unique_ptr<Ui::TfrmHistory> ui;
  const TROMSession& Session;
  THistoryModel* Model;
};
