// What the POSIX fault handler shares with the files it writes; everything
// here but qvoCrashPrepareStack runs inside the signal handler and is
// async-signal-safe.
#pragma once

#include <signal.h>
#include <ucontext.h>

#include <cstddef>
#include <cstdint>

#include "host/core/crash/crash_internal.h"
#include "host/core/thread/stack/fibre.h"

// The kind of a fault signal.
int32_t qvoCrashKindOfSignal(int signal);

// Writes all of `data`, again after an interruption: false on an error.
bool qvoCrashWriteAll(int descriptor, const void* data, size_t length);

// Creates stem + extension, or the first free of stem-1 + extension,
// stem-2 + extension, ..., exclusively with mode 0600: its descriptor, or
// -1. `name` receives the name created or the first one tried.
int qvoCrashCreateExclusive(const char* stem, const char* extension, char* name, size_t size);

// The stack a crashed thread ran on, which the walk and the dump may read:
// the bounds the thread knows of itself, or, on a thread that never asked
// (one the host did not start), the mapping that holds `stackPointer` as
// /proc/self/maps lists it. Zero when neither is found.
qvoStackBounds qvoCrashStackBounds(uintptr_t stackPointer);

// Writes the dump file of a fault: 0, or 1 when no file could be created
// (`name` then holds the name tried).
int qvoCrashWriteDump(const siginfo_t* info, const ucontext_t* context, const qvoCrashFacts& facts, char* name,
                      size_t nameSize);

// What naming the stack's code needs and only ordinary code can find out
// (the host's own file), and the unwinder's set-up; once, before the first
// guarded frame.
void qvoCrashPrepareStack();

// The unwinder's one-time set-up, in ordinary code (crash_unwind_posix.cpp).
void qvoCrashUnwindPrepare();
// The code addresses of the thread a signal interrupted at `interrupted`,
// innermost first, by the unwind tables, from inside the handler: that
// instruction, then each caller's return address. The count stored; 0 when
// the unwinder did not reach the interrupted frame.
int qvoCrashUnwindFromSignal(uintptr_t interrupted, uintptr_t* out, int capacity);

// The stack section of the crash log: the title, then one line a code
// address, innermost first,
//   "   #<n> <object name>+0x<offset from the object's load address> <object's path>"
// or "   #<n> 0x<address>" for an address in no loaded object; the offset is
// the address that `addr2line -e <object>` takes. The addresses come from
// the chain of frame pointers from `start`, or, for an abort (`byTables`),
// from the unwind tables where they reach further.
void qvoCrashWriteStack(int descriptor, const qvoCrashStackStart& start, bool byTables);
