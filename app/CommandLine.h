#pragma once

#include <QStringList>

#include <optional>
#include <string>
#include <variant>
#include <vector>

// The files named on the command line: tavrox [ROM [LOG]].
struct TStartFiles {
  std::optional<std::string> ROM;
  std::optional<std::string> Log;
};

// Reads the program's arguments (the program's own name first), as the system gave them: file
// names keep their bytes, whatever the locale's encoding. --help and --version print
// to standard output, and a usage error to standard error; the exit status is then given
// instead of files: 0 after --help and --version, 2 after a usage error. Qt's own options
// (-platform, -style and the like) are left to the application.
std::variant<TStartFiles, int> ReadCommandLine(const std::vector<std::string>& Arguments);
