// The drawing surface: its state, start and stop, the buffer, the dirty
// rectangle and the show. The window system is reached only through the
// window operations and the screen back end (surface_platform.h), always
// on the OS thread, except the off-screen image, which the showing thread
// fills itself.
#include "host/core/surface/surface.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include "host/core/api/device/device_api.h"
#include "host/core/callbacks/callbacks.h"
#include "host/core/debug/debug.h"
#include "host/core/error/error.h"
#include "host/core/memory/memory.h"
#include "host/core/surface/surface_internal.h"
#include "host/core/surface/surface_platform.h"
#include "host/core/system/state_blocks.h"
#include "host/core/thread/os_thread/os_thread.h"
#include "host/core/window/main_window.h"
#include "host/core/window/window_platform.h"
#include "host/core/window/window_state.h"

namespace {

// The class name is registered with surfaceWindowProc in qvoSurfaceStart and then used to create
// the surface's child window.
constexpr const char* kWindowClass = "qvoSurfaceWndClass";
constexpr const char* kWindowTitle = "qvoSurfaceWnd";
constexpr uint32_t kWindowStyle = 0x46000000u;  // child, clip siblings, clip children

// Every function here reaches the single shared state block through this accessor; start registers
// the block with the state-block registry and stop releases it.
qvoSurfaceBlock& surface() { return qvoSurfaceState(); }


// The resize flag is a plain byte of the state block, so it is wrapped in an atomic reference at
// each use: the surface window's procedure stores it on the OS thread and qvoSurfaceShow takes it
// on the showing thread.
std::atomic_ref<uint8_t> resizedFlag() { return std::atomic_ref<uint8_t>(surface().resized); }

// Empties the dirty rectangle: a negative left edge is the empty mark, which convertToOffscreen
// reads as convert the whole image, so a show with no marks draws everything.
void clearDirty() {
  surface().dirtyLeft = -1;
  surface().dirtyTop = surface().dirtyRight = surface().dirtyBottom = 0;
}

// The sizes properties 12 and 13 round up to.
constexpr int32_t kSizeList[] = {128, 176, 208, 220, 240, 288, 320, 352, 416, 480, 512, 540,
                                 600, 640, 768, 800, 960, 1024, 1152, 1280, 1600, 2048, 4096};

// Returns the first list size not below value, so 330 gives 352, 129 gives 176 and 480 stays 480;
// anything above the last entry, such as 5000, is returned unchanged.
int32_t roundToSizeList(int32_t value) {
  for (const int32_t size : kSizeList)
    if (size >= value) return size;
  return value;
}

// Records a PARAM failure on device SURFACE with no detail text; the property getter and setter
// use it for refused property numbers.
void paramError() { qvoErrorRecord(QVO_DEVICE_SURFACE, QVO_SURFACE_ERR_PARAM, QVO_SEVERITY_FAILURE, nullptr); }

// Runs on the OS thread for the surface window. A size message only sets the resize flag and
// leaves the rebuild to the next show; messages the window layer counts as child input are handed
// to the main window's procedure; everything else, the size message included, goes to the default
// procedure.
intptr_t surfaceWindowProc(qvoWindow window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  switch (message) {
    case QVO_WM_SIZE:
      resizedFlag().store(1);
      break;
    default:
      if (qvoWindowIsChildInput(message)) return qvoMainWndProc(window, message, wParam, lParam);
      break;
  }
  return qvoWindowDefaultProc(window, message, wParam, lParam);
}

// ---- on the OS thread ------------------------------------------------------------------------

// Algorithm of the buffer: the surface window's client size in RGB 5:6:5.
int32_t buildBuffer() {
  int32_t width = 0, height = 0;
  // The buffer follows the surface window's own client area, not the main window's; if that size
  // cannot be read, the old buffer and images are left as they were and 1 is returned.
  if (qvoWindowGetClientSize_platform(surface().window, &width, &height) != 0) return 1;
  // Negative sizes are taken as 0 so the byte count below cannot wrap.
  width = std::max(width, 0);
  height = std::max(height, 0);
  // The old buffer is freed and both images cleared before the new allocation, so a failed
  // allocation leaves the surface with no buffer (null pixels, all sizes 0) rather than a dangling
  // pointer.
  qvoLoaderFree(surface().device.pixels);
  surface().device = qvoSurfaceImage{};
  surface().application = qvoSurfaceImage{};
  // Two bytes a pixel and no row padding: a 400 x 300 area gives 240000 bytes and a pitch of 800.
  const size_t bytes = size_t(width) * 2 * size_t(height);
  // The loader heap hands blocks out zeroed.
  auto* pixels = static_cast<uint8_t*>(bytes ? qvoLoaderAlloc(bytes) : nullptr);
  // A zero-sized area is not a failure: it yields null pixels and still returns 0.
  if (bytes && !pixels) return 1;
  surface().device = qvoSurfaceImage{width, height, width * 2, int32_t(QVO_PIXEL_RGB565), pixels};
  // The application image copies the device image's description over the same pixels, so drawing
  // through qvoSurfacePtr writes straight into what convertToOffscreen reads.
  surface().application = surface().device;
  // A rebuild resets both rotations to 0; the blit direction from qvoSurfaceSetup is kept, but its
  // effective rotation is not recomputed from it here.
  surface().deviceRotation = 0;
  surface().effectiveRotation = 0;

  // The record carries only the device side; its first word stays zero through
  // value-initialisation.
  qvoSurfaceSizeRecord record{};
  record.deviceWidth = width;
  record.deviceHeight = height;
  record.deviceRotation = 0;
  record.devicePitch = width * 2;
  // The record is copied for every owner thread that gets it queued.
  qvoCallbacksQueue(QVO_DEVICE_SURFACE, QVO_SURFACE_CALLBACK_SIZE_CHANGED, &record, sizeof record, 0, 0, nullptr,
                    nullptr);
  return 0;
}

// The platform close accepts being called with no binding, so callers stop before every start;
// clearing screenUp makes later shows skip the blit.
void stopScreen() {
  qvoSurfaceScreenClose_platform();
  surface().screenUp = 0;
}

// Binds the screen, looks its format up and makes the off-screen image of
// the window's client size. 0 / 1.
int32_t startScreen() {
  // Only one binding may exist, so any earlier one is released before opening.
  stopScreen();
  qvoSurfaceScreenFormat format{};
  if (qvoSurfaceScreenOpen_platform(surface().window, &format) != 0) return 1;
  surface().screenType = qvoSurfaceScreenPixelType(format);
  // A screen whose masks and depth match no table row is refused, leaving screenType at -1 and
  // screenUp at 0.
  if (surface().screenType < 0) return 1;
  int32_t width = 0, height = 0;
  if (qvoWindowGetClientSize_platform(surface().window, &width, &height) != 0) return 1;
  // The off-screen image has the client size but at least 1 x 1, and its pixel size follows the
  // screen's format, not the 16-bit buffer; convertToOffscreen translates between the two.
  if (qvoSurfaceOffscreenCreate_platform(std::max(width, 1), std::max(height, 1),
                                         qvoPixelTypeBytes(qvoPixelType(surface().screenType))) != 0)
    return 1;
  // Set last, so screenUp means every step above succeeded; the show blits only while it is set.
  surface().screenUp = 1;
  return 0;
}

// Returns 0 only for a completed blit; a failed or lost blit gives 1.
int32_t blitOnOSThread() {
  const int32_t result = qvoSurfaceBlit_platform();
  if (result == QVO_SURFACE_BLIT_LOST) {
    // Made good at once for the next frame; this one is lost.
    if (startScreen() != 0) stopScreen();
    return 1;
  }
  return result == QVO_SURFACE_BLIT_DONE ? 0 : 1;
}

// Closes the screen binding and destroys the surface window; the window pointer is nulled even
// when there was none.
void destroyOnOSThread() {
  stopScreen();
  if (surface().window) {
    qvoWindowState& windows = qvoWindowStateGet();
    qvoWindow filling = surface().window;
    // The window state's child is cleared only if it still names this window, so a child set in
    // the meantime is left alone.
    windows.child.compare_exchange_strong(filling, nullptr);
    qvoWindowDestroy_platform(surface().window);
  }
  surface().window = nullptr;
}

// ---- on the showing thread -----------------------------------------------------------------------

// Converts the dirty rectangle (all of the image when none is marked) into
// the off-screen image. 0 / 1.
int32_t convertToOffscreen() {
  // Without a screen binding or a buffer there is nothing to convert, and 1 is returned before
  // locking.
  if (!surface().screenUp || !surface().device.pixels) return 1;
  qvoPixelImage offscreen{};
  // The lock waits for any blit in progress, so the showing thread never writes the image while
  // the OS thread is putting it on the screen.
  if (qvoSurfaceOffscreenLock_platform(&offscreen) != 0) return 1;
  // The lock describes the image's geometry but not its type, which comes from the screen format
  // that startScreen found.
  offscreen.type = qvoPixelType(surface().screenType);
  qvoPixelImage device{};
  qvoSurfaceGetDeviceImage(&device);
  int32_t result;
  // A negative left edge means nothing was marked since the last show, so the whole buffer is
  // converted. A zero-size marked rectangle, which an invalidation wholly outside the surface
  // leaves, still takes the rectangle path and converts nothing.
  if (surface().dirtyLeft < 0) {
    result = qvoPixelConvert(&device, &offscreen, QVO_PIXEL_ROTATE_0);
  } else {
    int32_t x = surface().dirtyLeft, y = surface().dirtyTop;
    // The stored rectangle is four edges and becomes an origin and size here: edges 40, 50, 70, 70
    // give x 40, y 50, width 30, height 20.
    int32_t width = surface().dirtyRight - surface().dirtyLeft, height = surface().dirtyBottom - surface().dirtyTop;
    // The rectangle is in application coordinates; it is mapped through the effective rotation
    // over the application's size, while the device image itself is always converted unrotated.
    qvoPixelRotateRect(surface().effectiveRotation, uint32_t(surface().application.width),
                       uint32_t(surface().application.height), &x, &y, &width, &height);
    result = qvoPixelConvertRect(&device, &offscreen, QVO_PIXEL_ROTATE_0, x, y, width, height);
  }
  // The unlock runs whether or not the conversion succeeded, so the image is never left locked for
  // the blit.
  qvoSurfaceOffscreenUnlock_platform();
  return result;
}

// Gives the before-blit callbacks both images just before conversion. The record lives in this
// stack frame and is passed by pointer, so it is valid only during the invoke; the fields not set
// here stay zero, and the callbacks' result is discarded.
void invokeBeforeBlit() {
  qvoSurfaceBlitRecord record{};
  const qvoSurfaceImage& a = surface().application;
  const qvoSurfaceImage& d = surface().device;
  record.application = {a.width, a.height, a.pitch, a.type, a.pixels};
  record.device = {d.width, d.height, d.pitch, d.type, d.pixels};
  record.deviceWidth = d.width;
  record.deviceHeight = d.height;
  qvoCallbackEvent event;
  qvoCallbackEventInit(&event, QVO_DEVICE_SURFACE, QVO_SURFACE_CALLBACK_BEFORE_BLIT);
  event.systemData = &record;
  int32_t ignored = 0;
  qvoCallbacksInvoke(&event, &ignored);
}

}  // namespace

