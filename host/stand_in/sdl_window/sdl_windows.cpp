// Windows on SDL: a top-level window is an SDL window; a child window is an
// X11 child window of its parent (with SDL on another driver it is only a
// record, and the parent shows nothing of it). Children select no input,
// so the pointer's events reach the SDL window underneath with the same
// client coordinates.
#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>

#include <algorithm>
#include <mutex>

#include "host/core/util/qvo_string.h"
#include "host/core/window/window_platform.h"
#include "host/stand_in/sdl_window/sdl_thread_check.h"
#include "host/stand_in/sdl_window/sdl_windows_internal.h"
#include "host/stand_in/sdl_window/x11_connection_loss.h"

namespace {

// At most 16 classes can be registered; registering a new name once all 16 rows are taken fails
// with 1.
constexpr int kMaxClasses = 16;
// At most 64 windows, children included, can exist at once; creation fails with "too many windows"
// at the limit. Because of this limit, destroyOne's buffer of this size always holds every child.
constexpr int kMaxWindows = 64;

// A registered class: its name, copied into 64 bytes, and the procedure that each window made from
// it is given.
struct ClassRow {
  char name[64];
  qvoWindowProc procedure;
};

ClassRow g_classes[kMaxClasses];
// Rows of g_classes in use; start and stop set it to 0, which drops every class.
int g_classCount = 0;
// Changed on the OS thread only, under g_windowsGuard so that other threads
// may look a window up (to queue a message for it).
qvoNativeWindow* g_windows[kMaxWindows];  // in creation order
int g_windowCount = 0;
std::mutex g_windowsGuard;
uint32_t g_nextSerial = 0;                // never reused, across restarts too
// SDL's X11 connection, taken from the first top-level window that reports X11. It is null before
// that and after start, detach or stop, and every X call here is skipped while it is null.
Display* g_display = nullptr;
// The visibility last asked for, which is the answer while the video part of SDL is down.
bool g_cursorShown = true;
// The reason for the last failed creation; a later success does not clear it.
char g_lastError[256] = "";

// Linear search by exact name; null when no row matches.
const ClassRow* findClass(const char* name) {
  for (int i = 0; i < g_classCount; ++i)
    if (qvoStrCompare(g_classes[i].name, name) == 0) return &g_classes[i];
  return nullptr;
}

// Whether the pointer is in the window list. It reads without the guard, which holds only on the
// OS thread, where the list is changed. Once destroyOne has removed a record, its handle is
// reported as not live and is never followed.
bool live(const qvoNativeWindow* window) {
  if (!window) return false;
  for (int i = 0; i < g_windowCount; ++i)
    if (g_windows[i] == window) return true;
  return false;
}

// Removes one entry and shifts the later ones down, so the list stays in creation order; a window
// that is not listed leaves the list unchanged.
void forget(qvoNativeWindow* window) {
  std::lock_guard hold(g_windowsGuard);
  for (int i = 0; i < g_windowCount; ++i) {
    if (g_windows[i] != window) continue;
    // With 5 windows and the match at index 1, entries 2..4 move to 1..3 and the count drops to 4.
    std::copy(g_windows + i + 1, g_windows + g_windowCount, g_windows + i);
    --g_windowCount;
    return;
  }
}

// Only records the reason; each caller still returns null itself.
void failCreation(const char* reason) { qvoStrLCopy(g_lastError, reason, sizeof g_lastError); }

// The X11 side of an SDL window, when SDL runs on X11.
unsigned long x11WindowOf(SDL_Window* sdl) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  // Gives 0 when SDL cannot report the window or runs on another driver, so the window's xid stays
  // 0 and its children are records only.
  if (!QVO_SDL(SDL_GetWindowWMInfo(sdl, &info)) || info.subsystem != SDL_SYSWM_X11) return 0;
  // The first X11 window found supplies the connection, which is put under loss watch once; later
  // windows reuse it.
  if (!g_display) {
    g_display = info.info.x11.display;
    QVO_SDL(qvoX11LossWatch(g_display));
  }
  return info.info.x11.window;
}

// Frame thicknesses around the client area, so callers can convert between the outer rectangle and
// SDL's client rectangle.
void borders(const qvoNativeWindow* window, int* top, int* left, int* bottom, int* right) {
  *top = *left = *bottom = *right = 0;
  // Unknown until the window manager framed the window (none under Xvfb).
  if (QVO_SDL(SDL_GetWindowBordersSize(window->sdl, top, left, bottom, right)) != 0)
    *top = *left = *bottom = *right = 0;
}

