// Trampolines for procedures from eglGetProcAddress: a fixed pool of stubs
// in the assembly file, each jumping to its entry of a target table.
#include <cstdint>

#include "host/core/error/error_report.h"
#include "host/devices/gl/gl_device.h"

extern "C" {
__attribute__((visibility("hidden"))) extern const unsigned char qvo_gl_proc_stubs[];
__attribute__((visibility("hidden"))) extern void* qvo_gl_proc_targets[QVO_GL_PROC_TRAMPOLINES];
}

namespace {
constexpr size_t kStubSize = 8;  // as laid out by the assembly
int g_used = 0;                  // GL calls come from one thread at a time
}  // namespace

void* qvoGLWrapProc(void* procedure) {
  if (!procedure) return nullptr;
  for (int i = 0; i < g_used; ++i)
    if (qvo_gl_proc_targets[i] == procedure) return const_cast<unsigned char*>(qvo_gl_proc_stubs + i * kStubSize);
  if (g_used == QVO_GL_PROC_TRAMPOLINES) {
    qvoErrorReport("Out of GL procedure trampolines (%d in use)", QVO_GL_PROC_TRAMPOLINES);
    return nullptr;
  }
  qvo_gl_proc_targets[g_used] = procedure;
  return const_cast<unsigned char*>(qvo_gl_proc_stubs + g_used++ * kStubSize);
}
