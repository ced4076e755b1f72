// What the surface's window shows, read back from the window system: from
// the X server where the surface is an X11 child window, else from the
// parent SDL window's own surface at the child's place.
#include <SDL2/SDL.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstring>

#include "host/core/surface/test/surface_access.h"
#include "host/stand_in/sdl_window/sdl_thread_check.h"
#include "host/stand_in/sdl_window/sdl_windows_internal.h"

namespace {

// 0-255 of the channel under `mask` in a pixel value.
uint32_t channel(uint32_t value, uint32_t mask) {
  // A zero mask stands for a channel the format lacks; it reads as 0, and the guard also keeps the
  // shift and the division below well defined.
  if (!mask) return 0;
  const int shift = __builtin_ctz(mask);
  // The field is shifted down and scaled to 0-255. For a 5-bit red mask 0xF800 the shift is 11, so
  // a field of 31 gives 31*255/31 = 255 and a field of 16 gives 16*255/31 = 131.
  return ((value & mask) >> shift) * 255 / (mask >> shift);
}

int32_t readX11(Display* display, const qvoNativeWindow* window, uint32_t* pixels, int32_t width, int32_t height) {
  // XSync first, so that drawing requests still queued on the connection reach the server before
  // the image is taken.
  QVO_SDL(XSync(display, False));
  // The rectangle starts at the child window's own origin, so the caller's width and height are
  // expected to fit inside that window.
  XImage* image = QVO_SDL(XGetImage(display, window->xid, 0, 0, unsigned(width), unsigned(height), AllPlanes, ZPixmap));
  if (!image) return 1;
  const auto red = uint32_t(image->red_mask), green = uint32_t(image->green_mask), blue = uint32_t(image->blue_mask);
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x) {
      // XGetPixel deals with the image's depth and byte order; each result is packed as
      // 0x00RRGGBB.
      const auto value = uint32_t(XGetPixel(image, x, y));
      pixels[size_t(y) * size_t(width) + size_t(x)] =
          channel(value, red) << 16 | channel(value, green) << 8 | channel(value, blue);
    }
  QVO_SDL(XDestroyImage(image));
  return 0;
}

int32_t readSdl(const qvoNativeWindow* window, uint32_t* pixels, int32_t width, int32_t height) {
  SDL_Window* parent = nullptr;
  // Walks up from the child record itself to the first record that owns an SDL window.
  for (const qvoNativeWindow* w = window; w && !parent; w = w->parent) parent = w->sdl;
  SDL_Surface* target = parent ? QVO_SDL(SDL_GetWindowSurface(parent)) : nullptr;
  // The asked rectangle must lie inside the parent's surface at the child's place, or the read
  // gives 1.
  if (!target || window->x + width > target->w || window->y + height > target->h) return 1;
  const int bytes = target->format->BytesPerPixel;
  for (int32_t y = 0; y < height; ++y) {
    const uint8_t* row = static_cast<const uint8_t*>(target->pixels) + size_t(window->y + y) * size_t(target->pitch) +
                         size_t(window->x) * size_t(bytes);
    for (int32_t x = 0; x < width; ++x) {
      uint32_t value = 0;
      // Only BytesPerPixel bytes are copied, so the rest of value stays zero for 1-, 2- and 3-byte
      // formats.
      std::memcpy(&value, row + size_t(x) * size_t(bytes), size_t(bytes));
      Uint8 r, g, b;
      // SDL_GetRGB scales each channel to 0-255 for the surface's format, which gives the same
      // 0x00RRGGBB packing as readX11.
      QVO_SDL(SDL_GetRGB(value, target->format, &r, &g, &b));
      pixels[size_t(y) * size_t(width) + size_t(x)] = uint32_t(r) << 16 | uint32_t(g) << 8 | b;
    }
  }
  return 0;
}

}  // namespace

int32_t qvoSurfaceTestAccess::ReadScreen(uint32_t* pixels, int32_t width, int32_t height) {
  const qvoNativeWindow* window = qvoSurfaceState().window;
  uint32_t serial = 0;
  // The serial itself is not used; the call only has to find one for the surface's window, else 1.
  if (!pixels || width <= 0 || height <= 0 || !qvoSdlSerialOf(window, &serial)) return 1;
  Display* display = qvoSdlXDisplay();
  // The choice follows the one made when the screen was opened: X11 only when the window has an X
  // id and an X display is open.
  return window->xid && display ? readX11(display, window, pixels, width, height)
                                : readSdl(window, pixels, width, height);
}
