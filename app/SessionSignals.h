#pragma once

#include "SessionEvents.h"

#include <QObject>

class TROMSession;

Q_DECLARE_METATYPE(TSessionChange)

// The changes of a ROM session as Qt signals, for the window's parts that show it (the Edit
// menu, the history, the preview): each connects to what it needs and follows the session
// by itself.
class TSessionSignals : public QObject, private TSessionListener {
  Q_OBJECT

public:
  TSessionSignals(TROMSession& Session, QObject* Parent = nullptr);
  ~TSessionSignals() override;

signals:
  // Every change.
  void Changed(TSessionChange Change);
  // A change after which the image holds other bytes, or none.
  void ImageChanged(TSessionChange Change);

private:
  void SessionChanged(TSessionChange Change) override;

  TROMSession& Session;
};
