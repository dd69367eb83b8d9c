#pragma once

#include <QLabel>

// A one-line label that never hides part of its text without a way to read it: where its
// room is too narrow, the text is cut short with "…" and the whole of it is the tooltip and
// the accessible description.
class TElidedLabel : public QLabel {
  Q_OBJECT

public:
  explicit TElidedLabel(QWidget* Parent = nullptr);

  void SetFullText(const QString& Text);
  const QString& FullText() const { return Full; }

  QSize minimumSizeHint() const override;
  QSize sizeHint() const override;

protected:
  void resizeEvent(QResizeEvent* Event) override;

private:
  void Elide();

  QString Full;
};
