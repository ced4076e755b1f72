// The host's window-system extensions of one function each: they reach
// into the keyboard, the surface and the drives at once, so they belong to
// the layer that composes the host.
#include "host/boot/win32_extensions.h"

#include "host/core/file/drives/drives.h"
#include "host/core/surface/surface.h"
#include "host/core/system/subsystems.h"
#include "host/core/util/qvo_string.h"
#include "host/devices/input/keyboard.h"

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

const void* const kSurfaceTable[] = {reinterpret_cast<const void*>(&win32Surface)};
const void* const kDataDirTable[] = {reinterpret_cast<const void*>(&win32DataDirChange)};

}  // namespace

const qvoExtBuiltin qvoWin32SurfaceExtension = {"Win32Surface", nullptr, kSurfaceTable, sizeof kSurfaceTable,
                                                nullptr,        nullptr, nullptr,       0};
const qvoExtBuiltin qvoWin32DataDirExtension = {
    "Win32DataDirChange", nullptr, kDataDirTable, sizeof kDataDirTable, nullptr, nullptr, nullptr, 0};
