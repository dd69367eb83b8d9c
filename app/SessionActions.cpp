/*
 * Keeps the Undo, Redo and Tools menu actions in step with the session. Follow runs once at
 * construction, then on each Changed signal. Each time, it enables every action from the session's
 * state and names Undo and Redo after the step they act on.
 */
#include "SessionActions.h"

#include "QtText.h"
#include "ROMSession.h"
#include "SessionSignals.h"
#include "StepText.h"

#include <QAction>

TSessionActions::TSessionActions(const TROMSession& ROMSession, const TSessionSignals& Signals,
                                 TSessionActionSet SessionActions, QObject* Parent)
    : QObject(Parent), Session(ROMSession), Actions(SessionActions)
{
  connect(&Signals, &TSessionSignals::Changed, this, &TSessionActions::Follow);
  Follow();
}

void TSessionActions::Follow()
{
  const bool Open = Session.IsOpen();
  const auto Name = [this](std::size_t Step) {
    return FromCore(DescribeChange(Session.History(), Session.History().ChangeOf(Step)));
  };
  Actions.Undo->setEnabled(Open && Session.History().CanUndo());
  // Name is called only when the action is enabled, which needs an open session and a step to take
  // back, so Position() - 1 is a real step.
  Actions.Undo->setText(Actions.Undo->isEnabled() ? QStringLiteral("&Undo ") + Name(Session.History().Position() - 1)
                                                  : QStringLiteral("&Undo"));
  Actions.Redo->setEnabled(Open && Session.History().CanRedo());
  Actions.Redo->setText(Actions.Redo->isEnabled() ? QStringLiteral("&Redo ") + Name(Session.History().Position())
                                                  : QStringLiteral("&Redo"));
  Actions.SaveRecipe->setEnabled(Open && Session.History().AnyStepInEffect());
  Actions.ApplyRecipe->setEnabled(Open);
  Actions.SaveCorruptedCopy->setEnabled(Open);
}
