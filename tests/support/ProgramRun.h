#pragma once

#include <sys/resource.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// A program run to its end as its own process, as a script runs it.
struct TRun {
  int Status = -1; // the exit status, or -1 when a signal ended the program
  int Signal = 0;  // the signal that ended it
  std::string Out;
  std::string Err;
};

// A full disk for the program: its files may grow only to Bytes. When it Ends the program, a
// write past it kills the program there, as kill -9 would at that moment; else the write fails.
struct TDiskRoom {
  rlim_t Bytes;
  bool Ends = false;
};

// Runs Program with Arguments in Folder. StandardOutput, when given, is the file the program
// writes its standard output to instead of a pipe.
TRun RunProgram(const std::string& Program, const std::vector<std::string>& Arguments,
                const std::filesystem::path& Folder, const char* StandardOutput = nullptr,
                std::optional<TDiskRoom> Room = std::nullopt);
