#pragma once

#include <string>
#include <vector>

// Runs a program found on the PATH (or by its path) to its end, its standard output thrown
// away; whether it succeeded.
bool RunQuietly(const std::vector<std::string>& Arguments);
