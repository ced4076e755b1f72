// Stack switching between host code and application code. Application
// code runs on application stacks; every call it makes into the host goes
// through a thunk back onto the thread's own stack, and every call the host
// makes back into the application runs on the application stack again,
// below the point where the application entered the host.
#pragma once

#include <cstdint>

constexpr int QVO_THUNK_COUNT = 1024;

// An application stack's size (the game's main and each application
// thread) when the SysStackSize setting does not give one.
constexpr uint32_t QVO_APP_STACK_DEFAULT_SIZE = 0x8000;

// Thunk mode of the calling thread: 2 marked for direct calls, 1 stack
// switching off, 0 stack switching on.
enum qvoThunkMode : int {
  QVO_THUNK_SWITCH = 0,
  QVO_THUNK_NO_SWITCH = 1,
  QVO_THUNK_DIRECT = 2,
};
int qvoStackThunkMode() noexcept;

// Marks the calling host thread (the sound threads) so that thunks called
// from it run their target at once, with no lock.
void qvoStackSetDirectCalls(bool mark) noexcept;

// ---- settings ---------------------------------------------------------------------
// Boot step, after the extension libraries are loaded and before the API
// record is built: SysStackSwitch (written back as "1"/"0" under [QVO]),
// SysErrorStrings, DisableThunks, and the single-threaded flag they imply
// (which also disables the API lock). Always 0.
int qvoStackSwitchLoadSettings();

// The SysStackSwitch value read at boot (0 before boot and after shutdown).
bool qvoStackSwitchEnabled() noexcept;

// Whether host functions handed to application code are wrapped at all.
bool qvoStackThunksNeeded() noexcept;

// Run by the Fibre subsystem's start and stop.
int qvoStackSwitchInit() noexcept;
void qvoStackSwitchTerminate() noexcept;

// ---- thunks -----------------------------------------------------------------------
// A thunk for `function`: null for a null function; the function itself when
// thunks are not needed; else the one thunk of that function, made on first
// request with the API lock unless noLock (a later request keeps the first
// lock flag). Null, with "Out of dynamic callback space!" reported, when all
// QVO_THUNK_COUNT thunks are taken. Host functions reached through a thunk
// take at most six register and six stack argument words.
void* qvoStackMakeThunk(void* function, int reserved8, int reserved, int noLock) noexcept;

// ---- per-thread record ------------------------------------------------------------
// One per application thread (the thread core's attach and detach).
struct qvoStackSwitchRecord {
  void* appStackPointer;   // where the application entered the host through the current thunk call
  uint8_t onHostStack;     // host code entered through a thunk is running
  void* hostStackPointer;  // host code entered through a thunk runs below this point
};

// Allocates the calling thread's record (a second call keeps the first);
// null when out of memory.
qvoStackSwitchRecord* qvoStackThreadInit() noexcept;
void qvoStackThreadTerminate() noexcept;

// The calling thread runs host code that its application code entered
// through a thunk: application code it calls goes back onto the
// application stack.
bool qvoStackInHostCall() noexcept;

// ---- application stacks -------------------------------------------------------------
using qvoStackAppFunction = int32_t (*)(void* userData);

// Runs function(userData) on a new application stack of `size` bytes
// (stackMemory when given, else a guarded allocation with an inaccessible
// page below it) and returns its result, or the value the application stack
// was left with through qvoFibreExit. On a thread other than the engine
// thread the thread's exit callback runs on the application stack after
// the function returns. -1 with a report when no stack can be had.
int32_t qvoStackRunOnNewStack(qvoStackAppFunction function, void* userData, uint32_t size,
                              void* stackMemory) noexcept;

// From host code inside a thunk call: calls an application function with six
// argument words on the application stack. With stack switching off, or
// outside a thunk call ("stack switch error" reported), the call is made on
// the current stack.
uint64_t qvoStackCallOnAppStack(const void* function, uintptr_t a1 = 0, uintptr_t a2 = 0, uintptr_t a3 = 0,
                                uintptr_t a4 = 0, uintptr_t a5 = 0, uintptr_t a6 = 0) noexcept;
