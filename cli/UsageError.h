#pragma once

#include "Errors.h"

// A command line the tool cannot follow: a malformed value, a missing or contradictory
// option. It is told like any other error, but ends the tool with status 2, so that a script
// can tell its own mistakes from a file's.
class TUsageError : public TError {
public:
  using TError::TError;
};