// ---- shared with the rest of the surface ----------------------------------------------------------

int32_t qvoSurfaceScreenPixelType(const qvoSurfaceScreenFormat& format) {
  struct Row {
    uint32_t red, green, blue;
    int32_t bits;
    int32_t type;
  };
  // Every row is compared; the last match wins.
  static constexpr Row kRows[] = {
      {0x7C00, 0x3E0, 0x1F, 16, 0x423},       {0x1F, 0x3E0, 0x7C00, 16, 0x823},
      {0xF800, 0x7E0, 0x1F, 16, 0x422},       {0x1F, 0x7E0, 0xF800, 16, 0x822},
      {0x7C00, 0x3E0, 0x1F, 16, 0x423},       {0x1F, 0x3E0, 0x7C00, 16, 0x823},
      {0xFF0000, 0xFF00, 0xFF, 24, 0x435},    {0xFF, 0xFF00, 0xFF0000, 24, 0x835},
      {0xFF0000, 0xFF00, 0xFF, 32, 0x445},    {0xFF, 0xFF00, 0xFF0000, 32, 0x845},
  };
  // Type stays -1 for any format whose three masks and bit depth do not all equal those of one
  // row; a row with the right masks but another depth does not match.
  int32_t type = -1;
  for (const Row& row : kRows)
    if (row.red == format.redMask && row.green == format.greenMask && row.blue == format.blueMask &&
        row.bits == format.bitsPerPixel)
      type = row.type;
  return type;
}

