// The extension kit: the functions at the end of the API record through
// which extension code reaches the host. Most are the host's own functions
// under a second name.
#pragma once

#include <cstddef>
#include <cstdint>

void qvoEdkFreeOS(void* pointer);
void* qvoEdkMallocOS(uint32_t size, int32_t report);
void* qvoEdkReallocOS(void* pointer, uint32_t size, int32_t report);
uint8_t qvoEdkGetAppVersionMajor();
uint8_t qvoEdkGetAppVersionMinor();
int32_t qvoEdkLibraryClose(void* library);
const char* qvoEdkLibraryError();
void* qvoEdkLibraryGetSymbol(void* library, const char* name);
void* qvoEdkLibraryOpen(const char* path);
void qvoEdkThreadSetResumed();
void qvoEdkThreadSetSuspended();
