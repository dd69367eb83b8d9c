#pragma once

#include "Dialogs.h"

// The dialogs of a window measured by a benchmark: the open-file dialog answers with one path,
// every question with No, and nothing else is asked; an error ends the benchmark, as its
// figures would mean nothing.
class TOneFileDialogs : public TDialogs {
public:
  QString Path;
  std::optional<QString> OpenFile(const QString&, const QStringList&) override { return Path; }
  std::optional<QString> SaveFile(const QString&, const QStringList&, const QString&) override { return std::nullopt; }
  void ShowMessage(const QString&) override {}
  TConfirmAnswer Confirm(const QString&, TConfirmButtons, TConfirmAnswer) override { return TConfirmAnswer::No; }
  void ShowError(const QString& Message) override { qFatal("%s", qPrintable(Message)); }
  void ShowExportDone(const QString&) override {}
  void ShowFacts(const QString&, const QList<QPair<QString, QString>>&) override {}
  std::optional<TPlayKeys> EditPlayKeys(const TPlayKeys&) override { return std::nullopt; }
  std::optional<TEmulatorSettings> EditEmulatorSettings(const TEmulatorSettings&, const std::vector<TFoundEmulator>&) override
  {
    return std::nullopt;
  }
};