// A function-local static: the block exists from the first call and lives for the rest of the
// program.
qvoSurfaceBlock& qvoSurfaceState() {
  static qvoSurfaceBlock state;
  return state;
}

// ---- start and stop ----------------------------------------------------------------------------

namespace {

// A surface window that the window system no longer has (it stopped
// since) leaves nothing to release: its state is forgotten.
void forgetStaleSurface() {
  const qvoWindow window = surface().window;
  if (!window) return;
  // The liveness query runs on the OS thread, where window-system calls are made.
  const bool live = qvoOSThreadInvoke([=] { return qvoWindowIsLive_platform(window) ? 1 : 0; }, 0) != 0;
  // Zeroing the whole block forgets the window and the buffer pointer without freeing anything, so
  // the start that follows sees no window and creates a new one.
  if (!live) std::memset(&surface(), 0, sizeof surface());
}

}  // namespace

int32_t qvoSurfaceStart() {
  // The block is registered with the state-block registry first; a window it still names is then
  // checked for liveness.
  qvoStateBlockInit(QVO_STATE_BLOCK_SURFACE, &surface(), sizeof(qvoSurfaceBlock));
  forgetStaleSurface();
  // Without a main window there is nothing to be a child of, so the start fails before creating
  // anything.
  if (!qvoWindowGetMain()) return 1;
  if (surface().window) return 1;  // started already
  // Until startScreen finds the format, the screen type reads as unmatched.
  surface().screenType = -1;
  clearDirty();
  const qvoWindow main = qvoWindowGetMain();
  int32_t width = 0, height = 0;
  // The child is created at the main window's client size; the buffer then takes the child's own
  // client size.
  qvoWindowGetClientSize(main, &width, &height);
  if (qvoWindowRegisterClass(kWindowClass, surfaceWindowProc) != 0) return 1;
  const qvoWindow window =
      qvoWindowCreate(kWindowClass, kWindowTitle, kWindowStyle, 0, 0, width, height, main, nullptr, nullptr, nullptr);
  if (!window) return 1;
  surface().window = window;
  qvoWindow previous = nullptr;
  qvoWindowSetChild(window, &previous);
  // previous receives the child that was set before; if there was one, the start fails.
  if (previous) return 1;

  // The first size-changed event finds no registration at boot; only the
  // buffer itself decides the start.
  if (qvoOSThreadInvoke([] { return buildBuffer(); }, 1) != 0) return 1;
  // If the screen cannot be bound, the new window is destroyed on the OS thread and the window
  // pointer nulled, so a later start can try again.
  if (qvoOSThreadInvoke([] { return startScreen(); }, 1) != 0) {
    qvoOSThreadInvoke([] { destroyOnOSThread(); });
    return 1;
  }
  clearDirty();
  // One font step per 320 buffer columns, at least 1: width 320 gives 1, 640 gives 2, and 200
  // gives 0, raised to 1.
  qvoDebugSetFontScale(std::max(surface().application.width / 320, 1));
  return 0;
}

