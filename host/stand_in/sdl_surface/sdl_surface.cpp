// The drawing surface's screen on SDL: with SDL on X11 the surface window
// is an X11 child window and receives the off-screen image by XPutImage;
// on any other driver (the dummy one of headless runs) the child is only a
// record, and the image goes into the parent SDL window's own surface at
// the child's place.
#include <SDL2/SDL.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "host/core/surface/surface_platform.h"
#include "host/core/window/window_platform.h"
#include "host/stand_in/sdl_window/sdl_thread_check.h"
#include "host/stand_in/sdl_window/sdl_windows_internal.h"

namespace {

struct ScreenBinding {
  qvoNativeWindow* window = nullptr;
  uint32_t serial = 0;  // names the window for good: a window system restart reuses no serial
  bool x11 = false;
  Display* display = nullptr;
  Visual* visual = nullptr;
  int depth = 0;
  GC gc = nullptr;
  qvoSurfaceScreenFormat format{};
  // The off-screen image: our own memory, so that an application thread
  // may fill it while only the blit touches the window system.
  uint8_t* pixels = nullptr;
  int32_t width = 0, height = 0, pitch = 0, bytes = 0;
};

ScreenBinding g_screen;
std::mutex g_offscreenGuard;  // held from lock to unlock, and by the blit

// The bound window still exists (the same one, not a later one at its address).
bool bound() { return g_screen.window && qvoSdlWindowFromSerial(g_screen.serial) == g_screen.window; }

bool sameFormat(const SDL_PixelFormat* format, const qvoSurfaceScreenFormat& known) {
  return format->Rmask == known.redMask && format->Gmask == known.greenMask && format->Bmask == known.blueMask &&
         format->BitsPerPixel == known.bitsPerPixel;
}

// The top-level SDL window under a child record.
SDL_Window* sdlParentOf(const qvoNativeWindow* window) {
  for (const qvoNativeWindow* w = window; w; w = w->parent)
    if (w->sdl) return w->sdl;
  return nullptr;
}

int32_t openX11(qvoNativeWindow* window, qvoSurfaceScreenFormat* format) {
  Display* display = qvoSdlXDisplay();
  XWindowAttributes attributes{};
  if (!QVO_SDL(XGetWindowAttributes(display, window->xid, &attributes)) || !attributes.visual) return 1;
  int bitsPerPixel = 0;
  int count = 0;
  if (XPixmapFormatValues* formats = QVO_SDL(XListPixmapFormats(display, &count))) {
    for (int i = 0; i < count; ++i)
      if (formats[i].depth == attributes.depth) bitsPerPixel = formats[i].bits_per_pixel;
    QVO_SDL(XFree(formats));
  }
  if (bitsPerPixel == 0) return 1;
  g_screen.display = display;
  g_screen.visual = attributes.visual;
  g_screen.depth = attributes.depth;
  g_screen.gc = QVO_SDL(XCreateGC(display, window->xid, 0, nullptr));
  if (!g_screen.gc) return 1;
  *format = {uint32_t(attributes.visual->red_mask), uint32_t(attributes.visual->green_mask),
             uint32_t(attributes.visual->blue_mask), bitsPerPixel};
  g_screen.x11 = true;
  return 0;
}

int32_t openSdl(qvoNativeWindow* window, qvoSurfaceScreenFormat* format) {
  SDL_Window* parent = sdlParentOf(window);
  SDL_Surface* surface = parent ? QVO_SDL(SDL_GetWindowSurface(parent)) : nullptr;
  if (!surface) return 1;
  *format = {surface->format->Rmask, surface->format->Gmask, surface->format->Bmask,
             surface->format->BitsPerPixel};
  g_screen.x11 = false;
  return 0;
}

int32_t blitX11() {
  XImage* image = QVO_SDL(XCreateImage(g_screen.display, g_screen.visual, unsigned(g_screen.depth), ZPixmap, 0,
                                       reinterpret_cast<char*>(g_screen.pixels), unsigned(g_screen.width),
                                       unsigned(g_screen.height), 32, g_screen.pitch));
  if (!image) return QVO_SURFACE_BLIT_FAILED;
  image->byte_order = LSBFirst;  // the off-screen words are in this machine's order
  QVO_SDL(XPutImage(g_screen.display, g_screen.window->xid, g_screen.gc, image, 0, 0, 0, 0, unsigned(g_screen.width),
                    unsigned(g_screen.height)));
  image->data = nullptr;  // ours, not Xlib's to free
  QVO_SDL(XDestroyImage(image));
  QVO_SDL(XFlush(g_screen.display));
  return QVO_SURFACE_BLIT_DONE;
}

int32_t blitSdl() {
  SDL_Window* parent = sdlParentOf(g_screen.window);
  SDL_Surface* target = parent ? QVO_SDL(SDL_GetWindowSurface(parent)) : nullptr;
  // A resized window gets a new surface, possibly in another format.
  if (!target || !sameFormat(target->format, g_screen.format)) return QVO_SURFACE_BLIT_LOST;
  if (!g_screen.window->visible) return QVO_SURFACE_BLIT_DONE;  // another child fills the window
  const int32_t left = std::max(g_screen.window->x, 0);
  const int32_t top = std::max(g_screen.window->y, 0);
  const int32_t columns = std::min({g_screen.width, g_screen.window->width, target->w - left});
  const int32_t rows = std::min({g_screen.height, g_screen.window->height, target->h - top});
  if (columns <= 0 || rows <= 0) return QVO_SURFACE_BLIT_DONE;
  if (SDL_MUSTLOCK(target) && QVO_SDL(SDL_LockSurface(target)) != 0) return QVO_SURFACE_BLIT_FAILED;
  auto* base = static_cast<uint8_t*>(target->pixels) + size_t(top) * size_t(target->pitch) + size_t(left) * size_t(g_screen.bytes);
  for (int32_t row = 0; row < rows; ++row)
    std::memcpy(base + size_t(row) * size_t(target->pitch), g_screen.pixels + size_t(row) * size_t(g_screen.pitch),
                size_t(columns) * size_t(g_screen.bytes));
  if (SDL_MUSTLOCK(target)) QVO_SDL(SDL_UnlockSurface(target));
  return QVO_SDL(SDL_UpdateWindowSurface(parent)) == 0 ? QVO_SURFACE_BLIT_DONE : QVO_SURFACE_BLIT_LOST;
}

}  // namespace

