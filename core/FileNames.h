#pragma once

#include <string>
#include <string_view>

// The file name part of a path: what follows its last separator.
std::string ExtractFileName(std::string_view Path);

// Path with the extension of its file name part (what follows the last "." of that part)
// replaced by Extension; a name without extension gets Extension appended. Dots in folder
// names do not count.
std::string ChangeFileExt(std::string_view Path, std::string_view Extension);

// Folder and Name joined by one separator (a folder that already ends in one gets no other).
std::string JoinPath(std::string_view Folder, std::string_view Name);

// Sixteen hexadecimal digits that stand for Text in a file name: the same for the same text.
std::string NameDigest(std::string_view Text);

// Path with Suffix appended to its file name, for a file that goes with it (game.bak gives
// game.bak.tavrox). Where that name would be longer than the file system allows, the name is
// cut short and NameDigest of the whole name put before Suffix, so that the same Path always
// gives the same shorter name.
std::string PathWithSuffix(const std::string& Path, std::string_view Suffix);

// Whether two paths name the same file, also through links, "." or doubled separators.
bool SameFile(const std::string& First, const std::string& Second);

// Whether Path names a regular file: a folder, a pipe or a device of that name is none.
bool IsRegularFile(const std::string& Path);
