// The extension kit: the functions at the end of the API record through
// which extension code reaches the host. Most are the host's own functions
// under a second name.
#pragma once

#include <cstddef>
#include <cstdint>

#include "abi/qvo_abi.h"
#include "host/core/error/error.h"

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

// What every host extension shares: its id, the folded hash of its name,
// and the two functions that open a service extension's table, its last
// error's text and code (the code is taken).
constexpr int32_t qvoExtIdOf(const char* name) { return int32_t(qvoHashNameFolded(name)); }
template <int32_t Id>
const char* qvoHostExtGetErrorString() {
  return qvoEdkErrorGetString(Id);
}
template <int32_t Id>
int32_t qvoHostExtGetError() {
  return qvoEdkErrorGet(Id);
}

// Records a failure of the extension: `code`, and `detail` as the text its
// error string gives. 1, what a failed call answers.
template <int32_t Id>
int32_t qvoHostExtFail(int32_t code, const char* detail) {
  qvoEdkErrorSetString("%s", detail);
  qvoEdkErrorSet(Id, code, QVO_SEVERITY_FAILURE);
  return 1;
}

// A slot of an extension's function table: the function, whatever its
// signature, as the table stores it.
template <typename Function>
qvoExtFunction qvoExtEntry(Function function) {
  return reinterpret_cast<qvoExtFunction>(function);
}