int32_t qvoSurfaceScreenOpen_platform(qvoWindow window, qvoSurfaceScreenFormat* format) {
  qvoSurfaceScreenClose_platform();
  if (!format || !qvoWindowIsLive_platform(window)) return 1;
  const int32_t result = window->xid && qvoSdlXDisplay() ? openX11(window, format) : openSdl(window, format);
  if (result != 0) {
    qvoSurfaceScreenClose_platform();
    return 1;
  }
  g_screen.window = window;
  g_screen.serial = window->serial;
  g_screen.format = *format;
  return 0;
}

int32_t qvoSurfaceOffscreenCreate_platform(int32_t width, int32_t height, int32_t bytesPerPixel) {
  if (!g_screen.window || width <= 0 || height <= 0 || bytesPerPixel < 1 || bytesPerPixel > 4) return 1;
  // Rows padded to 4 bytes, as an X image of 32-bit padding wants them.
  const int64_t pitch = (int64_t(width) * bytesPerPixel + 3) & ~int64_t(3);
  if (pitch * height > INT32_MAX) return 1;
  auto* pixels = static_cast<uint8_t*>(std::calloc(size_t(pitch * height), 1));
  if (!pixels) return 1;
  std::lock_guard hold(g_offscreenGuard);
  std::free(g_screen.pixels);
  g_screen.pixels = pixels;
  g_screen.width = width;
  g_screen.height = height;
  g_screen.pitch = int32_t(pitch);
  g_screen.bytes = bytesPerPixel;
  return 0;
}

int32_t qvoSurfaceOffscreenLock_platform(qvoPixelImage* image) {
  if (!image) return 1;
  g_offscreenGuard.lock();
  if (!g_screen.pixels) {
    g_offscreenGuard.unlock();
    return 1;
  }
  image->width = uint32_t(g_screen.width);
  image->height = uint32_t(g_screen.height);
  image->pitch = g_screen.pitch;
  image->data = g_screen.pixels;
  return 0;
}

void qvoSurfaceOffscreenUnlock_platform() { g_offscreenGuard.unlock(); }

int32_t qvoSurfaceBlit_platform() {
  std::lock_guard hold(g_offscreenGuard);
  if (!bound() || !g_screen.pixels) return QVO_SURFACE_BLIT_FAILED;
  return g_screen.x11 ? blitX11() : blitSdl();
}

void qvoSurfaceScreenClose_platform() {
  std::lock_guard hold(g_offscreenGuard);
  // The window system may have stopped since: its connection and the GC
  // went with it.
  if (g_screen.gc && bound())
    QVO_SDL(XFreeGC(g_screen.display, g_screen.gc));
  std::free(g_screen.pixels);
  g_screen = ScreenBinding{};
}
