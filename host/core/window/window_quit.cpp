#include "host/core/window/window_quit.h"

#include <atomic>

namespace {
// Set on the OS thread, read by the engine thread.
std::atomic<bool> g_quitRequested{false};
}  // namespace

void qvoWindowRequestQuit() { g_quitRequested.store(true); }
bool qvoWindowQuitRequested() { return g_quitRequested.load(); }
void qvoWindowClearQuitRequest() { g_quitRequested.store(false); }
