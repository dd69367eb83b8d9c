#pragma once

#include <QImage>
#include <QWidget>

// A picture of few pixels (an emulator's frame) shown as large as a whole factor allows, each
// pixel a sharp square (nearest neighbour, never smoothed), centred on black.
class TPixelPicture : public QWidget {
  Q_OBJECT

public:
  explicit TPixelPicture(QWidget* Parent = nullptr);

  void ShowPicture(const QImage& Picture);
  const QImage& Picture() const { return Shown; }
  // Where the picture is drawn now, in the widget.
  QRect PictureRect() const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

protected:
  void paintEvent(QPaintEvent* Event) override;

private:
  QImage Shown;
};
