#pragma once

#include <filesystem>
#include <vector>

// Makes a folder's entries (a file renamed into it) durable; a folder that cannot be synced
// leaves them as they are.
void SyncFolder(const std::filesystem::path& Folder);

// Folders whose new entries are made durable later, each once: a batch that writes many new
// files into a folder syncs it once at its end (or when the batch stops or fails) instead of
// once per file. Until then, a file renamed into the folder is whole, but a crash may lose its
// name.
class TFolderSyncs {
public:
  TFolderSyncs() = default;
  TFolderSyncs(const TFolderSyncs&) = delete;
  TFolderSyncs& operator=(const TFolderSyncs&) = delete;
  ~TFolderSyncs() { SyncAll(); }

  void Add(const std::filesystem::path& Folder);
  // Whether Folder waits for its sync: the batch has written a file there already.
  bool Holds(const std::filesystem::path& Folder) const;
  void SyncAll();

private:
  std::vector<std::filesystem::path> Folders;
};
