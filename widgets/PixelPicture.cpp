/*
 * Draws the last image given to ShowPicture at the largest whole-number scale that fits, centred
 * on a black fill. Until an image arrives, a 256x240 frame decides the sizes.
 */
#include "PixelPicture.h"

#include <QPainter>

#include <algorithm>

namespace {

// An NES frame, the size the picture takes before it has one.
constexpr QSize FrameSize(256, 240);

} // namespace

TPixelPicture::TPixelPicture(QWidget* Parent) : QWidget(Parent)
{
  // Marked opaque because paintEvent fills the whole rect itself.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void TPixelPicture::ShowPicture(const QImage& Picture)
{
  Shown = Picture;
  update();
}

QRect TPixelPicture::PictureRect() const
{
  const QSize Size = Shown.isNull() ? FrameSize : Shown.size();
  // For example, in a 600x500 widget a 256x240 frame gives min(2, 2) = 2, so 512x480. In a 300x200
  // widget min(1, 0) = 0, raised to 1, so the picture overflows and is clipped.
  const int Factor = std::max(1, std::min(width() / Size.width(), height() / Size.height()));
  QRect Place(QPoint(), Size * Factor);
  Place.moveCenter(rect().center());
  return Place;
}

QSize TPixelPicture::sizeHint() const
{
  return FrameSize * 2;
}

QSize TPixelPicture::minimumSizeHint() const
{
  return FrameSize;
}

void TPixelPicture::paintEvent(QPaintEvent*)
{
  QPainter Painter(this);
  Painter.fillRect(rect(), Qt::black);
  if (!Shown.isNull())
    Painter.drawImage(PictureRect(), Shown); // without SmoothPixmapTransform: nearest neighbour
}