// Sends queued requests without waiting for the server; does nothing without a connection.
void flushX() {
  if (g_display) QVO_SDL(XFlush(g_display));
}

// Until the server has handled the requests, another connection does not
// see their window: EGL draws through one of its own, and Mesa's X11
// surface creation fails (and may crash) on a window it cannot find.
void syncX() {
  if (g_display) QVO_SDL(XSync(g_display, False));
}

// Makes the SDL window. SDL takes client sizes, so the outer size given is shrunk by the frame
// size (zero here) and clamped to at least 1x1. On failure it records SDL's error and returns
// null, and the caller frees the record.
qvoNativeWindow* createTopLevel(qvoNativeWindow* window, const char* title, int32_t x, int32_t y, int32_t width,
                                int32_t height) {
  // Style maps to flags: visible gives shown, a thick frame gives resizable.
  uint32_t flags = (window->style & QVO_WS_VISIBLE) ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN;
  if (window->style & QVO_WS_THICKFRAME) flags |= SDL_WINDOW_RESIZABLE;
  // Every caption bit must be set; a style carrying only part of the caption mask counts as having
  // no caption and is borderless.
  if ((window->style & QVO_WS_CAPTION) != QVO_WS_CAPTION) flags |= SDL_WINDOW_BORDERLESS;
  int32_t extraWidth, extraHeight;
  qvoWindowFrameSize_platform(window->style, &extraWidth, &extraHeight);
  window->sdl = QVO_SDL(SDL_CreateWindow(title ? title : "", x, y, std::max(width - extraWidth, 1),
                                         std::max(height - extraHeight, 1), flags));
  if (!window->sdl) {
    failCreation(QVO_SDL(SDL_GetError()));
    return nullptr;
  }
  // The id is kept so SDL events can be matched back to this record by qvoSdlWindowFromSdlId.
  window->sdlId = QVO_SDL(SDL_GetWindowID(window->sdl));
  // Lets SDL shrink the window down to 1x1, the smallest size this file ever asks for.
  QVO_SDL(SDL_SetWindowMinimumSize(window->sdl, 1, 1));
  // 0 when SDL is not on X11; in that case g_display also stays null.
  window->xid = x11WindowOf(window->sdl);
  // Follows the style bit given at creation, matching the SDL flag chosen above.
  window->visible = (window->style & QVO_WS_VISIBLE) != 0;
  return window;
}

// A child is always a record and never fails. Negative sizes are stored as 0. An X11 window is
// made only when the connection is known and the parent has an X11 window, and since X11 takes no
// zero size it gets at least 1x1.
qvoNativeWindow* createChild(qvoNativeWindow* window, int32_t x, int32_t y, int32_t width, int32_t height) {
  window->x = x;
  window->y = y;
  window->width = std::max(width, 0);
  window->height = std::max(height, 0);
  window->visible = (window->style & QVO_WS_VISIBLE) != 0;
  if (g_display && window->parent->xid) {
    window->xid = QVO_SDL(XCreateSimpleWindow(g_display, window->parent->xid, x, y, unsigned(std::max(width, 1)),
                                      unsigned(std::max(height, 1)), 0, 0, 0));
    if (window->visible) QVO_SDL(XMapWindow(g_display, window->xid));
    // Waits for the server so that another connection, such as the one EGL draws through, can
    // already find the new window.
    syncX();
  }
  return window;
}

// Destroys the children first, depth first, then the window itself, then removes and frees its
// record. An SDL window takes its own X11 window with it, so only a child's X11 window is
// destroyed here.
void destroyOne(qvoNativeWindow* window) {
  qvoNativeWindow* children[kMaxWindows];
  const int count = qvoWindowChildren_platform(window, children, kMaxWindows);
  for (int i = 0; i < count; ++i) destroyOne(children[i]);
  if (window->sdl) {
    QVO_SDL(SDL_DestroyWindow(window->sdl));
  } else if (window->xid && g_display) {
    QVO_SDL(XDestroyWindow(g_display, window->xid));
    flushX();
  }
  // Each child has already removed itself in the recursion, so only this entry is left to remove.
  forget(window);
  delete window;
}

}  // namespace

