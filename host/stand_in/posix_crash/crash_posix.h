// What the POSIX fault handler shares with the dump it writes; everything
// here runs inside the signal handler and is async-signal-safe.
#pragma once

#include <signal.h>
#include <ucontext.h>

#include <cstddef>
#include <cstdint>

#include "host/core/device/crash/crash_internal.h"

// The kind of a fault signal.
int32_t qvoCrashKindOfSignal(int signal);

// Creates stem + extension, or the first free of stem-1 + extension,
// stem-2 + extension, ..., exclusively with mode 0600: its descriptor, or
// -1. `name` receives the name created or the first one tried.
int qvoCrashCreateExclusive(const char* stem, const char* extension, char* name, size_t size);

// Writes the dump file of a fault: 0, or 1 when no file could be created
// (`name` then holds the name tried).
int qvoCrashWriteDump(const siginfo_t* info, const ucontext_t* context, const qvoCrashFacts& facts, char* name,
                      size_t nameSize);
