/*
 * Fills the window extension's function table, where each slot adapts an extension call to the
 * window operations, the fullscreen functions or the main window. An unknown property or a refused
 * request records a caller-severity parameter error against the extension's id and returns a
 * failure value. The array order is the slot order callers index by. The initialiser asks the
 * registry for the extension's own hash behind a re-entry guard, and qvoWindowPreInit runs the
 * same initialiser. A second built-in, Win32UIProcessMessage, carries only the main window's
 * procedure.
 */
#include "host/core/window/window_ext.h"

#include "abi/qvo_abi.h"
#include "host/core/callbacks/callbacks.h"
#include "host/core/error/error.h"
#include "host/core/ext/ext_registry.h"
#include "host/core/window/fullscreen.h"
#include "host/core/window/main_window.h"

namespace {

// The detail is passed through "%s", so a percent sign in the text is never read as a format. A
// null detail gives a null format. The result is always 1.
int32_t refuse(const char* detail) {
  qvoErrorRecord(QVO_WINDOW_EXT_ID, QVO_ERR_PARAM, QVO_SEVERITY_CALLER, detail ? "%s" : nullptr, detail);
  return 1;
}

// Callback ids are checked against the extension's 4 callback slots.
int32_t registerCallback(int32_t id, qvoCallback function, void* userData) {
  return qvoEdkCallbacksRegister(QVO_WINDOW_EXT_ID, QVO_WINDOW_EXT_CALLBACK_COUNT, id, function, userData, 0);
}

int32_t unregisterCallback(int32_t id, qvoCallback function) {
  // The function is handed over as an address, which is what the registry matches the registration
  // by.
  return qvoEdkCallbacksUnRegister(QVO_WINDOW_EXT_ID, QVO_WINDOW_EXT_CALLBACK_COUNT, id,
                                   reinterpret_cast<const void*>(function), 0);
}

// Any nonzero value shows the cursor. The fullscreen property can't be set here, and every other
// property is refused without a detail; both return 1.
int32_t setInt(int32_t property, int32_t value) {
  switch (property) {
    case QVO_WINDOW_PROP_CURSOR:
      qvoWindowShowCursor(value != 0);
      return 0;
    case QVO_WINDOW_PROP_FULLSCREEN:
      return refuse("qvoWindowSetInt can't be used to switch display mode.  Use qvoWindowSetFullscreen");
    default:
      return refuse(nullptr);
  }
}

// An unknown property records an error and returns -1, a value neither property can take.
int32_t getInt(int32_t property) {
  switch (property) {
    case QVO_WINDOW_PROP_FULLSCREEN: return qvoWindowGetFullscreenWindow() ? 1 : 0;
    case QVO_WINDOW_PROP_CURSOR: return qvoWindowCursorVisible() ? 1 : 0;
    default:
      refuse(nullptr);
      return -1;
  }
}

int32_t getDisplayModes(qvoDisplayMode* list, int32_t* count) { return qvoWindowGetDisplayModes(list, count); }

// Any listed mode of exactly that size, whatever its rate.
int32_t isDisplayModeSupported(int32_t width, int32_t height) {
  // For example, asking for 640x480 gives 1 if 640x480 is listed at any rate.
  return qvoWindowIsDisplayModeValid({width, height, 32, 0, 0}) ? 1 : 0;
}

int32_t setFullscreen(const qvoDisplayMode* mode) { return qvoWindowSetFullscreen(mode, 0); }

int32_t setSize(int32_t width, int32_t height) {
  // Refused with 1 while a fullscreen window exists.
  if (qvoWindowGetFullscreenWindow()) return 1;
  qvoWindowResizeClient(qvoWindowGetMain(), width, height);
  return 0;
}

// Null pointers give 1 for both reading and setting. Reading uses the fullscreen window when there
// is one, else the main window. Setting moves only the main window and is refused in fullscreen.
int32_t position(int32_t* x, int32_t* y, int32_t set) {
  if (!x || !y) return 1;
  const qvoWindow fullscreen = qvoWindowGetFullscreenWindow();
  if (!set) return qvoWindowGetPosition(fullscreen ? fullscreen : qvoWindowGetMain(), x, y);
  if (fullscreen) return 1;
  return qvoWindowMove(qvoWindowGetMain(), *x, *y);
}

void minimise() {
  // Fullscreen is left first, then the main window is minimised.
  if (qvoWindowGetFullscreenWindow()) qvoWindowSetFullscreen(nullptr, 0);
  qvoWindowMinimise(qvoWindowGetMain());
}

int32_t setTitle(const char* text) { return qvoWindowSetTitle(text); }

int32_t isFullscreen() { return qvoWindowGetFullscreenWindow() ? 1 : 0; }

// Nothing is held, so there is nothing to release.
void windowExtTerminate() {}

}  // namespace

// The order is the slot order that callers index by, 14 entries. The error getters are
// instantiated for this extension's id.
const qvoExtFunction qvoWindowExtFunctions[QVO_WINDOW_EXT_FUNCTION_COUNT] = {
    qvoExtEntry(qvoHostExtGetErrorString<QVO_WINDOW_EXT_ID>),
    qvoExtEntry(qvoHostExtGetError<QVO_WINDOW_EXT_ID>),
    qvoExtEntry(registerCallback),
    qvoExtEntry(unregisterCallback),
    qvoExtEntry(setInt),
    qvoExtEntry(getInt),
    qvoExtEntry(getDisplayModes),
    qvoExtEntry(isDisplayModeSupported),
    qvoExtEntry(setFullscreen),
    qvoExtEntry(setSize),
    qvoExtEntry(position),
    qvoExtEntry(minimise),
    qvoExtEntry(setTitle),
    qvoExtEntry(isFullscreen),
};

int32_t qvoWindowExtInit() {
  // The registry calls this initialiser while it looks the table up; the
  // look-up made here must not start another round.
  static bool inside = false;
  // When the registry's look-up calls back in, inside is already true, so the nested call returns
  // 0 at once and does not start another look-up.
  if (inside) return 0;
  inside = true;
  qvoExtGetHash(uint32_t(QVO_WINDOW_EXT_ID), nullptr, 0);
  inside = false;
  return 0;
}

namespace {
// One flag word per function, all left at zero.
const uint32_t kWindowFlags[QVO_WINDOW_EXT_FUNCTION_COUNT] = {};
// The only entry: the main window's procedure.
const qvoExtFunction kProcessMessageTable[] = {qvoExtEntry(qvoMainWndProc)};
}  // namespace

const qvoExtBuiltin qvoWindowExtension = {
    QVO_WINDOW_EXT_NAME, nullptr,          qvoWindowExtFunctions, sizeof qvoWindowExtFunctions,
    kWindowFlags,        qvoWindowExtInit, windowExtTerminate,    QVO_WINDOW_EXT_GLOBALS_SIZE};
// No flags, initialiser, terminator or globals.
const qvoExtBuiltin qvoWin32UIProcessMessageExtension = {QVO_WIN32_UI_PROCESS_MESSAGE_NAME,
                                                         nullptr,
                                                         kProcessMessageTable,
                                                         sizeof kProcessMessageTable,
                                                         nullptr,
                                                         nullptr,
                                                         nullptr,
                                                         0};

// Runs the same initialiser; its guard keeps the registry's nested call from recursing.
int qvoWindowPreInit() { return qvoWindowExtInit(); }
