/*
 * Logs, in call order, the first 64 names passed to QkGLStandInCalled; later names are dropped
 * until QkGLStandInLogClear empties the log.
 */
#include "module/engine/gl/gl_stand_ins.h"

namespace {

constexpr int kCapacity = 64;
const char* g_log[kCapacity];
int g_count = 0;

}  // namespace

void QkGLStandInCalled(const char* name) {
  if (g_count < kCapacity) g_log[g_count++] = name;
}
void QkGLStandInLogClear() { g_count = 0; }
int QkGLStandInLogCount() { return g_count; }
const char* QkGLStandInLogAt(int index) { return index >= 0 && index < g_count ? g_log[index] : nullptr; }
