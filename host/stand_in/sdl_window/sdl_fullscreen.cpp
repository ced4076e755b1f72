// Full screen and the maximised state of SDL's top-level windows.
#include <SDL2/SDL.h>

#include "host/core/window/window_platform.h"
#include "host/stand_in/sdl_window/sdl_thread_check.h"
#include "host/stand_in/sdl_window/sdl_windows_internal.h"

bool qvoWindowIsMaximised_platform(qvoWindow window) {
  // Gives false for windows that are no longer live and for child records that have no SDL window
  // of their own.
  if (!qvoWindowIsLive_platform(window) || !window->sdl) return false;
  return (QVO_SDL(SDL_GetWindowFlags(window->sdl)) & SDL_WINDOW_MAXIMIZED) != 0;
}

int qvoWindowMaximise_platform(qvoWindow window) {
  if (!qvoWindowIsLive_platform(window) || !window->sdl) return 1;
  // SDL_MaximizeWindow reports no result, so 0 only means the request was made.
  QVO_SDL(SDL_MaximizeWindow(window->sdl));
  return 0;
}

int qvoWindowSetFullscreen_platform(qvoWindow window, const qvoDisplayMode* mode) {
  if (!qvoWindowIsLive_platform(window) || !window->sdl || !mode) return 1;
  // Format 0 leaves the pixel format for SDL to pick when it looks for the closest mode.
  SDL_DisplayMode wanted{};
  wanted.w = mode->width;
  wanted.h = mode->height;
  wanted.refresh_rate = mode->refreshRate;
  SDL_DisplayMode closest;
  // If the display index lookup fails, the search uses display 0.
  const int display = QVO_SDL(SDL_GetWindowDisplayIndex(window->sdl));
  // All three steps must succeed for an exclusive mode switch; if any one fails, the window falls
  // back to desktop full screen below.
  if (QVO_SDL(SDL_GetClosestDisplayMode(display < 0 ? 0 : display, &wanted, &closest)) &&
      QVO_SDL(SDL_SetWindowDisplayMode(window->sdl, &closest)) == 0 &&
      QVO_SDL(SDL_SetWindowFullscreen(window->sdl, SDL_WINDOW_FULLSCREEN)) == 0)
    return 0;
  // A server that cannot switch modes: a borderless window over the desktop.
  return QVO_SDL(SDL_SetWindowFullscreen(window->sdl, SDL_WINDOW_FULLSCREEN_DESKTOP)) == 0 ? 0 : 1;
}
