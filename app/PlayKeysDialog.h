#pragma once

#include "PlayKeys.h"

#include <QDialog>

class TKeyCaptureButton;

// The Play window's keys: a row a joypad button, its key on a button that takes the next key
// pressed. A key taken from another button gives that button the key this one had, so that
// no key presses two buttons. Defaults puts back the keys Tavrox starts with.
class TPlayKeysDialog : public QDialog {
  Q_OBJECT

public:
  TPlayKeysDialog(QWidget* Owner, const TPlayKeys& Keys);

  TPlayKeys Keys() const;
  TKeyCaptureButton& KeyButton(int Row) const { return *Buttons[Row]; }

private:
  void ShowKeys(const TPlayKeys& Keys);
  void Swap(TKeyCaptureButton* Chosen, const QString& Key, const QString& Previous);

  TPlayKeys Shown;
  QList<TKeyCaptureButton*> Buttons;
};
