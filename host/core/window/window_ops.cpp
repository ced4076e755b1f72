// Window operations: each body runs on the OS thread, which owns every
// window.
#include "host/core/thread/os_thread/os_thread.h"
#include "host/core/window/main_window.h"
#include "host/core/window/window_platform.h"
#include "host/core/window/window_state.h"

namespace {

// Runs `body` on the OS thread; `fallback` when there is none.
template <typename Result, typename Body>
Result onOSThread(Body body, Result fallback) {
  Result result = fallback;
  qvoOSThreadInvoke([&] { result = body(); });
  return result;
}

}  // namespace

int qvoWindowRegisterClass(const char* name, qvoWindowProc procedure) {
  // The fallback of 1 reports failure when there is no OS thread, matching the platform's 0 / 1.
  return onOSThread([=] { return qvoWindowRegisterClass_platform(name, procedure); }, 1);
}

// The three trailing pointers are accepted and ignored.
qvoWindow qvoWindowCreate(const char* className, const char* title, uint32_t style, int32_t x, int32_t y,
                          int32_t width, int32_t height, qvoWindow parent, void*, void*, void*) {
  return onOSThread(
      [=] { return qvoWindowCreate_platform(className, title, style, x, y, width, height, parent); },
      qvoWindow(nullptr));
}

bool qvoWindowShow(qvoWindow window, bool show) {
  return onOSThread([=] { return qvoWindowShow_platform(window, show); }, false);
}

int qvoWindowResizeClient(qvoWindow window, int32_t width, int32_t height) {
  return onOSThread(
      [=] {
        // A minimised or maximised window is restored first. If the restore fails, the result is 1
        // and the size is left as it was.
        if (qvoWindowRestore_platform(window) != 0) return 1;
        return qvoWindowSetClientSize_platform(window, width, height);
      },
      1);
}

int qvoWindowMove(qvoWindow window, int32_t x, int32_t y) {
  return onOSThread(
      [=] {
        if (qvoWindowRestore_platform(window) != 0) return 1;
        // Any nonzero platform result becomes 1.
        return qvoWindowSetPosition_platform(window, x, y) == 0 ? 0 : 1;
      },
      1);
}

int qvoWindowMinimise(qvoWindow window) {
  return onOSThread([=] { return qvoWindowMinimise_platform(window) == 0 ? 0 : 1; }, 1);
}

int qvoWindowDestroy(qvoWindow window) {
  return onOSThread([=] { return qvoWindowDestroy_platform(window); }, 1);
}

int qvoWindowGetPosition(qvoWindow window, int32_t* x, int32_t* y) {
  // Null outputs are refused before the call moves to the OS thread. The outer rectangle's width
  // and height are read but dropped.
  if (!x || !y) return 1;
  return onOSThread(
      [=] {
        int32_t width, height;
        return qvoWindowGetRect_platform(window, x, y, &width, &height) == 0 ? 0 : 1;
      },
      1);
}

int qvoWindowGetClientSize(qvoWindow window, int32_t* width, int32_t* height) {
  if (!width || !height) return 1;
  return onOSThread([=] { return qvoWindowGetClientSize_platform(window, width, height); }, 1);
}

int qvoWindowSetTitle(const char* text) {
  // The main window is looked up on the calling thread and captured by value.
  const qvoWindow main = qvoWindowGetMain();
  return onOSThread([=] { return qvoWindowSetTitle_platform(main, text); }, 1);
}

// A null window shows every direct child of the main window; any other window hides them all and
// then shows only that one. At most QVO_WINDOW_MAX_CHILDREN children are seen. The stored child is
// swapped afterwards on the calling thread, and the result is always 0.
int qvoWindowSetChild(qvoWindow window, qvoWindow* previous) {
  qvoWindowState& state = qvoWindowStateGet();
  const qvoWindow main = state.main.load();
  onOSThread(
      [=] {
        qvoWindow children[QVO_WINDOW_MAX_CHILDREN];
        const int count = qvoWindowChildren_platform(main, children, QVO_WINDOW_MAX_CHILDREN);
        for (int i = 0; i < count; ++i) qvoWindowShow_platform(children[i], window == nullptr);
        if (window) qvoWindowShow_platform(window, true);
        return 0;
      },
      0);
  const qvoWindow before = state.child.exchange(window);
  if (previous) *previous = before;
  return 0;
}

uintptr_t qvoWindowGetNativeHandle(qvoWindow window) {
  return onOSThread([=] { return qvoWindowNativeHandle_platform(window); }, uintptr_t(0));
}

intptr_t qvoWindowSendMessage(qvoWindow window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  return onOSThread(
      [=] {
        // The procedure runs synchronously on the OS thread; a window without a procedure answers
        // 0.
        const qvoWindowProc procedure = qvoWindowProcedure_platform(window);
        return procedure ? procedure(window, message, wParam, lParam) : intptr_t(0);
      },
      intptr_t(0));
}

bool qvoWindowPostMessage(qvoWindow window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  // Stays on the calling thread, because the platform's post works from any thread.
  return qvoWindowPostMessage_platform(window, message, wParam, lParam);
}

void qvoWindowShowCursor(bool show) {
  onOSThread(
      [=] {
        qvoWindowShowCursor_platform(show);
        return 0;
      },
      0);
}

bool qvoWindowCursorVisible() {
  // Without an OS thread, the cursor is reported as visible.
  return onOSThread([] { return qvoWindowCursorVisible_platform(); }, true);
}

// Answers 0 to every message.
intptr_t qvoWindowDefaultProc(qvoWindow, uint32_t, uintptr_t, intptr_t) { return 0; }
