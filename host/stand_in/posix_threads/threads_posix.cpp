// Threads, thread-local slots and stack bounds over pthreads.
#include <limits.h>
#include <pthread.h>
#include <sched.h>
#include <unistd.h>

#include "host/core/memory/memory_platform.h"
#include "host/core/thread/thread_platform.h"

// qvoNativeThread carries the pthread_t by value, and the calls below cast it back.
static_assert(sizeof(pthread_t) == sizeof(qvoNativeThread));
static_assert(sizeof(pthread_key_t) <= sizeof(int32_t));

// On success, returns 0 and writes *thread; on failure, returns the pthread error number. A
// stackSize of 0 keeps pthread's default. Any other size is rounded up to whole pages and then
// raised to PTHREAD_STACK_MIN; with 4096-byte pages, 10000 becomes 12288.
int qvoNativeThreadStart_platform(qvoNativeThread* thread, void* (*entry)(void*), void* argument, size_t stackSize) {
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  int result = 0;
  if (stackSize > 0) {
    const size_t page = qvoPageSize_platform();
    size_t size = (stackSize + page - 1) / page * page;
    if (size < size_t(PTHREAD_STACK_MIN)) size = size_t(PTHREAD_STACK_MIN);
    result = pthread_attr_setstacksize(&attributes, size);
  }
  pthread_t handle{};
  if (result == 0) result = pthread_create(&handle, &attributes, entry, argument);
  // The attributes are destroyed on every path, whether the creation succeeded or failed.
  pthread_attr_destroy(&attributes);
  if (result == 0) *thread = qvoNativeThread(handle);
  return result;
}

int qvoNativeThreadJoin_platform(qvoNativeThread thread) { return pthread_join(pthread_t(thread), nullptr); }
void qvoNativeThreadDetach_platform(qvoNativeThread thread) { pthread_detach(pthread_t(thread)); }
qvoNativeThread qvoNativeThreadSelf_platform() { return qvoNativeThread(pthread_self()); }
uint32_t qvoNativeThreadId_platform() { return uint32_t(gettid()); }
void qvoNativeThreadYield_platform() { sched_yield(); }

// Fills limit with the stack's lowest address, as pthread_attr_getstack reports it, and base with
// its end. It returns false, leaving both untouched, when pthread cannot describe the current
// thread's stack.
bool qvoNativeThreadStack_platform(uintptr_t* limit, uintptr_t* base) {
  pthread_attr_t attributes;
  if (pthread_getattr_np(pthread_self(), &attributes) != 0) return false;
  void* address = nullptr;
  size_t size = 0;
  const bool known = pthread_attr_getstack(&attributes, &address, &size) == 0;
  pthread_attr_destroy(&attributes);
  if (!known) return false;
  *limit = reinterpret_cast<uintptr_t>(address);
  *base = *limit + size;
  return true;
}

// Returns -1 on failure. The key fits the int32_t slot by the size check above. No destructor is
// registered, so values left in a slot are not freed when a thread exits.
int32_t qvoTlsAlloc_platform() {
  pthread_key_t key;
  return pthread_key_create(&key, nullptr) == 0 ? int32_t(key) : -1;
}

void qvoTlsFree_platform(int32_t slot) { pthread_key_delete(pthread_key_t(slot)); }
void qvoTlsSet_platform(int32_t slot, void* value) { pthread_setspecific(pthread_key_t(slot), value); }
void* qvoTlsGet_platform(int32_t slot) { return pthread_getspecific(pthread_key_t(slot)); }
