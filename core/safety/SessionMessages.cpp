/*
 * Builds the questions and messages about saving a ROM and its backup by joining the given paths
 * and reasons into English sentences; nothing here touches the file system. Questions pass the ROM
 * path through ExtractFileName, while backup messages keep the path as given.
 */
#include "safety/SessionMessages.h"

#include "FileNames.h"


std::string SaveChangesQuestion(const std::string& ROMPath)
{
  return "Do you wish to save the changes to " + ExtractFileName(ROMPath) + "?";
}

std::string RestoreBackupQuestion()
{
  return "Do you wish to restore the backup?";
}

std::string ChangedOnDiskQuestion(const std::string& ROMPath, const std::optional<std::string>& NewLinkTarget)
{
  // When a link target is given, it takes the place of "it" as what would be overwritten, so the
  // question names the file a save would really reach.
  if (NewLinkTarget)
    return ExtractFileName(ROMPath) + " was replaced by a symbolic link to " + *NewLinkTarget +
           " since Tavrox last read or wrote it. Do you wish to overwrite " + *NewLinkTarget + "?";
  return ExtractFileName(ROMPath) + " was changed by another program. Do you wish to overwrite it?";
}

std::string BackupNotMadeMessage(const std::string& BackupPath, const std::string& Reason)
{
  return "The backup " + BackupPath + " could not be made: " + Reason + ".";
}

std::string RestoreFailedMessage(const std::string& BackupPath, const std::string& Reason)
{
  return "The backup " + BackupPath + " could not be restored: " + Reason + ".";
}

std::string BackupKeptMessage()
{
  return "The backup file has been kept.";
}
