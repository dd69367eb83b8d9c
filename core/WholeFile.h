#pragma once

#include "FileReplacement.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class TFolderSyncs;

// Every byte of a regular file, from its first. Anything else is refused at once
// (TNotRegularFileError), a file of more than MaxSize bytes before its content is read
// (TFileTooLargeError); one that cannot be opened raises TFileOpenError, a failed read
// TFileReadError.
std::vector<std::uint8_t> ReadWholeFile(const std::string& Path, std::int64_t MaxSize);

// Replaces the content of the file at Path with Bytes, keeping the file's identity (see
// FileReplacement.h, also for Kind and Later).
void WriteWholeFile(const std::string& Path, std::span<const std::uint8_t> Bytes,
                    TReplacedFile Kind = TReplacedFile::Document, TFolderSyncs* Later = nullptr);
void WriteWholeFile(const std::string& Path, std::string_view Text, TReplacedFile Kind = TReplacedFile::Document);
