/*
 * A line edit whose validator allows zero to five decimal digits. Input methods are off, and
 * shortcut overrides go to the window first.
 */
#include "DecimalEdit.h"

#include "ShortcutsFirst.h"

#include <QRegularExpressionValidator>

TDecimalEdit::TDecimalEdit(QWidget* Parent) : QLineEdit(Parent)
{
  setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,5}")), this));
  setAttribute(Qt::WA_InputMethodEnabled, false);
}

bool TDecimalEdit::event(QEvent* Event)
{
  return LeaveShortcutsToWindow(Event) || QLineEdit::event(Event);
}
