#include "DroppedFiles.h"

#include <QFileInfo>

namespace {

bool IsLog(const QString& Path)
{
  return Path.endsWith(QStringLiteral(".cdl"), Qt::CaseInsensitive);
}

TDroppedFiles Refused(const QString& Reason)
{
  return {std::nullopt, std::nullopt, Reason};
}

// The file's path with its bytes as the URL carries them: a name that is not valid in the
// locale's encoding would not come back the same from toLocalFile's QString.
std::string PathBytesOf(const QUrl& Url)
{
  return QByteArray::fromPercentEncoding(Url.path(QUrl::FullyEncoded).toLatin1()).toStdString();
}

} // namespace

TDroppedFiles ReadDrop(const QList<QUrl>& Urls)
{
  const QString WhatToDrop = QStringLiteral("Drop one ROM, one code/data log (.cdl), or a ROM and its log together.");
  TDroppedFiles Drop;
  for (const QUrl& Url : Urls) {
    if (!Url.isLocalFile())
      return Refused(QStringLiteral("\"%1\" is not a file on this computer. ").arg(Url.toDisplayString()) + WhatToDrop);
    const QString Path = Url.toLocalFile();
    if (QFileInfo(Path).isDir())
      return Refused(QStringLiteral("\"%1\" is a folder. ").arg(Path) + WhatToDrop);
    std::optional<std::string>& Slot = IsLog(Path) ? Drop.Log : Drop.ROM;
    if (Slot)
      return Refused(WhatToDrop);
    Slot = PathBytesOf(Url);
  }
  if (!Drop.ROM && !Drop.Log)
    return Refused(WhatToDrop);
  return Drop;
}
