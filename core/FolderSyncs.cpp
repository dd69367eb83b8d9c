/*
 * Syncs folders at once or later: Add keeps each folder once by exact path comparison, and SyncAll
 * syncs each and empties the list, so a second call syncs nothing.
 */
#include "FolderSyncs.h"

#include "FileDescriptor.h"

#include <algorithm>
#include <fcntl.h>
#include <unistd.h>

void SyncFolder(const std::filesystem::path& Folder)
{
  // An empty path, as a bare file name's parent, means the current folder.
  const TFileDescriptor Handle(::open(Folder.empty() ? "." : Folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (Handle)
    ::fsync(Handle.Get());
}

void TFolderSyncs::Add(const std::filesystem::path& Folder)
{
  if (!Holds(Folder))
    Folders.push_back(Folder);
}

bool TFolderSyncs::Holds(const std::filesystem::path& Folder) const
{
  return std::find(Folders.begin(), Folders.end(), Folder) != Folders.end();
}

void TFolderSyncs::SyncAll()
{
  for (const std::filesystem::path& Folder : Folders)
    SyncFolder(Folder);
  Folders.clear();
}
