#include "host/boot/entry.h"

#include <unistd.h>

#include <cstdio>

#include "host/boot/engine.h"
#include "host/core/api/device/device_platform.h"
#include "host/core/crash/crash.h"
#include "host/core/memory/memory_platform.h"
#include "host/core/thread/os_thread/os_thread.h"
#include "host/core/util/qvo_string.h"
#include "host/core/window/main_window.h"
#include "host/devices/gl/gl_warm_up.h"
#include "host/stand_in/posix_signals/quit_signals.h"
#include "host/stand_in/sdl_window/session_bus.h"

void qvoBuildQuotedCommandLine(char* out, const char* exePath, const char* commandLine) {
  // Quote, path, quote and blank must fit the 1023 characters of the line.
  constexpr size_t kMaxPath = QVO_COMMAND_LINE_SIZE - 1 - 3;
  size_t length = 0;
  out[length++] = '"';
  for (size_t i = 0; exePath && exePath[i] && i < kMaxPath; ++i) out[length++] = exePath[i];
  out[length++] = '"';
  out[length++] = ' ';
  for (size_t i = 0; commandLine && commandLine[i] && length < QVO_COMMAND_LINE_SIZE - 1; ++i)
    out[length++] = commandLine[i];
  out[length] = '\0';
}

void qvoJoinArguments(char* out, size_t size, int argc, const char* const* argv) {
  if (size == 0) return;
  out[0] = '\0';
  for (int i = 0; i < argc; ++i) {
    if (i > 0) qvoStrLCat(out, " ", size);
    bool quote = argv[i][0] == '\0' || qvoStrChr(argv[i], ' ') || qvoStrChr(argv[i], '\t');
    if (quote) qvoStrLCat(out, "\"", size);
    qvoStrLCat(out, argv[i], size);
    if (quote) qvoStrLCat(out, "\"", size);
  }
}

int WinMain(void* instance, void*, const char* commandLine, int) {
  // Before anything else, as main does (this is also the export's way in):
  // a crash on any thread, the host's own and those libraries start among
  // them, is reported and logged.
  qvoDeviceCrashHandlersInstall();
  // Before any thread starts, so that the allocator runs with the host's
  // settings from its first block on every thread.
  qvoMallocSettingsApply_platform();
  // Before any thread reads the environment.
  qvoSessionBusAutolaunchOff();
  // The error dialog's text control needs no library of its own here.
  char exePath[QVO_COMMAND_LINE_SIZE];
  qvoModulePath_platform(exePath, sizeof exePath);
  char quoted[QVO_COMMAND_LINE_SIZE];
  qvoBuildQuotedCommandLine(quoted, exePath, commandLine);
  qvoWindowSetStartup(instance, quoted);

  // From here on a quit signal waits for the OS thread, which turns it into
  // a close of the game.
  qvoQuitSignalsInstall();
  // Before the window system's start, so that it runs beside everything
  // else the boot does.
  qvoGLWarmUpStartForBoot();
  if (qvoOSThreadStart() == QVO_OS_THREAD_WINDOW_SYSTEM_LATE) {
    // No window, and no game without one. The OS thread and the GL's start
    // are stuck inside the window system's connection: nothing can stop
    // them, and the exit handlers must not run beside them.
    std::fflush(nullptr);
    _exit(QVO_EXIT_NOT_STARTED);
  }
  const int status = qvoEngineRun();
  qvoGLWarmUpRelease();
  qvoOSThreadStop();
  return status;
}

int Main(void* instance, void* previousInstance, const char* commandLine, int showMode) {
  return WinMain(instance, previousInstance, commandLine, showMode);
}
