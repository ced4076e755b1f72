/*
 * Runs each layer allocation inside a bracket. Begin saves the host's heap id and the module's
 * memory-manager record, then installs QK_GL_HEAP and the base functions; End restores both in
 * reverse order. Alloc, AllocZeroed, Realloc and Free each wrap one qkcrt call in that bracket, so
 * a block is released through the same functions that made it.
 */
#include "module/engine/gl/gl_alloc.h"

#include "module/engine/api/api_stubs.h"
#include "module/engine/qkcrt/qkcrt.h"

// Function addresses only: set when the module is loaded, with no code run.
constexpr qvoUserMemMgr kQkGLBaseMemMgr = {qkapi::qvoMallocBase, qkapi::qvoReallocBase, qkapi::qvoFreeBase};

void QkGLAllocBegin(QkGLAllocScope* scope) {
  scope->heap = qkapi::qvoMemoryGetInt(QVO_MEMORY_PROP_HEAP_ID);
  qkapi::qvoMemorySetInt(QVO_MEMORY_PROP_HEAP_ID, QK_GL_HEAP);
  QkMemMgrGetFuncs(&scope->manager);
  QkMemMgrSet(&kQkGLBaseMemMgr);
}

void QkGLAllocEnd(const QkGLAllocScope* scope) {
  QkMemMgrSet(&scope->manager);
  qkapi::qvoMemorySetInt(QVO_MEMORY_PROP_HEAP_ID, scope->heap);
}

void* QkGLAlloc(size_t size) {
  QkGLAllocScope scope;
  QkGLAllocBegin(&scope);
  void* block = qkcrt::malloc(size);
  QkGLAllocEnd(&scope);
  return block;
}

void* QkGLAllocZeroed(size_t count, size_t size) {
  QkGLAllocScope scope;
  QkGLAllocBegin(&scope);
  void* block = qkcrt::calloc(count, size);
  QkGLAllocEnd(&scope);
  return block;
}

void* QkGLRealloc(void* block, size_t size) {
  QkGLAllocScope scope;
  QkGLAllocBegin(&scope);
  void* moved = qkcrt::realloc(block, size);
  QkGLAllocEnd(&scope);
  return moved;
}

void QkGLFree(void* block) {
  // A null block returns before any bracket is opened.
  if (!block) return;
  QkGLAllocScope scope;
  QkGLAllocBegin(&scope);
  qkcrt::free(block);
  QkGLAllocEnd(&scope);
}
