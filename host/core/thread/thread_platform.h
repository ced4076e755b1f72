// The platform's threads: what the thread core, the OS thread and the
// fibres need of them. The POSIX stand-in (host/stand_in/posix_threads)
// provides them.
#pragma once

#include <cstddef>
#include <cstdint>

using qvoNativeThread = uintptr_t;  // the platform's handle of a thread

// Starts entry(argument) on a new thread whose own stack holds at least
// `stackSize` bytes (0: the platform's default size). 0, or the platform's
// error.
int qvoNativeThreadStart_platform(qvoNativeThread* thread, void* (*entry)(void*), void* argument, size_t stackSize);
// Waits for the thread's end: 0, or the platform's error.
int qvoNativeThreadJoin_platform(qvoNativeThread thread);
void qvoNativeThreadDetach_platform(qvoNativeThread thread);
qvoNativeThread qvoNativeThreadSelf_platform();
// The kernel's id of the calling thread.
uint32_t qvoNativeThreadId_platform();
// Gives the rest of the calling thread's time slice to another thread.
void qvoNativeThreadYield_platform();
// The calling thread's own stack, [limit, base); false when the platform
// does not say.
bool qvoNativeThreadStack_platform(uintptr_t* limit, uintptr_t* base);

// Thread-local slots: a slot, or -1 when none is left.
int32_t qvoTlsAlloc_platform();
void qvoTlsFree_platform(int32_t slot);
void qvoTlsSet_platform(int32_t slot, void* value);
void* qvoTlsGet_platform(int32_t slot);
