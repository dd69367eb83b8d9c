/*
 * Builds the question asked about a backup found from an earlier session, plus the messages and
 * time texts around it. FoundBackupQuestion asks about a plain backup when no journal came with
 * it, and otherwise about the session. It makes Yes the default only when TakingUpKeepsROMAside
 * says no ROM bytes would have to be kept aside.
 */
#include "safety/FoundBackup.h"

#include "CRC32.h"
#include "FileNames.h"

#include <ctime>

namespace {

std::string LocalTime(std::int64_t Seconds, const char* Format)
{
  const auto Time = static_cast<std::time_t>(Seconds);
  std::tm Parts{};
  ::localtime_r(&Time, &Parts);
  // The two formats used below give at most 19 characters for a four-digit year, well within the
  // buffer.
  char Text[64];
  std::strftime(Text, sizeof Text, Format, &Parts);
  return Text;
}

std::string IdentityText(const TROMIdentity& ROM)
{
  return "size " + std::to_string(ROM.Size) + ", CRC-32 " + CRC32Text(ROM.CRC);
}

// How the ROM compares with the session, in the question's words.
std::string AgreementText(TJournalAgreement Agreement)
{
  switch (Agreement) {
  case TJournalAgreement::ROMHoldsTheseChanges:
    return "the ROM holds these changes already";
  case TJournalAgreement::ROMHoldsFewerChanges:
    return "the ROM holds fewer changes, and resuming writes the others to it";
  case TJournalAgreement::ROMChangedSince:
  // SessionQuestion words OtherROM itself and never passes it here; both cases end at the text for
  // a changed ROM.
  case TJournalAgreement::OtherROM:
    break;
  }
  return "the ROM was changed since, and resuming keeps its present bytes aside before writing the session's";
}

std::string PlainBackupQuestion(const TFoundBackup& Backup, const std::string& ROMPath)
{
  // A link is described by its target instead of its size.
  const std::string What = Backup.LinkTarget ? "it is a symbolic link to " + *Backup.LinkTarget
                                             : std::to_string(Backup.Size) + " bytes";
  return "A backup named " + ExtractFileName(Backup.Path) + " from an earlier session was found (made " +
         LocalTimeText(Backup.ModifiedSeconds) + ", " + What + "). Do you wish to restore it over " +
         ExtractFileName(ROMPath) + " before opening?";
}

std::string Corruptions(std::size_t Steps)
{
  // For example, 1 gives "1 corruption", while 0 and 2 give "0 corruptions" and "2 corruptions".
  return std::to_string(Steps) + (Steps == 1 ? " corruption" : " corruptions");
}

std::string SessionQuestion(const TFoundBackup& Backup, const std::string& ROMPath, const TROMIdentity& ROM)
{
  const TFoundSession& Session = *Backup.Session;
  // Another ROM's session is worded with both identities, so the two ROMs can be told apart.
  if (Session.Agreement == TJournalAgreement::OtherROM)
    return "Tavrox found an unfinished session (" + Corruptions(Session.Steps) + ") of another ROM named " +
           ExtractFileName(ROMPath) + ": " + Session.ROMPath + " (" + IdentityText(Session.Base) +
           " before its first corruption), while this ROM has " + IdentityText(ROM) +
           ". Do you wish to resume that session on this ROM? Its present bytes are kept aside first.";
  return "Tavrox found an unfinished session for " + ExtractFileName(ROMPath) + " (backup made " +
         LocalTimeText(Backup.ModifiedSeconds) + ", " + Corruptions(Session.Steps) + "); " +
         AgreementText(Session.Agreement) + ". Do you wish to resume it?";
}

} // namespace

TFoundBackupQuestion FoundBackupQuestion(const TFoundBackup& Backup, const std::string& ROMPath, const TROMIdentity& ROM)
{
  if (!Backup.Session)
    return {PlainBackupQuestion(Backup, ROMPath), false};
  return {SessionQuestion(Backup, ROMPath, ROM), !TakingUpKeepsROMAside(Backup)};
}

bool TakingUpKeepsROMAside(const TFoundBackup& Backup)
{
  // The ROM's bytes are kept aside when there is no session, or when the ROM holds none of the
  // session's states, since those bytes are then held nowhere else.
  return !Backup.Session || Backup.Session->Agreement == TJournalAgreement::ROMChangedSince ||
         Backup.Session->Agreement == TJournalAgreement::OtherROM;
}

std::string KeptAsideMessage(const std::string& AsidePath)
{
  return "The backup from the earlier session has been kept as " + AsidePath + ".";
}

std::string ROMKeptAsideMessage(const std::string& ROMPath, const std::string& AsidePath)
{
  return "The bytes " + ExtractFileName(ROMPath) + " held have been kept as " + AsidePath + ".";
}

std::string LocalTimeText(std::int64_t Seconds)
{
  return LocalTime(Seconds, "%Y-%m-%d %H:%M:%S");
}

std::string AsideTimeText(std::int64_t Seconds)
{
  return LocalTime(Seconds, "%Y%m%d-%H%M%S");
}
