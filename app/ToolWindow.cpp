#include "ToolWindow.h"

#include <QAccessibleWidget>
#include <QWidget>

namespace {

constexpr char ToolWindowProperty[] = "tavroxToolWindow";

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

} // namespace

void AnnounceAsToolWindow(QWidget& Window)
{
  static const bool Installed = (QAccessible::installFactory(ToolWindowInterface), true);
  (void)Installed;
  Window.setProperty(ToolWindowProperty, true);
}
