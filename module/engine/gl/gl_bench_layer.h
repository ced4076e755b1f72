// The GL layer's benchmarks: the layer started on Mesa's ES 2.0 through
// the fake host, with recording off and every host allocation counted.
#pragma once

#include <cstdint>

#include "module/engine/api/api_bind.h"
#include "module/engine/api/api_stubs.h"
#include "module/engine/gl/gl_layer.h"
#include "module/engine/test/fake_host.h"
#include "module/engine/test/fake_host_gl.h"

namespace qkbench {

inline int64_t g_allocations = 0;
inline void* (*g_malloc)(size_t) = nullptr;
inline void* (*g_realloc)(void*, size_t) = nullptr;

inline void* countedMalloc(size_t size) {
  ++g_allocations;
  return g_malloc(size);
}

inline void* countedRealloc(void* block, size_t size) {
  ++g_allocations;
  return g_realloc(block, size);
}

// False when Mesa does not start.
inline bool startLayer() {
  testGameMain() = TestGameMain{};
  qkfake::FakeHost::get().reset();
  auto& mallocEntry = QkApiEntryOf(QkApiSlot_qvoMallocBase);
  auto& reallocEntry = QkApiEntryOf(QkApiSlot_qvoReallocBase);
  g_malloc = reinterpret_cast<void* (*)(size_t)>(mallocEntry.function);
  g_realloc = reinterpret_cast<void* (*)(void*, size_t)>(reallocEntry.function);
  mallocEntry.function = reinterpret_cast<void*>(countedMalloc);
  reallocEntry.function = reinterpret_cast<void*>(countedRealloc);
  qkfake::FakeGL& gl = qkfake::FakeGL::get();
  if (!gl.start(qkfake::GLStart{true, 16, 16, true}) || !QkGLInit()) return false;
  gl.recording = false;
  return true;
}

inline void endLayer() {
  QkGLTerminate();
  qkfake::FakeGL::get().stop();
}

}  // namespace qkbench
