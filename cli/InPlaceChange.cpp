#include "InPlaceChange.h"

#include "Console.h"
#include "Errors.h"
#include "ProgramBackup.h"
#include "ROMOpening.h"
#include "ROMSession.h"

namespace {

void ChangeWithBackup(const std::string& ROMPath, std::span<const TCorruptionStep> Steps)
{
  TROMOpening Opening(ROMPath, WindowBackupPath(ROMPath));
  if (Opening.FoundBackup())
    Tell(KeptAsideMessage(Opening.KeepFoundBackupAside()));
  TROMSession Session;
  if (const TCopyResult Backup = Session.Open(std::move(Opening)); !Backup)
    throw TError("The backup " + Session.BackupPath() + " could not be made: " + Backup.Reason +
                 ". Nothing has been changed");
  for (const TCorruptionStep& Step : Steps)
    Session.Apply(Step);
  Session.Save();
  Session.Close(/*KeepBackup=*/true);
}

} // namespace

void ChangeInPlace(const std::string& ROMPath, TROMImage Image, std::span<const TCorruptionStep> Steps,
                   bool MakeBackup)
{
  if (MakeBackup) {
    ChangeWithBackup(ROMPath, Steps);
    return;
  }
  for (const TCorruptionStep& Step : Steps)
    ApplyStep(Step, Image);
  SaveROMImage(ROMPath, Image);
}

