// Displays on SDL: the primary display's current mode and every mode it
// offers, as (width, height, 32, refresh rate, 0).
#include <SDL2/SDL.h>

#include "host/core/window/window_platform.h"
#include "host/stand_in/sdl_window/sdl_thread_check.h"
#include "host/stand_in/sdl_window/sdl_windows_internal.h"

namespace {

qvoDisplayMode reported(const SDL_DisplayMode& mode) { return {mode.w, mode.h, 32, mode.refresh_rate, 0}; }

bool sameMode(const qvoDisplayMode& a, const qvoDisplayMode& b) {
  return a.width == b.width && a.height == b.height && a.refreshRate == b.refreshRate;
}

}  // namespace

int qvoDisplayGetCurrent_platform(qvoDisplayMode* mode) {
  if (!qvoSdlVideoUp()) return 1;
  SDL_DisplayMode current;
  if (QVO_SDL(SDL_GetDesktopDisplayMode(0, &current)) != 0) return 1;
  *mode = reported(current);
  return 0;
}

int qvoDisplayListModes_platform(qvoDisplayMode* out, int capacity) {
  if (!qvoSdlVideoUp()) return -1;
  const int available = QVO_SDL(SDL_GetNumDisplayModes(0));
  if (available < 0) return -1;
  int count = 0;
  for (int i = 0; i < available && count < capacity; ++i) {
    SDL_DisplayMode mode;
    if (QVO_SDL(SDL_GetDisplayMode(0, i, &mode)) != 0) continue;
    const qvoDisplayMode candidate = reported(mode);
    // The same size and rate in another pixel format is one mode here.
    bool seen = false;
    for (int j = 0; j < count && !seen; ++j) seen = sameMode(out[j], candidate);
    if (!seen) out[count++] = candidate;
  }
  return count;
}
