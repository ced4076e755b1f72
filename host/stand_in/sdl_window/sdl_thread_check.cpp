/*
 * Counts each wrapped window-system call made off the OS thread and writes its name to the debug
 * output; calls made on the OS thread return at once.
 */
#include "host/stand_in/sdl_window/sdl_thread_check.h"
#include "host/stand_in/sdl_window/sdl_thread_check_internal.h"

#include <atomic>

#include "host/core/debug/debug.h"
#include "host/core/thread/os_thread/os_thread.h"
#include "host/core/util/qvo_string.h"

std::atomic<uint32_t> qvoSdlThreadViolations{0};

void qvoSdlCheckThread(const char* call) {
  if (qvoOSThreadIsCurrent()) return;
  qvoSdlThreadViolations.fetch_add(1);
  char text[256];
  qvoStrFormat(text, sizeof text, "window system called off the OS thread: %s\n", call);
  qvoDebugOutputString(text);
}
