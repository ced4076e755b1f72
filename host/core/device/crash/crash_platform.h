// The platform's guarded frames: a recovery point around a body, and the
// fault handler that jumps back to it. The POSIX stand-in
// (host/stand_in/posix_crash) provides them.
#pragma once

#include <cstdint>

using qvoCrashGuardedBody = int32_t (*)(void* argument);

// body(argument) inside a guarded frame: its result, or, after a crash in
// it whose report came back, the crash's kind.
int32_t qvoCrashRunGuarded_platform(qvoCrashGuardedBody body, void* argument);
// The calling thread leaves every guarded frame without returning.
void qvoCrashGuardsAbandon_platform();