int qvoSurfaceTerminate() {
  // The window goes first, on the OS thread; the buffer is then freed on this thread and the block
  // released, after which qvoSurfacePtr and qvoSurfaceGetWindow read null.
  qvoOSThreadInvoke([] { destroyOnOSThread(); });
  qvoLoaderFree(surface().device.pixels);
  qvoStateBlockRelease(QVO_STATE_BLOCK_SURFACE, &surface(), sizeof(qvoSurfaceBlock));
  return 0;
}

int qvoSurfaceClear() {
  // Clearing is a zero fill, which also marks the pointer taken.
  qvoSurfaceFill(0);
  return 0;
}

// ---- API ----------------------------------------------------------------------------------------

void* qvoSurfacePtr() {
  // The flag stays set until the next show clears it.
  surface().pointerTaken = 1;
  return surface().application.pixels;
}

void qvoSurfaceInvalidate(int32_t x, int32_t y, int32_t width, int32_t height) {
  // Edges are computed in 64 bits so x + width cannot overflow: INT32_MAX plus INT32_MAX fits and
  // is then clamped to the surface size.
  int64_t left = x, top = y, right = int64_t(x) + width, bottom = int64_t(y) + height;
  // An earlier mark is united with the new one before clamping: marks 5,6,10,10 and 100,200,5,5
  // give edges 5, 6, 105, 205.
  if (surface().dirtyLeft >= 0) {
    left = std::min<int64_t>(left, surface().dirtyLeft);
    top = std::min<int64_t>(top, surface().dirtyTop);
    right = std::max<int64_t>(right, surface().dirtyRight);
    bottom = std::max<int64_t>(bottom, surface().dirtyBottom);
  }
  // Edges are clamped to the application size, with negative sizes taken as 0, so without a buffer
  // every edge becomes 0.
  const int64_t w = std::max(surface().application.width, 0), h = std::max(surface().application.height, 0);
  left = std::clamp<int64_t>(left, 0, w);
  right = std::clamp<int64_t>(right, 0, w);
  top = std::clamp<int64_t>(top, 0, h);
  bottom = std::clamp<int64_t>(bottom, 0, h);
  // A negative width or height puts right before left; the swap restores the order, so
  // 100,100,-50,-60 is stored as 50, 40, 100, 100. A rectangle wholly outside collapses to zero
  // size, yet its left edge of 0 or more still counts as marked.
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
  surface().dirtyLeft = int32_t(left);
  surface().dirtyTop = int32_t(top);
  surface().dirtyRight = int32_t(right);
  surface().dirtyBottom = int32_t(bottom);
}

