/*
 * Listens to the session from construction to destruction, re-emitting each change as Changed, and
 * also as ImageChanged when it alters the image.
 */
#include "SessionSignals.h"

#include "ROMSession.h"

TSessionSignals::TSessionSignals(TROMSession& ROMSession, QObject* Parent) : QObject(Parent), Session(ROMSession)
{
  Session.Listen(*this);
}

TSessionSignals::~TSessionSignals()
{
  Session.StopListening(*this);
}

void TSessionSignals::SessionChanged(TSessionChange Change)
{
  emit Changed(Change);
  if (ChangesImage(Change))
    emit ImageChanged(Change);
}
