#pragma once

#include "SessionEvents.h"

#include <QObject>

class QAction;
class TROMSession;
class TSessionSignals;

// The commands whose state follows the session: Undo and Redo, named after the step they take
// back or put back ("Undo Increase 0098D-00995 by 01"), and the Tools menu's commands that need
// an open ROM or steps in effect.
struct TSessionActionSet {
  QAction* Undo;
  QAction* Redo;
  QAction* SaveRecipe;
  QAction* ApplyRecipe;
  QAction* SaveCorruptedCopy;
};

class TSessionActions : public QObject {
  Q_OBJECT

public:
  TSessionActions(const TROMSession& Session, const TSessionSignals& Signals, TSessionActionSet Actions,
                  QObject* Parent = nullptr);

  // Shows the session as it is now.
  void Follow();

private:
  const TROMSession& Session;
  TSessionActionSet Actions;
};
