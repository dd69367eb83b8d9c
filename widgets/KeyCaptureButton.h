#pragma once

#include <QPushButton>

class QKeyEvent;

// The name of a key event's key, as a player reads it ("X", "Return", "Up") and as settings
// keep it; the left and right Shift, Ctrl and Alt keys are told apart ("Right Shift") where
// the platform says which was pressed. Empty for a key without a name.
QString KeyNameOf(const QKeyEvent& Event);

// Whether the key named Pressed is the key Bound: the same name, or a Shift, Ctrl or Alt of
// either side, when the platform did not say which side was pressed.
bool IsKey(const QString& Bound, const QString& Pressed);

// A button that shows a key. Clicked, it takes the next key pressed, whatever it is (Tab,
// Return and arrows included), as its key; Escape, or leaving the button, keeps the old one.
class TKeyCaptureButton : public QPushButton {
  Q_OBJECT

public:
  explicit TKeyCaptureButton(QWidget* Parent = nullptr);

  void SetKey(const QString& Key);
  const QString& Key() const { return Current; }
  bool Capturing() const { return Waiting; }

signals:
  // A new key was pressed for the button; Previous is the key it had.
  void KeyChosen(const QString& Key, const QString& Previous);

protected:
  bool event(QEvent* Event) override;
  void focusOutEvent(QFocusEvent* Event) override;

private:
  void StartCapture();
  void EndCapture();

  QString Current;
  bool Waiting = false;
};
