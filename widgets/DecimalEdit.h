#pragma once

#include <QLineEdit>

// A single-line field for a count: it takes up to five decimal digits, and leaves the
// window's shortcuts to the window, as the hexadecimal fields do.
class TDecimalEdit : public QLineEdit {
  Q_OBJECT

public:
  explicit TDecimalEdit(QWidget* Parent = nullptr);

protected:
  bool event(QEvent* Event) override;
};
