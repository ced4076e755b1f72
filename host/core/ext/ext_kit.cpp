/*
 * Gives the extension kit its entries. Each one forwards to the host's own memory, library or
 * thread functions, except the two version getters, which read the module version fields of the
 * device block.
 */
#include "host/core/ext/ext_kit.h"

#include "host/core/device/device_core.h"
#include "host/core/ext/ext_library.h"
#include "host/core/memory/memory.h"
#include "host/core/thread/threads/thread_core.h"

void qvoEdkFreeOS(void* pointer) { qvoFreeOS(pointer); }
void* qvoEdkMallocOS(uint32_t size, int32_t report) { return qvoMallocOS(size, report); }
void* qvoEdkReallocOS(void* pointer, uint32_t size, int32_t report) { return qvoReallocOS(pointer, size, report); }
uint8_t qvoEdkGetAppVersionMajor() { return qvoDeviceBlock().moduleVersionMajor; }
uint8_t qvoEdkGetAppVersionMinor() { return qvoDeviceBlock().moduleVersionMinor; }
int32_t qvoEdkLibraryClose(void* library) { return qvoLibraryClose(library); }
const char* qvoEdkLibraryError() { return qvoLibraryError(); }
void* qvoEdkLibraryGetSymbol(void* library, const char* name) { return qvoLibraryGetSymbol(library, name); }
void* qvoEdkLibraryOpen(const char* path) { return qvoLibraryOpen(path); }
// These mark the calling thread as resumed or suspended through the thread core.
void qvoEdkThreadSetResumed() { qvoThreadMarkResumed(); }
void qvoEdkThreadSetSuspended() { qvoThreadMarkSuspended(); }
