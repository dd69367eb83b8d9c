#pragma once

// For a loop the compiler does many bytes at once: on x86-64 it is built once for each
// vector instruction set, and the one the machine has is taken when the program starts,
// since a build for the oldest machines leaves the wider instructions of newer ones unused.
// Elsewhere it is built once.
#if defined(__x86_64__) && defined(__ELF__)
#define TAVROX_VECTOR_CLONES __attribute__((target_clones("arch=x86-64-v4", "arch=x86-64-v3", "default")))
#else
#define TAVROX_VECTOR_CLONES
#endif
