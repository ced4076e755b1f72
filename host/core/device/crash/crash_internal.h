// What the crash files share: the facts of one exception, the crash text,
// and what runs inside the signal handler (which may only use
// async-signal-safe calls: no allocation, no locks, no stdio).
#pragma once

#include <signal.h>
#include <ucontext.h>

#include <cstddef>
#include <cstdint>

constexpr size_t QVO_CRASH_TEXT_SIZE = 2048;  // 2047 characters and a NUL

struct qvoCrashFacts {
  int32_t kind;
  const void* address;      // the faulting instruction
  const void* accessed;     // memory exceptions: the address touched; else null
  const void* apiFunction;  // the system-layer function being executed, or null
  int32_t signal;           // named in the text of kind "any other"; 0 when none
};

// The crash text. `region` names the guarded region that holds the accessed
// address, or is null. Async-signal-safe.
void qvoCrashFormatText(char* out, size_t size, const qvoCrashFacts& facts, const char* region);

// The report proper, outside the signal handler (qvoDeviceReportCrash with
// the facts taken when the exception happened).
void qvoCrashReport(const qvoCrashFacts& facts, bool debuggerAttached);

// ---- inside the signal handler -------------------------------------------------------
// Creates stem + extension, or the first free of stem-1 + extension,
// stem-2 + extension, ..., exclusively with mode 0600: its descriptor, or
// -1. `name` receives the name created or the first one tried.
int qvoCrashCreateExclusive(const char* stem, const char* extension, char* name, size_t size);

// Writes the dump file of a fault: 0, or 1 when no file could be created
// (`name` then holds the name tried).
int qvoCrashWriteDump(const siginfo_t* info, const ucontext_t* context, const qvoCrashFacts& facts, char* name,
                      size_t nameSize);

// Appends text to a bounded buffer; the number of characters now in it.
size_t qvoCrashAppend(char* buffer, size_t size, size_t used, const char* text);
size_t qvoCrashAppendNumber(char* buffer, size_t size, size_t used, uint64_t value);