// Marks the whole application area through the same union and clamp.
void qvoSurfaceInvalidateAll() { qvoSurfaceInvalidate(0, 0, surface().application.width, surface().application.height); }

int32_t qvoSurfaceShow() {
  int32_t result;
  // exchange takes and clears the flag in one step, so a size message arriving during the rebuild
  // sets it again for the following show.
  if (resizedFlag().exchange(0)) {
    // The window changed size: a new buffer and screen binding, no drawing.
    result = qvoOSThreadInvoke(
        [] {
          buildBuffer();
          // The show's result follows only the restart: 1 when the screen started again, 0 when it
          // did not.
          return startScreen() == 0 ? 1 : 0;
        },
        0);
  } else {
    // Before-blit callbacks run before the conversion reads the buffer; the conversion's own
    // result is dropped and only the blit decides the return.
    invokeBeforeBlit();
    convertToOffscreen();
    // Without a screen binding no OS-thread call is made and the show returns 1.
    result = surface().screenUp ? qvoOSThreadInvoke([] { return blitOnOSThread(); }, 1) : 1;
  }
  // Both branches yield, then empty the dirty rectangle and give the pointer back, so marks made
  // before a rebuild are dropped and the next show converts the whole new buffer.
  qvoDeviceYield(0);
  clearDirty();
  surface().pointerTaken = 0;
  return result;
}

// Application properties read the application image and device properties the device image; both
// describe one buffer, so a 320-wide surface reads width 320 and pitch 640 on both sides.
int32_t qvoSurfaceGetInt(int32_t property) {
  const qvoSurfaceImage& a = surface().application;
  const qvoSurfaceImage& d = surface().device;
  switch (property) {
    case QVO_SURFACE_PROP_WIDTH: return a.width;
    case QVO_SURFACE_PROP_HEIGHT: return a.height;
    case QVO_SURFACE_PROP_PITCH: return a.pitch;
    case QVO_SURFACE_PROP_PIXEL_TYPE: return a.type;
    case QVO_SURFACE_PROP_DEVICE_WIDTH: return d.width;
    case QVO_SURFACE_PROP_DEVICE_HEIGHT: return d.height;
    case QVO_SURFACE_PROP_DEVICE_PIXEL_TYPE: return d.type;
    case QVO_SURFACE_PROP_DEVICE_PITCH: return d.pitch;
    case QVO_SURFACE_PROP_BLIT_DIRECTION: return surface().blitDirection;
    case QVO_SURFACE_PROP_ZERO_9:
    case QVO_SURFACE_PROP_ZERO_14:
    case QVO_SURFACE_PROP_ZERO_15: return 0;
    case QVO_SURFACE_PROP_ONE_10: return 1;
    case QVO_SURFACE_PROP_DEVICE_ROTATION: return surface().deviceRotation;
    // The rounded sizes go through the size list: a 330-wide device reads 352.
    case QVO_SURFACE_PROP_DEVICE_WIDTH_ROUNDED: return roundToSizeList(d.width);
    case QVO_SURFACE_PROP_DEVICE_HEIGHT_ROUNDED: return roundToSizeList(d.height);
    default:
      paramError();
      return -1;
  }
}

