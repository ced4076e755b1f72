// The thread extension `qvoThread`: threads, locks and semaphores for the
// game, as a table of 19 functions registered at the Ext start. Its errors
// go to the extension's own error slot.
#pragma once

#include <cstdint>

#include "abi/qvo_abi.h"
#include "host/core/error/error.h"
#include "host/core/ext/ext_kit.h"
#include "host/core/ext/ext_registry.h"
#include "host/core/thread/life/thread_life.h"
#include "host/core/thread/locks/sync_ext.h"
#include "host/core/thread/threads/thread_core.h"
#include "host/core/thread/threads/thread_ext_id.h"

constexpr int QVO_THREAD_EXT_FUNCTION_COUNT = 19;

static_assert(QVO_THREAD_EXT_ID == qvoExtIdOf(QVO_THREAD_EXT_NAME));

// Registers the table under its name (the Ext start's built-in list).
// The extension is unavailable (1) when the host runs single-threaded,
// ThreadCore is off or the setting DisableThreads is true; else 0.
int32_t qvoThreadExtInit();
void qvoThreadExtTerminate();

// The functions in slot order, with their flag words (0x40: no API lock).
// Slots 3 and 5-8 are the threads' life (thread_life.h), 9-17 the lock and
// semaphore descriptors (sync_ext.h).
extern const qvoExtFunction qvoThreadExtFunctions[QVO_THREAD_EXT_FUNCTION_COUNT];
extern const uint32_t qvoThreadExtFlags[QVO_THREAD_EXT_FUNCTION_COUNT];

int32_t qvoThreadExtGetCount();                                                       // 2
int32_t qvoThreadExtGetCurrent();                                                     // 4
int32_t qvoThreadExtQueueCall(int32_t thread, qvoCallback function, void* userData);  // 18

// The built-in extension qvoThread.
extern const qvoExtBuiltin qvoThreadExtension;
