#pragma once

#include "CLIForward.h"

// Each command adds itself, with its options and what it does, to the tool's command line.
void AddRangesCommand(CLI::App& Tool);
void AddReportCommand(CLI::App& Tool);
void AddCorruptCommand(CLI::App& Tool);
void AddApplyCommand(CLI::App& Tool);
void AddInfoCommand(CLI::App& Tool);
void AddShotCommand(CLI::App& Tool);
void AddSceneCommand(CLI::App& Tool);
void AddTriageCommand(CLI::App& Tool);
void AddBisectCommand(CLI::App& Tool);
