// What the crash files share: the facts of one exception and the crash
// text, which the platform's fault handler forms too (so only
// async-signal-safe work: no allocation, no locks, no stdio).
#pragma once

#include <cstddef>
#include <cstdint>

constexpr size_t QVO_CRASH_TEXT_SIZE = 2048;  // 2047 characters and a NUL

struct qvoCrashFacts {
  int32_t kind;
  const void* address;      // the faulting instruction
  const void* accessed;     // memory exceptions: the address touched; else null
  const void* apiFunction;  // the system-layer function being executed, or null
  const char* signalName;   // named in the text of kind "any other" ("ABRT"); null when none
};

// The crash text. `region` names the guarded region that holds the accessed
// address, or is null. Async-signal-safe.
void qvoCrashFormatText(char* out, size_t size, const qvoCrashFacts& facts, const char* region);

// The report proper, outside the signal handler (qvoDeviceReportCrash with
// the facts taken when the exception happened).
void qvoCrashReport(const qvoCrashFacts& facts, bool debuggerAttached);

// ---- bounded texts, async-signal-safe ------------------------------------------------
// Appends text to a bounded buffer; the number of characters now in it.
size_t qvoCrashAppend(char* buffer, size_t size, size_t used, const char* text);
size_t qvoCrashAppendNumber(char* buffer, size_t size, size_t used, uint64_t value);
