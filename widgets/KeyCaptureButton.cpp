/*
 * Turns key events into the key names that settings store and compares them. The capture button
 * switches between a waiting state and showing Current. While it waits, it swallows every key
 * event. A press ends the wait: Escape or a nameless key keeps the old key, any other key becomes
 * the new one and is announced with KeyChosen. Losing focus also ends the wait.
 */
#include "KeyCaptureButton.h"

#include <QKeyEvent>
#include <QKeySequence>

#include <map>

namespace {

// The modifier keys whose two sides a player may want apart, by the X keysym the platform
// gives as the native key (X11 and Wayland both do).
const std::map<quint32, QString>& SidedKeys()
{
  static const std::map<quint32, QString> Keys = {
      {0xFFE1, QStringLiteral("Left Shift")}, {0xFFE2, QStringLiteral("Right Shift")},
      {0xFFE3, QStringLiteral("Left Ctrl")},  {0xFFE4, QStringLiteral("Right Ctrl")},
      {0xFFE9, QStringLiteral("Left Alt")},   {0xFFEA, QStringLiteral("Right Alt")},
  };
  return Keys;
}

} // namespace

QString KeyNameOf(const QKeyEvent& Event)
{
  switch (Event.key()) {
  case Qt::Key_Shift:
  case Qt::Key_Control:
  case Qt::Key_Alt: {
    // The native key is looked up in the table. A value outside it, such as when the platform
    // gives none, falls back to the name without a side.
    const auto Sided = SidedKeys().find(Event.nativeVirtualKey());
    if (Sided != SidedKeys().end())
      return Sided->second;
    return Event.key() == Qt::Key_Shift ? QStringLiteral("Shift")
                                        : Event.key() == Qt::Key_Control ? QStringLiteral("Ctrl") : QStringLiteral("Alt");
  }
  case 0:
  case Qt::Key_unknown:
    // Key code 0 and Key_unknown yield an empty name, which the capture treats like Escape.
    return {};
  default:
    // PortableText gives the same names on every platform, as settings keep them.
    return QKeySequence(Event.key()).toString(QKeySequence::PortableText);
  }
}

bool IsKey(const QString& Bound, const QString& Pressed)
{
  if (Bound == Pressed)
    return true;
  // For example, Bound "Right Shift" matches Pressed "Shift", but Bound "Shift" does not match
  // Pressed "Right Shift".
  for (const QString& Side : {QStringLiteral("Left "), QStringLiteral("Right ")})
    if (Bound == Side + Pressed)
      return true;
  return false;
}

TKeyCaptureButton::TKeyCaptureButton(QWidget* Parent) : QPushButton(Parent)
{
  connect(this, &QPushButton::clicked, this, &TKeyCaptureButton::StartCapture);
}

void TKeyCaptureButton::SetKey(const QString& Key)
{
  Current = Key;
  EndCapture();
}

void TKeyCaptureButton::StartCapture()
{
  Waiting = true;
  setText(tr("Press a key..."));
}

void TKeyCaptureButton::EndCapture()
{
  Waiting = false;
  setText(Current.isEmpty() ? tr("(none)") : Current);
}

bool TKeyCaptureButton::event(QEvent* Event)
{
  // While waiting, every key is the one chosen: none moves the focus, presses a default
  // button or runs a shortcut.
  if (Waiting && (Event->type() == QEvent::ShortcutOverride || Event->type() == QEvent::KeyPress)) {
    Event->accept();
    const auto* const Key = static_cast<QKeyEvent*>(Event);
    // ShortcutOverride events and auto-repeated presses are eaten without ending the capture.
    if (Event->type() == QEvent::KeyPress && !Key->isAutoRepeat()) {
      const QString Name = KeyNameOf(*Key);
      if (Key->key() == Qt::Key_Escape || Name.isEmpty()) {
        EndCapture();
      } else {
        // Previous is copied before SetKey overwrites Current, so the signal carries both keys.
        const QString Previous = Current;
        SetKey(Name);
        emit KeyChosen(Name, Previous);
      }
    }
    return true;
  }
  return QPushButton::event(Event);
}

void TKeyCaptureButton::focusOutEvent(QFocusEvent* Event)
{
  // Ending here restores the shown key, so the button does not keep saying it waits after focus
  // has moved.
  if (Waiting)
    EndCapture();
  QPushButton::focusOutEvent(Event);
}