// ---- shared with the rest of the stand-in ------------------------------------------------

qvoNativeWindow* qvoSdlWindowFromSerial(uint32_t serial) {
  // No lock, so OS thread only. Serials are never reused, so a message queued for a destroyed
  // window finds null here.
  for (int i = 0; i < g_windowCount; ++i)
    if (g_windows[i]->serial == serial) return g_windows[i];
  return nullptr;
}

// Takes the guard so any thread may ask; the pointer is only compared, and it is read only once it
// is found in the list.
bool qvoSdlSerialOf(const qvoNativeWindow* window, uint32_t* serial) {
  std::lock_guard hold(g_windowsGuard);
  for (int i = 0; i < g_windowCount; ++i) {
    if (g_windows[i] != window) continue;
    *serial = window->serial;
    return true;
  }
  return false;
}

// Only SDL-backed windows match; a detached window has no SDL window and an id of 0, so an old SDL
// id finds nothing.
qvoNativeWindow* qvoSdlWindowFromSdlId(uint32_t sdlWindowId) {
  for (int i = 0; i < g_windowCount; ++i)
    if (g_windows[i]->sdl && g_windows[i]->sdlId == sdlWindowId) return g_windows[i];
  return nullptr;
}

// The list is in creation order, so this is the earliest top-level window still alive.
qvoNativeWindow* qvoSdlFirstTopLevel() {
  for (int i = 0; i < g_windowCount; ++i)
    if (!g_windows[i]->parent) return g_windows[i];
  return nullptr;
}

bool qvoSdlClientSize(qvoNativeWindow* window, int32_t* width, int32_t* height) {
  // True only for a live window.
  return qvoWindowGetClientSize_platform(window, width, height) == 0;
}

Display* qvoSdlXDisplay() { return g_display; }

// Empties the class and window lists and drops the connection. g_nextSerial keeps counting, so
// serials stay unique across restarts.
void qvoSdlWindowsStart() {
  g_classCount = 0;
  {
    std::lock_guard hold(g_windowsGuard);
    g_windowCount = 0;
  }
  g_display = nullptr;
  g_cursorShown = true;
}

// Cuts each record loose from SDL and X11 and keeps the list as it is. Afterwards xid is 0, so no
// X call is made for the window. A top-level window without an SDL window answers rectangle and
// size queries from the stored x, y, width and height.
void qvoSdlWindowsDetach() {
  for (int i = 0; i < g_windowCount; ++i) {
    qvoNativeWindow* window = g_windows[i];
    if (window->sdl) {
      // SDL's own record of the window, which asks nothing of the server.
      QVO_SDL(SDL_GetWindowPosition(window->sdl, &window->x, &window->y));
      QVO_SDL(SDL_GetWindowSize(window->sdl, &window->width, &window->height));
    }
    // SDL's windows stay SDL's until the process ends: destroying one
    // waits for the server to confirm that it is unmapped.
    window->sdl = nullptr;
    window->sdlId = 0;
    window->xid = 0;
  }
  // Without a connection, every later X call in this file is skipped.
  g_display = nullptr;
}

// Destroys from the end, where removal shifts nothing. The count is read again on each pass
// because destroying a parent also removes its children.
void qvoSdlWindowsStop() {
  while (g_windowCount > 0) destroyOne(g_windows[g_windowCount - 1]);
  g_classCount = 0;
  g_display = nullptr;
  qvoWindowSystemStopped();
}

// ---- classes and windows -----------------------------------------------------------------------

int qvoWindowRegisterClass_platform(const char* name, qvoWindowProc procedure) {
  // A null name or procedure fails.
  if (!name || !procedure) return 1;
  // Registering a name again succeeds only with the same procedure; a different procedure for a
  // known name fails.
  if (const ClassRow* existing = findClass(name)) return existing->procedure == procedure ? 0 : 1;
  if (g_classCount == kMaxClasses) return 1;
  qvoStrLCopy(g_classes[g_classCount].name, name, sizeof g_classes[g_classCount].name);
  g_classes[g_classCount].procedure = procedure;
  ++g_classCount;
  return 0;
}

