#pragma once

#include <QList>
#include <QString>
#include <QUrl>

#include <optional>
#include <string>

// What a drop onto the window asks to open: one ROM, one code/data log (a name ending in
// .cdl), or a ROM and its log together. Anything else (several ROMs, a folder, a file that
// is not on this computer) is refused, with the reason, and nothing is opened.
struct TDroppedFiles {
  std::optional<std::string> ROM;
  std::optional<std::string> Log;
  QString Refusal; // empty when the drop can be opened
};

TDroppedFiles ReadDrop(const QList<QUrl>& Urls);
