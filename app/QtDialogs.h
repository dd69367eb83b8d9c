#pragma once

#include "Dialogs.h"
#include "OpenDialog.h"

#include <memory>
#include <vector>

class QMessageBox;
class QWidget;

// The dialogs of the real program: QFileDialog and QMessageBox, captioned with the
// application's title, and the program's own dialogs.
class TQtDialogs : public TDialogs {
public:
  explicit TQtDialogs(QWidget* Owner);
  ~TQtDialogs() override;
  TQtDialogs(const TQtDialogs&) = delete;
  TQtDialogs& operator=(const TQtDialogs&) = delete;

  std::optional<QString> OpenFile(const QString& Title, const QStringList& Filters) override;
  std::optional<QString> SaveFile(const QString& Title, const QStringList& Filters, const QString& Suggested) override;
  void ShowMessage(const QString& Text) override;
  TConfirmAnswer Confirm(const QString& Question, TConfirmButtons Buttons, TConfirmAnswer Default) override;
  void ShowError(const QString& Message) override;
  void ShowFacts(const QString& Title, const QList<QPair<QString, QString>>& Facts) override;
  void ShowExportDone(const QString& Text) override;
  std::optional<TPlayKeys> EditPlayKeys(const TPlayKeys& Current) override;
  std::optional<TEmulatorSettings> EditEmulatorSettings(const TEmulatorSettings& Current,
                                                        const std::vector<TFoundEmulator>& Installed) override;

private:
  QWidget* Owner;
  TOpenDialog OpenDialog;
  // Closing messages of exports; closed ones go when the next one is shown.
  std::vector<std::unique_ptr<QMessageBox>> ExportMessages;
};

// The boxes themselves, made apart from showing them so that tests can drive them.
std::unique_ptr<QMessageBox> MakeConfirmationBox(QWidget* Owner, const QString& Question, TConfirmButtons Buttons,
                                                 TConfirmAnswer Default = TConfirmAnswer::Yes);
TConfirmAnswer ConfirmationAnswer(const QMessageBox& Answered);
std::unique_ptr<QMessageBox> MakeExportDoneBox(const QString& Text);
