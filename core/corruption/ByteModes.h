#pragma once

#include "CorruptionStep.h"

#include <cstdint>
#include <span>

// The byte-local modes' work on bytes already gathered: Bytes are consecutive changed bytes
// of the step, the first of them its changed byte number FirstChange (a seeded mode takes
// its stream's bytes from there). Backwards takes the change out again, for the modes that
// do not overwrite.
void TransformBytes(const TCorruptionStep& Step, std::span<std::uint8_t> Bytes, std::uint64_t FirstChange,
                    bool Backwards = false);
