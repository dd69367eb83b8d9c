/*
 * Answers the window's dialogs from queues the tests fill in advance, and records every request
 * and message for later checks. File and confirmation dialogs treat an empty queue as an
 * unexpected dialog: they add a gtest failure and return nullopt or Cancel. The key and emulator
 * editors just return nullopt when their queue is empty. SaveFile goes through OpenFile, so both
 * dialogs take answers from the same Files queue and log to the same FileRequests.
 */
#include "ScriptedDialogs.h"

#include <gtest/gtest.h>

namespace {

// Pops the front choice. An empty queue and a queued nullopt both come out as nullopt, which the
// window treats as a cancelled dialog.
template <typename TChoice>
std::optional<TChoice> Take(std::deque<std::optional<TChoice>>& Choices)
{
  if (Choices.empty())
    return std::nullopt;
  std::optional<TChoice> Chosen = Choices.front();
  Choices.pop_front();
  return Chosen;
}

} // namespace

std::optional<QString> TScriptedDialogs::OpenFile(const QString& Title, const QStringList& Filters)
{
  // The request is logged before the queue is checked, so even an unexpected dialog shows up in
  // FileRequests.
  FileRequests.push_back({Title, Filters, {}});
  if (Files.empty()) {
    ADD_FAILURE() << "unexpected open-file dialog: " << Title.toStdString();
    return std::nullopt;
  }
  const QString File = Files.front().value_or(QString());
  const bool Chosen = Files.front().has_value();
  Files.pop_front();
  return Chosen ? std::optional<QString>(File) : std::nullopt;
}

std::optional<QString> TScriptedDialogs::SaveFile(const QString& Title, const QStringList& Filters, const QString& Suggested)
{
  const std::optional<QString> Chosen = OpenFile(Title, Filters);
  // back() is the entry OpenFile just pushed, so the suggested name is stored with its own title
  // and filters.
  FileRequests.back().Suggested = Suggested;
  return Chosen;
}

TConfirmAnswer TScriptedDialogs::Confirm(const QString& Question, TConfirmButtons Buttons, TConfirmAnswer Default)
{
  Questions << Question;
  QuestionButtons.push_back(Buttons);
  QuestionDefaults.push_back(Default);
  if (Answers.empty()) {
    ADD_FAILURE() << "unexpected question: " << Question.toStdString();
    return TConfirmAnswer::Cancel;
  }
  const TConfirmAnswer Answer = Answers.front();
  Answers.pop_front();
  return Answer;
}

std::optional<TPlayKeys> TScriptedDialogs::EditPlayKeys(const TPlayKeys&)
{
  return Take(KeyChoices);
}

std::optional<TEmulatorSettings> TScriptedDialogs::EditEmulatorSettings(const TEmulatorSettings&,
                                                                        const std::vector<TFoundEmulator>& Installed)
{
  OfferedEmulators = Installed;
  return Take(EmulatorChoices);
}