int32_t qvoSurfaceSetInt(int32_t property, int32_t) {
  // Nothing is ever stored: property 14 is refused without an error, any other number records
  // PARAM, and the value is ignored.
  if (property != QVO_SURFACE_PROP_ZERO_14) paramError();
  return 1;
}

int32_t qvoSurfaceSetDisplayID(int32_t id) {
  if (id == 0) return 0;
  qvoErrorRecord(QVO_DEVICE_SURFACE, QVO_SURFACE_ERR_PARAM, QVO_SEVERITY_FAILURE, "Invalid display ID %d", id);
  return 1;
}

int32_t qvoSurfaceSetup(int32_t, int32_t unused1, int32_t, int32_t blitDirection) {
  // A refused call returns before any store, so the earlier direction and rotation stay.
  if (unused1 != 0 || (blitDirection != QVO_SURFACE_BLIT_NORMAL && blitDirection != QVO_SURFACE_BLIT_BY_DEVICE))
    return 1;
  surface().blitDirection = blitDirection;
  // Direction 4 keeps the rotation at 0; direction 0 takes the device rotation modulo 4, which
  // after a rebuild is 0.
  surface().effectiveRotation =
      blitDirection == QVO_SURFACE_BLIT_BY_DEVICE ? 0 : (blitDirection + surface().deviceRotation) % 4;
  return 0;
}

int32_t qvoSurfaceConvertRGB(int32_t r, int32_t g, int32_t b) {
  // Each component is narrowed to 8 bits, so 256 packs as 0; in the buffer's type 0x422, 255, 0, 0
  // gives 0xF800.
  return int32_t(qvoPixelPack(qvoPixelType(surface().application.type), uint8_t(r), uint8_t(g), uint8_t(b)));
}

// ---- host-internal ---------------------------------------------------------------------------------

int32_t qvoSurfaceRebuild() {
  // Without a surface window nothing is built and 1 is returned; otherwise the result is
  // buildBuffer's, which also queues the size-changed callback.
  return qvoOSThreadInvoke([] { return surface().window ? buildBuffer() : 1; }, 1);
}

qvoWindow qvoSurfaceGetWindow() { return surface().window; }

int32_t qvoSurfaceGetDeviceImage(qvoPixelImage* image) {
  if (!image) return 1;
  const qvoSurfaceImage& d = surface().device;
  *image = qvoPixelImage{uint32_t(d.width), uint32_t(d.height), d.pitch, qvoPixelType(d.type), d.pixels};
  return d.pixels ? 0 : 1;
}

void qvoSurfaceFill(uint8_t value) {
  surface().pointerTaken = 1;
  const qvoSurfaceImage& a = surface().application;
  // Bytes per pixel come from bits 4 to 6 of the type, so the buffer's 0x422 gives 2. Without a
  // buffer, or with a size outside 1 to 4 bytes, nothing is written.
  const int32_t bytesPerPixel = (a.type >> 4) & 7;
  if (!a.pixels || bytesPerPixel < 1 || bytesPerPixel > 4) return;
  const size_t rowBytes = size_t(a.width) * size_t(bytesPerPixel);
  // A clear of rows without gaps hands the pages back: a surface that a
  // game drawing with GL only clears then holds no memory.
  if (value == 0 && size_t(a.pitch) == rowBytes) {
    qvoMemoryZero(a.pixels, rowBytes * size_t(a.height));
    return;
  }
  // Otherwise each row is set separately, leaving any bytes between rowBytes and the pitch as they
  // were.
  for (int32_t row = 0; row < a.height; ++row) std::memset(a.pixels + size_t(row) * size_t(a.pitch), value, rowBytes);
}

// Plain reads of the state block for other host parts.
int32_t qvoSurfaceBlitDirection() { return surface().blitDirection; }
int32_t qvoSurfaceDeviceRotation() { return surface().deviceRotation; }
int32_t qvoSurfaceEffectiveRotation() { return surface().effectiveRotation; }

