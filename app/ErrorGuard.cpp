/*
 * Runs a handler and shows whatever it throws as one error message; anything other than a
 * std::exception gets a fixed text.
 */
#include "ErrorGuard.h"

#include "Dialogs.h"
#include "Errors.h"
#include "QtText.h"

#include <exception>

void RunGuarded(TDialogs& Dialogs, const std::function<void()>& Handler) noexcept
{
  try {
    Handler();
  } catch (const std::exception& Error) {
    Dialogs.ShowError(FromCore(WithFullStop(Error.what())));
  } catch (...) {
    Dialogs.ShowError(QStringLiteral("An unexpected error ended the command."));
  }
}
