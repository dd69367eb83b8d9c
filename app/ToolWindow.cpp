#include "ToolWindow.h"

#include <QAccessibleWidget>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace {

constexpr char ToolWindowProperty[] = "tavroxToolWindow";
constexpr char PlacedProperty[] = "tavroxToolWindowPlaced";
constexpr int GapToMainWindow = 8;

// Qt announces a window of its own that is no dialog or main window as a "client" (a filler
// to screen readers); this one is a window, named by its title as the title changes.
class TAccessibleToolWindow : public QAccessibleWidget {
public:
  explicit TAccessibleToolWindow(QWidget* Window) : QAccessibleWidget(Window, QAccessible::Window) {}

  QString text(QAccessible::Text What) const override
  {
    if (What == QAccessible::Name && widget()->accessibleName().isEmpty())
      return widget()->windowTitle();
    return QAccessibleWidget::text(What);
  }
};

QAccessibleInterface* ToolWindowInterface(const QString&, QObject* Object)
{
  if (!Object || !Object->isWidgetType() || !Object->property(ToolWindowProperty).toBool())
    return nullptr;
  return new TAccessibleToolWindow(static_cast<QWidget*>(Object));
}

// The other tool windows of the main window that show now.
QList<QRect> ShownToolWindows(const QWidget& Window, const QWidget& MainWindow)
{
  QList<QRect> Shown;
  for (const QWidget* Other : MainWindow.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    if (Other != &Window && Other->isWindow() && Other->isVisible() && Other->property(ToolWindowProperty).toBool())
      Shown.append(Other->frameGeometry());
  return Shown;
}

// The top at which Size fits in the column at Left, at Top or below every window in the way.
int FreeTop(int Left, int Top, const QSize& Size, const QList<QRect>& Others)
{
  for (bool Moved = true; Moved;) {
    Moved = false;
    for (const QRect& Other : Others)
      if (Other.intersects(QRect(QPoint(Left, Top), Size))) {
        Top = Other.bottom() + 1 + GapToMainWindow;
        Moved = true;
      }
  }
  return Top;
}

} // namespace

void AnnounceAsToolWindow(QWidget& Window)
{
  static const bool Installed = (QAccessible::installFactory(ToolWindowInterface), true);
  (void)Installed;
  Window.setProperty(ToolWindowProperty, true);
}

QPoint ToolWindowPlace(const QRect& Main, const QSize& Size, const QRect& Free, const QList<QRect>& Others)
{
  for (const int Left : {Main.right() + 1 + GapToMainWindow, Main.left() - GapToMainWindow - Size.width()}) {
    if (Left < Free.left() || Left + Size.width() > Free.right() + 1)
      continue;
    const int Top = FreeTop(Left, std::max(Main.top(), Free.top()), Size, Others);
    if (Top + Size.height() <= Free.bottom() + 1)
      return {Left, Top};
  }
  const int Left = std::max(Free.left(), std::min(Main.right() + 1 + GapToMainWindow, Free.right() + 1 - Size.width()));
  return {Left, std::clamp(Main.top(), Free.top(), std::max(Free.top(), Free.bottom() + 1 - Size.height()))};
}

void ShowToolWindow(QWidget& Window)
{
  const QWidget* const MainWindow = Window.parentWidget();
  if (!Window.property(PlacedProperty).toBool() && MainWindow) {
    const QRect Main = MainWindow->frameGeometry();
    const QScreen* const Screen = MainWindow->screen();
    const QRect Free = Screen ? Screen->availableGeometry() : QRect(Main.topLeft(), Main.size() * 4);
    Window.move(ToolWindowPlace(Main, Window.frameGeometry().size(), Free, ShownToolWindows(Window, *MainWindow)));
    Window.setProperty(PlacedProperty, true);
  }
  Window.show();
  Window.raise();
  Window.activateWindow();
}
