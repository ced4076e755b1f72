// The thread extension `qvoThread`: threads, locks and semaphores for the
// game, as a table of 19 functions registered at the Ext start. Its errors
// go to the extension's own error slot.
#pragma once

#include <cstdint>

#include "abi/qvo_abi.h"
#include "host/core/error/error.h"
#include "host/core/ext/ext_kit.h"
#include "host/core/ext/ext_registry.h"
#include "host/core/thread/threads/thread_core.h"

struct qvoSemaphore;

constexpr const char* QVO_THREAD_EXT_NAME = "qvoThread";
constexpr int QVO_THREAD_EXT_FUNCTION_COUNT = 19;

// Codes of the extension beside the common ones.
constexpr int32_t QVO_THREAD_ERR_TIMEOUT = 1000;
constexpr int32_t QVO_THREAD_ERR_LOCK = 1001;  // acquire or release refused

// The extension's id: the folded hash of its name.
constexpr int32_t QVO_THREAD_EXT_ID = qvoExtIdOf(QVO_THREAD_EXT_NAME);
// Registers the table under its name (the Ext start's built-in list).
// The extension is unavailable (1) when the host runs single-threaded,
// ThreadCore is off or the setting DisableThreads is true; else 0.
int32_t qvoThreadExtInit();
void qvoThreadExtTerminate();

// For a wait on a semaphore descriptor outside the extension (the OS
// thread's wait message): the semaphore with one more user, or null for an
// invalid descriptor (nothing recorded). Give it back with the unpin.
qvoSemaphore* qvoThreadExtSemPin(int32_t descriptor, int* slot);
void qvoThreadExtSemUnpin(int slot);

// The functions in slot order, with their flag words (0x40: no API lock).
extern const qvoExtFunction qvoThreadExtFunctions[QVO_THREAD_EXT_FUNCTION_COUNT];
extern const uint32_t qvoThreadExtFlags[QVO_THREAD_EXT_FUNCTION_COUNT];

int32_t qvoThreadExtGetCount();                                                   // 2
int32_t qvoThreadExtCreate(qvoThreadFunction function, void* userData, qvoThreadExitCallback exitCallback,
                           uint32_t stackSize, void* stackMemory);                // 3: descriptor or 0
int32_t qvoThreadExtGetCurrent();                                                 // 4
void qvoThreadExtExit(int32_t exitCode);                                          // 5
int32_t qvoThreadExtDetach(int32_t thread);                                       // 6
int32_t qvoThreadExtJoin(int32_t thread, int32_t* exitValue);                     // 7
int32_t qvoThreadExtCancel(int32_t thread);                                       // 8
int32_t qvoThreadExtLockCreate();                                                 // 9: descriptor or 0
int32_t qvoThreadExtLockDestroy(int32_t lock);                                    // 10
int32_t qvoThreadExtLockAcquire(int32_t lock, int32_t timeoutMs);                 // 11
int32_t qvoThreadExtLockRelease(int32_t lock);                                    // 12
int32_t qvoThreadExtSemCreate(int32_t initialCount);                              // 13: descriptor or 0
int32_t qvoThreadExtSemDestroy(int32_t sem);                                      // 14
int32_t qvoThreadExtSemWait(int32_t sem, int32_t timeoutMs);                      // 15
int32_t qvoThreadExtSemPost(int32_t sem);                                         // 16
int32_t qvoThreadExtSemGetValue(int32_t sem, int32_t* value);                     // 17
int32_t qvoThreadExtQueueCall(int32_t thread, qvoCallback function, void* userData);  // 18

// The built-in extension qvoThread.
extern const qvoExtBuiltin qvoThreadExtension;
