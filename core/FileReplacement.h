#pragma once

#include <cstdint>
#include <span>
#include <string>

// What the file replaced is.
enum class TReplacedFile {
  // A person's file (a ROM, a report, a recipe): kept what it is, as told below.
  Document,
  // One of Tavrox's own files beside a backup (the backup itself, its crash journal): never
  // written through a link (a link there is refused with TLinkRefusedError), and always
  // replaced by a new file, so that nothing that shares it with another name is changed.
  OwnFile,
};

class TFolderSyncs;

// Replaces the content of the file at Path with Bytes, keeping the file what it is: its
// owner and group, permission bits, extended attributes (ACLs among them) and hard links.
// A path that is a symbolic link is written through to the file it points at.
//
// Normally the bytes go to a temporary file beside the target, which is given the target's
// owner, group, permissions and attributes, flushed to disk, and renamed over it: until the
// rename the target is untouched, so a save that fails leaves it as it was. Where a new file
// cannot keep what the target is (other hard links share it, its owner or an attribute
// cannot be given to a new file, or the folder may not be written while the file may), the
// bytes are written into the target itself, after making sure the disk has room for them;
// a failure part-way then leaves the file partly written.
//
// The temporary file is Tavrox's own (see safety/TemporaryFiles.h): one that a killed writer
// left in the folder is removed before another is made (given Later, the first time Later's
// batch writes into that folder).
//
// The rename is made durable by syncing the folder at once, or, given Later, when Later syncs
// it (see TFolderSyncs).
//
// Errors name the path as given: TNotRegularFileError for anything but a regular file,
// TFileCreateError when the file may not be written or created, TFileWriteError when the
// content cannot be written (a full disk, a size limit).
void ReplaceFileContent(const std::string& Path, std::span<const std::uint8_t> Bytes,
                        TReplacedFile Kind = TReplacedFile::Document, TFolderSyncs* Later = nullptr);
