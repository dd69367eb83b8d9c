#pragma once

#include <filesystem>
#include <string>
#include <vector>

// A program run to its end as its own process, as a script runs it.
struct TRun {
  int Status = -1; // the exit status, or -1 when a signal ended the program
  std::string Out;
  std::string Err;
};

// Runs Program with Arguments in Folder. StandardOutput, when given, is the file the program
// writes its standard output to instead of a pipe.
TRun RunProgram(const std::string& Program, const std::vector<std::string>& Arguments,
                const std::filesystem::path& Folder, const char* StandardOutput = nullptr);
