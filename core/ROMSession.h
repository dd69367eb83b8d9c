#pragma once

#include "CorruptionHistory.h"
#include "ROMFile.h"

#include <optional>
#include <string>

// The ROM a person works on: its file, its backup, the image as read (the base), the
// corruptions made since, and the image they give. Everything the window does to a ROM goes
// through here, so it runs the same without a window.
class TROMSession {
public:
  bool IsOpen() const { return Edits.has_value(); }
  const std::string& ROMPath() const { return ROMFileName; }
  const std::string& BackupPath() const { return BackupFileName; }
  // Only while open.
  const TCorruptionHistory& History() const { return *Edits; }
  const TROMImage& Image() const { return Edits->Image(); }

  // Backs the ROM file up to BackupPath, then reads it. The result tells whether the backup
  // was made; a ROM that cannot be read raises its error and leaves the session closed.
  TCopyResult Open(const std::string& ROMPath, const std::string& BackupPath);
  void Close();

  void Apply(const TCorruptionStep& Step);
  void Undo();
  void Redo();
  void SetStepOn(std::size_t Index, bool On);

  // Writes the image over the ROM file.
  void Save() const;
  // Copies the backup over the ROM file and reads it again, with a new, empty history.
  TCopyResult Restore();
  // Copies the backup over the ROM file, as the last thing before closing.
  TCopyResult RestoreFile() const;

private:
  void Load();

  std::string ROMFileName;
  std::string BackupFileName;
  std::optional<TCorruptionHistory> Edits;
};
