#pragma once

#include "CDLObj.h"
#include "INESHeader.h"
#include "corruption/EngineFields.h"

#include <QWidget>

#include <cstdint>
#include <memory>

namespace Ui {
class TfrmEngines;
}
class QLineEdit;
class QSortFilterProxyModel;
class TLogRangesModel;
class TROMSession;
class TSessionSignals;

// The corruption engines: every mode with its parameters, aimed at the range fields' range, a
// part of the ROM or a range of the log, every Nth byte or a count of bytes chosen by the
// seed, in a tool window of its own beside the main window. It reads its fields for the main
// window, which makes the step; it follows every change of the session by itself.
// A double click on a range of the log asks for that range in the range fields.
class TfrmEngines : public QWidget {
  Q_OBJECT

public:
  TfrmEngines(const TROMSession& Session, const TSessionSignals& Signals, QWidget* MainWindow);
  ~TfrmEngines() override;

  Ui::TfrmEngines& Controls() const { return *ui; }
  // The fields as they stand, with the main window's range fields.
  TEngineFields Fields(const std::string& StartRange, const std::string& EndRange) const;
  // Shows the log's ranges (none: no rows) with the regions of the open ROM.
  void ShowLog(std::shared_ptr<const TCDLRangeList> Ranges);
  // Shows the session as it is now: whether there is a step to re-roll.
  void Follow();
  // Shows what the last command did.
  void ShowResult(const QString& Text);
  void ShowSeed(std::uint64_t Seed);
  // Shows the window, at first beside the main window.
  void ShowBesideMainWindow();

signals:
  void CorruptRequested();
  void RerollRequested();
  void RangeChosen(std::int32_t First, std::int32_t Last);

protected:
  void changeEvent(QEvent* Event) override;
  void showEvent(QShowEvent* Event) override;

private:
  TCorruptionMode SelectedMode() const;
  TByParameter<QLineEdit*> ParameterFields() const;
  // Shows the fields of the selected mode alone, and the intensity and seed where they count.
  void ShowModesFields();
  void ChooseLogRange(const QModelIndex& Row);

  std::unique_ptr<Ui::TfrmEngines> ui;
  const TROMSession& Session;
  TLogRangesModel* LogRanges;
  QSortFilterProxyModel* SortedLogRanges;
  std::shared_ptr<const TCDLRangeList> ShownLog;
  TINESHeader ShownHeader; // of the ROM whose regions the table shows
};
