// Closes from outside. The OS thread counts a close in before it looks
// whether the game runs, and the engine thread marks the game running
// before it takes the count: whichever looks second makes the close, so a
// close that races the game's start is never lost.
#include "host/core/window/outside_close.h"

#include <atomic>

#include "host/core/trace/debug_output.h"
#include "host/core/util/qvo_string.h"
#include "host/core/window/main_window.h"
#include "host/core/window/window_hooks.h"

namespace {

std::atomic<int32_t> g_kept{0};
std::atomic<bool> g_gameRunning{false};

// What the close button does: the close message to the main window, whose
// procedure asks the game to quit. Without a main window (no display) the
// quit is asked for directly.
void close() {
  if (const qvoWindow main = qvoWindowGetMain(); main && qvoWindowPostMessage(main, QVO_WM_CLOSE, 0, 0)) return;
  qvoWindowHooksGet().deviceRequestQuit();
}

void makeKept() {
  for (int32_t count = g_kept.exchange(0); count > 0; --count) close();
}

}  // namespace

void qvoWindowCloseFromOutside(const char* cause) {
  char line[160];
  qvoStrFormat(line, sizeof line, "%s: the game closes as by its window's close button\n", cause);
  qvoDebugNotice(line);
  g_kept.fetch_add(1);
  if (g_gameRunning.load()) makeKept();
}

void qvoWindowSetGameRunning(bool running) {
  g_gameRunning.store(running);
  if (running) makeKept();
}