// Checks the video system, the class, the parent and the window limit in that order, and each
// failure records its own reason.
qvoWindow qvoWindowCreate_platform(const char* className, const char* title, uint32_t style, int32_t x, int32_t y,
                                   int32_t width, int32_t height, qvoWindow parent) {
  if (!qvoSdlVideoUp()) {
    failCreation("no window system");
    return nullptr;
  }
  const ClassRow* windowClass = className ? findClass(className) : nullptr;
  if (!windowClass) {
    failCreation("no such window class");
    return nullptr;
  }
  // A parent must be live, and the limit counts every window, children included.
  if ((parent && !live(parent)) || g_windowCount == kMaxWindows) {
    failCreation(parent ? "no such parent window" : "too many windows");
    return nullptr;
  }
  auto* window = new qvoNativeWindow{};
  // Pre-increment, so the first serial is 1 and 0 never names a window.
  window->serial = ++g_nextSerial;
  window->procedure = windowClass->procedure;
  window->parent = parent;
  window->style = style;
  window->enabled = true;
  qvoNativeWindow* made =
      parent ? createChild(window, x, y, width, height) : createTopLevel(window, title, x, y, width, height);
  // Only a top-level window can fail to be made; the record was never listed, so it is only freed.
  if (!made) {
    delete window;
    return nullptr;
  }
  {
    std::lock_guard hold(g_windowsGuard);
    // Listed before WM_CREATE, so the procedure can already use the window with every other call
    // here.
    g_windows[g_windowCount++] = window;
  }
  window->procedure(window, QVO_WM_CREATE, 0, 0);
  return window;
}

const char* qvoWindowLastError_platform() { return g_lastError; }

int qvoWindowDestroy_platform(qvoWindow window) {
  if (!live(window)) return 1;
  destroyOne(window);
  return 0;
}

bool qvoWindowIsLive_platform(qvoWindow window) { return live(window); }

qvoWindowProc qvoWindowProcedure_platform(qvoWindow window) { return live(window) ? window->procedure : nullptr; }

// Direct children only, in creation order; a null parent has none. Matches beyond capacity are
// dropped, and the return is capped: 5 children with capacity 3 write 3 entries and return 3.
int qvoWindowChildren_platform(qvoWindow parent, qvoWindow* out, int capacity) {
  int count = 0;
  for (int i = 0; i < g_windowCount; ++i) {
    if (g_windows[i]->parent != parent || !parent) continue;
    if (count < capacity) out[count] = g_windows[i];
    ++count;
  }
  return std::min(count, capacity);
}

// Returns the visibility before the call. The flag is set even for a record that has no SDL or X11
// window.
bool qvoWindowShow_platform(qvoWindow window, bool show) {
  if (!live(window)) return false;
  const bool was = window->visible;
  if (window->sdl) {
    if (show)
      QVO_SDL(SDL_ShowWindow(window->sdl));
    else
      QVO_SDL(SDL_HideWindow(window->sdl));
  } else if (window->xid) {
    if (show)
      QVO_SDL(XMapWindow(g_display, window->xid));
    else
      QVO_SDL(XUnmapWindow(g_display, window->xid));
    flushX();
  }
  window->visible = show;
  return was;
}

// Restores only a minimised or maximised SDL window; children and detached records succeed without
// a change.
int qvoWindowRestore_platform(qvoWindow window) {
  if (!live(window)) return 1;
  if (window->sdl &&
      (QVO_SDL(SDL_GetWindowFlags(window->sdl)) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_MAXIMIZED)) != 0)
    QVO_SDL(SDL_RestoreWindow(window->sdl));
  return 0;
}

// Children and detached records cannot be minimised and get 1.
int qvoWindowMinimise_platform(qvoWindow window) {
  if (!live(window) || !window->sdl) return 1;
  QVO_SDL(SDL_MinimizeWindow(window->sdl));
  return 0;
}

// Children and detached records cannot be raised and get 1.
int qvoWindowRaise_platform(qvoWindow window) {
  if (!live(window) || !window->sdl) return 1;
  QVO_SDL(SDL_RaiseWindow(window->sdl));
  return 0;
}

int qvoWindowEnable_platform(qvoWindow window, bool enable) {
  if (!live(window)) return 1;
  window->enabled = enable;
  return 0;
}

