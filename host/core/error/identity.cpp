#include "host/core/error/identity.h"

#include <atomic>

namespace {
// Until the window system reports the display, assume a common desktop.
std::atomic<int32_t> g_width{1280};
std::atomic<int32_t> g_height{1024};
}  // namespace

qvoDesktopSize qvoDesktopGetSize() { return {g_width.load(), g_height.load()}; }

void qvoDesktopSetSize(qvoDesktopSize size) {
  g_width = size.width;
  g_height = size.height;
}
