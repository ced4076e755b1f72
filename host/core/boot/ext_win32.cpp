// The host's window-system extensions of one function each.
#include "host/core/boot/ext_library.h"
#include "host/core/boot/ext_registry.h"
#include "host/core/boot/subsystem_functions.h"
#include "host/core/boot/subsystems.h"
#include "host/core/file/drives/drives.h"
#include "host/core/util/qvo_string.h"

namespace {

// The application's window changed: the keyboard starts afresh and the
// surface lets go of the old window. The subsystem bits stay as they were.
int32_t win32Surface(void*, intptr_t, intptr_t) {
  int32_t result = 0;
  if (qvoSubsystemIsActive(QVO_SUBSYSTEM_KEYBOARD)) {
    qvoKeyboardTerminate();
    result = qvoKeyboardInit();
  }
  if (qvoSubsystemIsActive(QVO_SUBSYSTEM_SURFACE)) qvoSurfaceTerminate();
  return result;
}

int32_t win32DataDirChange(const char* folder) {
  if (!folder) return 1;
  char copy[256];
  qvoStrLCopy(copy, folder, sizeof copy);
  qvoFileDriveSetFolder("rom://", copy);
  qvoFileDriveSetFolder("ram://", copy);
  return 0;
}

}  // namespace

void qvoWin32SurfaceExtRegister() {
  static const void* const table[] = {reinterpret_cast<const void*>(&win32Surface)};
  qvoExtRegister("Win32Surface", table, sizeof table, nullptr, nullptr, nullptr, 0);
}

void qvoWin32DataDirExtRegister() {
  static const void* const table[] = {reinterpret_cast<const void*>(&win32DataDirChange)};
  qvoExtRegister("Win32DataDirChange", table, sizeof table, nullptr, nullptr, nullptr, 0);
}