// Gives the outer rectangle. An SDL window's client rectangle is widened by its frame: a client at
// (100,130), 800x600, with borders top 30 and left, right and bottom 2 each gives (98,100),
// 804x632. Records give their stored bounds.
int qvoWindowGetRect_platform(qvoWindow window, int32_t* x, int32_t* y, int32_t* width, int32_t* height) {
  if (!live(window)) return 1;
  if (!window->sdl) {
    *x = window->x;
    *y = window->y;
    *width = window->width;
    *height = window->height;
    return 0;
  }
  int top, left, bottom, right, clientX, clientY, clientWidth, clientHeight;
  borders(window, &top, &left, &bottom, &right);
  QVO_SDL(SDL_GetWindowPosition(window->sdl, &clientX, &clientY));
  QVO_SDL(SDL_GetWindowSize(window->sdl, &clientWidth, &clientHeight));
  *x = clientX - left;
  *y = clientY - top;
  *width = clientWidth + left + right;
  *height = clientHeight + top + bottom;
  return 0;
}

// The position is the frame's outer corner, so the client is placed inside it by the frame's
// thickness.
int qvoWindowSetPosition_platform(qvoWindow window, int32_t x, int32_t y) {
  if (!live(window)) return 1;
  if (!window->sdl) return qvoWindowSetChildBounds_platform(window, x, y, window->width, window->height);
  int top, left, bottom, right;
  borders(window, &top, &left, &bottom, &right);
  QVO_SDL(SDL_SetWindowPosition(window->sdl, x + left, y + top));
  return 0;
}

int qvoWindowGetClientSize_platform(qvoWindow window, int32_t* width, int32_t* height) {
  if (!live(window)) return 1;
  if (window->sdl) {
    int w, h;
    QVO_SDL(SDL_GetWindowSize(window->sdl, &w, &h));
    *width = w;
    *height = h;
  } else {
    *width = window->width;
    *height = window->height;
  }
  return 0;
}

// Negative sizes fail; a zero size asks SDL for 1 instead.
int qvoWindowSetClientSize_platform(qvoWindow window, int32_t width, int32_t height) {
  if (!live(window) || width < 0 || height < 0) return 1;
  if (!window->sdl) return qvoWindowSetChildBounds_platform(window, window->x, window->y, width, height);
  QVO_SDL(SDL_SetWindowSize(window->sdl, std::max(width, 1), std::max(height, 1)));
  return 0;
}

// Only for windows without an SDL window. The clamped sizes are compared, so a move alone sends no
// WM_SIZE.
int qvoWindowSetChildBounds_platform(qvoWindow child, int32_t x, int32_t y, int32_t width, int32_t height) {
  if (!live(child) || child->sdl) return 1;
  const bool resized = child->width != std::max(width, 0) || child->height != std::max(height, 0);
  child->x = x;
  child->y = y;
  child->width = std::max(width, 0);
  child->height = std::max(height, 0);
  if (child->xid) {
    QVO_SDL(XMoveResizeWindow(g_display, child->xid, x, y, unsigned(std::max(width, 1)),
                              unsigned(std::max(height, 1))));
    flushX();
  }
  // As the platform's windows do, a child learns its new size at once.
  if (resized)
    child->procedure(child, QVO_WM_SIZE, QVO_SIZE_RESTORED,
                     intptr_t(uint32_t(child->height) << 16 | (uint32_t(child->width) & 0xFFFF)));
  return 0;
}

// A null title sets an empty one; records have no title to change.
int qvoWindowSetTitle_platform(qvoWindow window, const char* title) {
  if (!live(window)) return 1;
  if (window->sdl) QVO_SDL(SDL_SetWindowTitle(window->sdl, title ? title : ""));
  return 0;
}

void qvoWindowFrameSize_platform(uint32_t, int32_t* extraWidth, int32_t* extraHeight) {
  // SDL works in client sizes; the window manager's frame lies outside them.
  *extraWidth = 0;
  *extraHeight = 0;
}

// The X11 id, or 0 when there is none or the window is gone.
uintptr_t qvoWindowNativeHandle_platform(qvoWindow window) { return live(window) ? window->xid : 0; }

// ---- cursor ---------------------------------------------------------------------------------------

void qvoWindowShowCursor_platform(bool show) {
  // Kept even while video is down, so that the query below has an answer.
  g_cursorShown = show;
  if (qvoSdlVideoUp()) QVO_SDL(SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE));
}

bool qvoWindowCursorVisible_platform() {
  // Asks SDL for its own state while video is up.
  if (qvoSdlVideoUp()) return QVO_SDL(SDL_ShowCursor(SDL_QUERY)) == SDL_ENABLE;
  return g_cursorShown;
}
