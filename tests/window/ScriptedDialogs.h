#pragma once

#include "Dialogs.h"

#include <deque>
#include <vector>

// Dialogs that tests answer in advance and that record everything the window shows.
class TScriptedDialogs : public TDialogs {
public:
  struct TFileRequest {
    QString Title;
    QStringList Filters;
    QString Suggested;
  };

  // Answers, taken in order; a dialog without one is a test failure (and is cancelled).
  std::deque<std::optional<QString>> Files;
  std::deque<TConfirmAnswer> Answers;
  // The keys and emulator settings chosen in their dialogs; none, or none left, cancels.
  std::deque<std::optional<TPlayKeys>> KeyChoices;
  std::deque<std::optional<TEmulatorSettings>> EmulatorChoices;

  std::vector<TFileRequest> FileRequests;
  QStringList Messages;
  QStringList Questions;
  std::vector<TConfirmButtons> QuestionButtons;
  std::vector<TConfirmAnswer> QuestionDefaults;
  QStringList Errors;
  QStringList ExportMessages;
  QString FactsTitle;
  QList<QPair<QString, QString>> Facts;
  std::vector<TFoundEmulator> OfferedEmulators;

  std::optional<QString> OpenFile(const QString& Title, const QStringList& Filters) override;
  // Answered from Files too; Suggested is kept with the title.
  std::optional<QString> SaveFile(const QString& Title, const QStringList& Filters, const QString& Suggested) override;
  void ShowMessage(const QString& Text) override { Messages << Text; }
  TConfirmAnswer Confirm(const QString& Question, TConfirmButtons Buttons, TConfirmAnswer Default) override;
  void ShowError(const QString& Message) override { Errors << Message; }
  void ShowExportDone(const QString& Text) override { ExportMessages << Text; }
  void ShowFacts(const QString& Title, const QList<QPair<QString, QString>>& Shown) override
  {
    FactsTitle = Title;
    Facts = Shown;
  }
  std::optional<TPlayKeys> EditPlayKeys(const TPlayKeys& Current) override;
  std::optional<TEmulatorSettings> EditEmulatorSettings(const TEmulatorSettings& Current,
                                                        const std::vector<TFoundEmulator>& Installed) override;
};
