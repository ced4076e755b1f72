// The bracket around every allocation the layer makes for kept objects:
// they go to host heap 6 through the host's base functions, past the
// module's own memory manager, and both are restored afterwards.
#pragma once

#include <cstdint>

#include "abi/qvo_abi.h"

struct QkGLAllocScope {
  int32_t heap;             // the host's current heap when the bracket began
  qvoUserMemMgr manager;    // the module's memory-manager record then
};

// The heap the layer's kept objects live on.
constexpr int32_t QK_GL_HEAP = 6;

// {qvoMallocBase, qvoReallocBase, qvoFreeBase}: constant, so that no
// bracket can ever install an empty record.
extern const qvoUserMemMgr kQkGLBaseMemMgr;

void QkGLAllocBegin(QkGLAllocScope* scope);
void QkGLAllocEnd(const QkGLAllocScope* scope);

// One allocation inside the bracket; null on failure (nothing is kept).
void* QkGLAlloc(size_t size);
// Zeroed; null on failure or when count x size overflows.
void* QkGLAllocZeroed(size_t count, size_t size);
// Null on failure, the block left as it was.
void* QkGLRealloc(void* block, size_t size);
void QkGLFree(void* block);
