// What the crash files share: the facts of one exception, the crash text,
// the crash log's parts and the walk of the crashing stack. Everything here
// but qvoCrashLogPrepare runs inside the platform's fault handler, so it
// does async-signal-safe work only: no allocation, no locks, no stdio.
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
// address, or is null.
void qvoCrashFormatText(char* out, size_t size, const qvoCrashFacts& facts, const char* region);

// ---- the crash log -------------------------------------------------------------------
// The log's parts that only ordinary code can find out (the device's
// identity, the folder of the default drive), made ready before application
// code runs so that the fault handler only writes them out.
constexpr size_t QVO_CRASH_FOLDER_SIZE = 256;
constexpr size_t QVO_CRASH_HEADER_SIZE = 1024;
struct qvoCrashLogParts {
  char folder[QVO_CRASH_FOLDER_SIZE];  // ends with '/'; empty: the current folder
  char header[QVO_CRASH_HEADER_SIZE];  // the lines up to "Crash Information:" and the blank line after it
};
// Fills the parts; not async-signal-safe. Called on entry to the game's
// main, and once before the first guarded frame of the process.
void qvoCrashLogPrepare();
const qvoCrashLogParts& qvoCrashLogPrepared();

// The stack section's title, after the crash text's line.
constexpr const char* QVO_CRASH_STACK_TITLE = "\nStack:\n\n";

// ---- the crashing stack --------------------------------------------------------------
// The registers a walk starts from, and the stack it may read: [limit, base).
struct qvoCrashStackStart {
  uintptr_t instruction;
  uintptr_t stackPointer;
  uintptr_t framePointer;
  uintptr_t limit;
  uintptr_t base;
};
constexpr int QVO_CRASH_MAX_FRAMES = 64;

// What the walk asks of an address: whether it lies in loaded code, and
// whether the bytes just before it are a call instruction (which makes it a
// return address).
struct qvoCrashCodeQueries {
  bool (*isCode)(uintptr_t address);
  bool (*followsACall)(uintptr_t address);
};

// The crashing thread's code addresses, innermost first: the faulting
// instruction, then the return address of each frame on the chain of frame
// pointers. Code that has no frame of its own at the fault (a leaf function,
// which the compiler builds without one, a system library's function, a
// call through a bad pointer) leaves its caller's return address on top of
// the stack: that word is listed when it follows a call. Only words inside
// [limit, base) are read, and the chain must climb. The count stored in
// `out`.
int qvoCrashWalkStack(const qvoCrashStackStart& start, const qvoCrashCodeQueries& code, uintptr_t* out,
                      int capacity);

// ---- bounded texts -------------------------------------------------------------------
// Appends text to a bounded buffer; the number of characters now in it.
size_t qvoCrashAppend(char* buffer, size_t size, size_t used, const char* text);
size_t qvoCrashAppendNumber(char* buffer, size_t size, size_t used, uint64_t value);
// "0x" and the value in lower-case hex, at least `digits` digits.
size_t qvoCrashAppendHex(char* buffer, size_t size, size_t used, uint64_t value, int digits);
