#include "ToolWindow.h"

#include <QAccessibleWidget>
#include <QEvent>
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

// A tool window that has grown past an edge of its screen (a line shown, a longer text) is
// moved back within it.
void KeepOnScreen(QWidget& Window)
{
  const QScreen* const Screen = Window.screen();
  if (!Screen || !Window.isVisible())
    return;
  const QRect Free = Screen->availableGeometry(), Frame = Window.frameGeometry();
  const QPoint Within(std::clamp(Frame.left(), Free.left(), std::max(Free.left(), Free.right() + 1 - Frame.width())),
                      std::clamp(Frame.top(), Free.top(), std::max(Free.top(), Free.bottom() + 1 - Frame.height())));
  if (Within != Frame.topLeft())
    Window.move(Within);
}

// Owned by the window it watches.
class TKeepOnScreen : public QObject {
public:
  explicit TKeepOnScreen(QWidget& Window) : QObject(&Window) {}
  bool eventFilter(QObject* Watched, QEvent* Event) override
  {
    if (Event->type() == QEvent::Resize)
      KeepOnScreen(*static_cast<QWidget*>(Watched));
    return false;
  }
};

} // namespace

void AnnounceAsToolWindow(QWidget& Window)
{
  static const bool Installed = (QAccessible::installFactory(ToolWindowInterface), true);
  (void)Installed;
  Window.setProperty(ToolWindowProperty, true);
  Window.installEventFilter(new TKeepOnScreen(Window));
}

QPoint ToolWindowPlace(const QRect& Main, const QSize& Size, const QRect& Free, const QList<QRect>& Others)
{
  // Level with the main window where the screen has room below, else higher up.
  for (const int Highest : {std::max(Main.top(), Free.top()), Free.top()})
    for (const int Left : {Main.right() + 1 + GapToMainWindow, Main.left() - GapToMainWindow - Size.width()}) {
      if (Left < Free.left() || Left + Size.width() > Free.right() + 1)
        continue;
      const int Top = FreeTop(Left, Highest, Size, Others);
      if (Top + Size.height() <= Free.bottom() + 1)
        return {Left, Top};
    }
  // Over the main window: at the top or the bottom of the screen, whichever covers less of it.
  const int Left = std::max(Free.left(), std::min(Main.right() + 1 + GapToMainWindow, Free.right() + 1 - Size.width()));
  const int High = Free.top(), Low = std::max(Free.top(), Free.bottom() + 1 - Size.height());
  const auto Covered = [&](int Top) { return QRect(QPoint(Left, Top), Size).intersected(Main).height(); };
  return {Left, Covered(Low) < Covered(High) ? Low : High};
}

void ShowToolWindow(QWidget& Window)
{
  const QWidget* const MainWindow = Window.parentWidget();
  if (!Window.property(PlacedProperty).toBool() && MainWindow) {
    const QRect Main = MainWindow->frameGeometry();
    const QScreen* const Screen = MainWindow->screen();
    const QRect Free = Screen ? Screen->availableGeometry() : QRect(Main.topLeft(), Main.size() * 4);
    // A window not shown yet has no frame: it will get one as big as the main window's.
    const QSize Frame = Window.size() + Main.size() - MainWindow->size();
    Window.move(ToolWindowPlace(Main, Frame, Free, ShownToolWindows(Window, *MainWindow)));
    Window.setProperty(PlacedProperty, true);
  }
  Window.show();
  Window.raise();
  Window.activateWindow();
}
