// The platform's guarded frames and the end of a crashed process. The POSIX
// stand-in (host/stand_in/posix_crash) provides them.
#pragma once

#include <cstdint>

#include "host/core/crash/crash_internal.h"

using qvoCrashGuardedBody = int32_t (*)(void* argument);

// The fault handler for every thread, at the process's start.
void qvoCrashHandlersInstall_platform();
// body(argument) inside a guarded frame: its result. A crash in it does not
// come back.
int32_t qvoCrashRunGuarded_platform(qvoCrashGuardedBody body, void* argument);
// The calling thread leaves every guarded frame without returning.
void qvoCrashGuardsAbandon_platform();

// The crash text on the debugger output, the crash log with the crashing
// thread's stack, then the end of the process with the crash status, at
// once: no exit handler runs and no thread is waited for. The stack is
// walked from `machineContext`, a fault's signal context, or, when it is
// null, from the caller. Async-signal-safe.
[[noreturn]] void qvoCrashEndProcess_platform(const qvoCrashFacts& facts, const void* machineContext);
