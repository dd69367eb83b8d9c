/*
 * Keeps the whole text in Full and displays a right-elided copy that fits the contents rect,
 * redone on every text change and resize. sizeHint asks for the full width, while minimumSizeHint
 * accepts a few letters.
 */
#include "ElidedLabel.h"

#include <QResizeEvent>

TElidedLabel::TElidedLabel(QWidget* Parent) : QLabel(Parent)
{
  // With plain text, markup characters show as typed, and the elided width matches what is drawn.
  setTextFormat(Qt::PlainText);
}

void TElidedLabel::SetFullText(const QString& Text)
{
  Full = Text;
  setToolTip(Text);
  setAccessibleDescription(Text);
  // updateGeometry lets the layout take the new sizeHint of the changed text.
  updateGeometry();
  Elide();
}

QSize TElidedLabel::minimumSizeHint() const
{
  // As narrow as "…" and a few letters: the rest is in the tooltip.
  return {fontMetrics().horizontalAdvance(QStringLiteral("Wxyz…")), QLabel::minimumSizeHint().height()};
}

QSize TElidedLabel::sizeHint() const
{
  return {fontMetrics().horizontalAdvance(Full) + 2 * margin(), QLabel::sizeHint().height()};
}

void TElidedLabel::resizeEvent(QResizeEvent* Event)
{
  QLabel::resizeEvent(Event);
  Elide();
}

void TElidedLabel::Elide()
{
  setText(fontMetrics().elidedText(Full, Qt::ElideRight, contentsRect().width()));
}
