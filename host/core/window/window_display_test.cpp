// The window part on a real X display (run under xvfb-run): what the test
// sees through an X connection of its own is what a user would see.
#include <gtest/gtest.h>
#include <SDL2/SDL.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "host/core/api/device/device_api.h"
#include "host/core/config/config.h"
#include "host/core/thread/os_thread/os_thread_platform.h"
#include "host/core/thread/os_thread/test/os_thread_test_fixture.h"
#include "host/core/window/fullscreen.h"
#include "host/core/window/main_window.h"
#include "host/core/window/read_string_dialog.h"
#include "host/core/window/test/window_access.h"
#include "host/core/window/window_platform.h"
#include "host/stand_in/sdl_window/sdl_thread_check_internal.h"
#include "host/stand_in/sdl_window/sdl_windows_internal.h"

namespace {

using namespace os_thread_test;

// Runs the host's windows on its OS thread and keeps a second X connection, x_, through which the
// tests look at those windows as any other X client would.
class OnDisplay : public OSThreadTest {
 protected:
  // The driver name handed to the fixture base: x11, so the host's windows are real X windows that
  // x_ can query.
  const char* videoDriver() const override { return "x11"; }

  void SetUp() override {
    // XOpenDisplay(nullptr) takes the display from DISPLAY, so without it the connection below
    // could not be opened.
    ASSERT_NE(getenv("DISPLAY"), nullptr) << "run under xvfb-run";
    OSThreadTest::SetUp();
    // Requests on this connection and on the host's reach the server separately, which is why the
    // checks poll with eventually rather than reading once.
    x_ = XOpenDisplay(nullptr);
    ASSERT_NE(x_, nullptr);
    // A snapshot of the process-wide counter, so that TearDown counts only the violations made
    // during this test.
    violationsBefore_ = qvoSdlThreadViolations.load();
  }
  void TearDown() override {
    // Checked before the base TearDown runs, so only calls made while the test body ran are
    // compared.
    EXPECT_EQ(qvoSdlThreadViolations.load(), violationsBefore_) << "a window-system call ran off the OS thread";
    if (x_) XCloseDisplay(x_);
    OSThreadTest::TearDown();
  }

  // The title is stored in the config before creation. When creation fails, the returned window
  // may be null, and the tests assert on it.
  qvoWindow openMain() {
    qvoConfigSetString("qvo", "WinTitle", "Display Test");
    const int created = qvoWindowCreateAndShowMain();
    const char* system = "";
    const char* last = "";
    // Both error texts are read on the OS thread because the window system's state belongs to it;
    // reading them here would raise the violation counter.
    qvoOSThreadInvoke([&] {
      system = qvoOSThreadWindowSystemError();
      last = qvoWindowLastError_platform();
    });
    EXPECT_EQ(created, 0) << system << " / " << last;
    return qvoWindowGetMain();
  }

  // With the x11 driver the native handle is the X window id, so it can be used directly with x_.
  Window xWindowOf(qvoWindow window) { return Window(qvoWindowGetNativeHandle(window)); }

  std::string nameOf(Window window) {
    char* name = nullptr;
    std::string result;
    // XFetchName reads the window's name property; a window without a name gives an empty string.
    if (XFetchName(x_, window, &name) && name) result = name;
    if (name) XFree(name);
    return result;
  }

  XWindowAttributes attributesOf(Window window) {
    XWindowAttributes attributes{};
    // XSync waits until the server has handled this connection's earlier requests, so the
    // attributes that follow are current.
    XSync(x_, False);
    XGetWindowAttributes(x_, window, &attributes);
    return attributes;
  }

  std::vector<Window> childrenOf(Window window) {
    Window root, parent, *children = nullptr;
    unsigned count = 0;
    std::vector<Window> result;
    // XQueryTree lists direct children only. When it fails, children stays null and the result is
    // empty.
    if (XQueryTree(x_, window, &root, &parent, &children, &count)) result.assign(children, children + count);
    if (children) XFree(children);
    return result;
  }

  ::Display* x_ = nullptr;
  uint32_t violationsBefore_ = 0;
};

// The host's desktop size must equal the default screen's size as seen through x_.
TEST_F(OnDisplay, TheDesktopSizeComesFromTheDisplay) {
  const qvoDesktopSize desktop = qvoDesktopGetSize();
  EXPECT_EQ(desktop.width, DisplayWidth(x_, DefaultScreen(x_)));
  EXPECT_EQ(desktop.height, DisplayHeight(x_, DefaultScreen(x_)));
}

TEST_F(OnDisplay, TheMainWindowExistsWithItsTitleAndClientSize) {
  const qvoWindow main = openMain();
  ASSERT_NE(main, nullptr);
  const Window window = xWindowOf(main);
  ASSERT_NE(window, 0u);
  EXPECT_TRUE(eventually([&] { return nameOf(window) == "Display Test"; })) << nameOf(window);
  // The size is read only once the window is viewable; the title and the mapping may arrive later
  // than the creation call.
  ASSERT_TRUE(eventually([&] { return attributesOf(window).map_state == IsViewable; }));
  const XWindowAttributes attributes = attributesOf(window);
  EXPECT_EQ(attributes.width, 320);
  EXPECT_EQ(attributes.height, 480);
}

// Builds the expected list the way the host should: modes at the desktop's rate, each width and
// height once, in SDL's order, at 32 bits. With a 60 Hz desktop and SDL listing 1920x1080@60,
// 1920x1080@60 in another format and 1280x720@30, the list holds only 1920x1080.
TEST_F(OnDisplay, TheDisplayModesAreSDLsAtTheDesktopRate) {
  std::vector<qvoDisplayMode> expected;
  int desktopRate = -1;
  // SDL is queried on the OS thread; a query from the test thread would count as a violation.
  qvoOSThreadInvoke([&] {
    SDL_DisplayMode desktop, mode;
    SDL_GetDesktopDisplayMode(0, &desktop);
    desktopRate = desktop.refresh_rate;
    for (int i = 0; i < SDL_GetNumDisplayModes(0); ++i) {
      SDL_GetDisplayMode(0, i, &mode);
      const bool seen = std::any_of(expected.begin(), expected.end(), [&](const qvoDisplayMode& m) {
        return m.width == mode.w && m.height == mode.h;
      });
      if (mode.refresh_rate == desktop.refresh_rate && !seen)
        expected.push_back({mode.w, mode.h, 32, mode.refresh_rate, 0});
    }
  });
  ASSERT_FALSE(expected.empty());

  int32_t count = 0;
  // A null list asks for the count only; the second call then fills a list of exactly that size.
  ASSERT_EQ(qvoWindowGetDisplayModes(nullptr, &count), 0);
  ASSERT_EQ(count, int32_t(expected.size()));
  std::vector<qvoDisplayMode> listed(static_cast<size_t>(count));
  ASSERT_EQ(qvoWindowGetDisplayModes(listed.data(), &count), 0);
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(listed[i].width, expected[i].width) << i;
    EXPECT_EQ(listed[i].height, expected[i].height) << i;
    EXPECT_EQ(listed[i].bitsPerPixel, 32) << i;
    EXPECT_EQ(listed[i].refreshRate, desktopRate) << i;
  }
  const qvoDesktopSize desktop = qvoDesktopGetSize();
  // A rate of 0 still matches the desktop's own size, because validity looks only at width and
  // height.
  EXPECT_TRUE(qvoWindowIsDisplayModeValid({desktop.width, desktop.height, 32, 0, 0}));
}

// The close button as a window manager presses it: a delete request from
// another client, which reaches the OS thread only through its wait on the
// X connection.
TEST_F(OnDisplay, ClosingTheWindowRequestsAQuitAndTheWindowStays) {
  const qvoWindow main = openMain();
  const Window window = xWindowOf(main);
  XEvent close{};
  close.xclient.type = ClientMessage;
  close.xclient.window = window;
  close.xclient.message_type = XInternAtom(x_, "WM_PROTOCOLS", False);
  close.xclient.format = 32;
  // WM_PROTOCOLS with the WM_DELETE_WINDOW atom in l[0] is the message a window manager sends for
  // the close button; l[1] carries the timestamp.
  close.xclient.data.l[0] = long(XInternAtom(x_, "WM_DELETE_WINDOW", False));
  close.xclient.data.l[1] = CurrentTime;
  // With an empty event mask, X delivers the event to the client that created the window, here the
  // host.
  ASSERT_NE(XSendEvent(x_, window, False, NoEventMask, &close), 0);
  // Without the flush the event would stay in this connection's output buffer.
  XFlush(x_);
  EXPECT_TRUE(eventually([] { return qvoDeviceCheckQuitRequest(); }));
  // The name can still be read, so the window was not destroyed by the request.
  EXPECT_EQ(nameOf(window), "Display Test");
}

// A procedure that handles nothing and answers 0 to every message.
intptr_t childProc(qvoWindow, uint32_t, uintptr_t, intptr_t) { return 0; }

TEST_F(OnDisplay, ChildrenAreXChildWindowsThatFillTheClientArea) {
  const qvoWindow main = openMain();
  ASSERT_EQ(qvoWindowRegisterClass("DisplayChild", childProc), 0);
  qvoWindow children[2];
  for (qvoWindow& child : children) {
    child = qvoWindowCreate("DisplayChild", "", QVO_WS_CHILD | QVO_WS_VISIBLE, 0, 0, 320, 480, main, nullptr,
                            nullptr, nullptr);
    ASSERT_NE(child, nullptr);
  }
  // The host's connection and ours reach the server separately.
  for (qvoWindow child : children) {
    EXPECT_TRUE(eventually([&] {
      const std::vector<Window> xChildren = childrenOf(xWindowOf(main));
      return std::find(xChildren.begin(), xChildren.end(), xWindowOf(child)) != xChildren.end();
    }));
  }

  // Hides every child of the main window and then shows children[1], so children[0] ends unmapped
  // and children[1] viewable.
  qvoWindowSetChild(children[1], nullptr);
  EXPECT_TRUE(eventually([&] { return attributesOf(xWindowOf(children[0])).map_state == IsUnmapped; }));
  EXPECT_TRUE(eventually([&] { return attributesOf(xWindowOf(children[1])).map_state == IsViewable; }));

  // The window system reports the new size; the procedure sizes the children.
  ASSERT_EQ(qvoWindowResizeClient(main, 400, 300), 0);
  for (qvoWindow child : children) {
    EXPECT_TRUE(eventually([&] {
      const XWindowAttributes a = attributesOf(xWindowOf(child));
      return a.width == 400 && a.height == 300;
    })) << "child " << (child == children[0] ? 0 : 1);
  }
}

// A child is drawn into through other connections (EGL's own): when its
// creation returns, the server has handled every request of the host's
// connection, and another connection finds the window at once.
TEST_F(OnDisplay, AChildExistsForOtherConnectionsOnceItIsMade) {
  const qvoWindow main = openMain();
  ASSERT_EQ(qvoWindowRegisterClass("DisplayChild", childProc), 0);
  // Checked for a visible child and for a hidden one.
  for (uint32_t style : {QVO_WS_CHILD | QVO_WS_VISIBLE, QVO_WS_CHILD}) {
    const qvoWindow child =
        qvoWindowCreate("DisplayChild", "", style, 0, 0, 320, 240, main, nullptr, nullptr, nullptr);
    ASSERT_NE(child, nullptr);
    unsigned long unhandled = 1;
    qvoOSThreadInvoke([&] {
      ::Display* host = qvoSdlXDisplay();
      // XNextRequest minus 1 is the last request sent. If it is 100 and the server is known to
      // have processed 100, then nothing is left unhandled.
      unhandled = XNextRequest(host) - 1 - XLastKnownRequestProcessed(host);
    });
    EXPECT_EQ(unhandled, 0u) << "style " << style;
    Window root = 0;
    int x = 0, y = 0;
    unsigned width = 0, height = 0, border = 0, depth = 0;
    // A nonzero result means this separate connection already finds the child window.
    EXPECT_NE(XGetGeometry(x_, xWindowOf(child), &root, &x, &y, &width, &height, &border, &depth), 0);
    EXPECT_EQ(width, 320u);
  }
}

TEST_F(OnDisplay, TheTextDialogShowsThePromptAsItsTitle) {
  openMain();
  char result[16];
  int32_t end = -5;
  // The dialog call blocks until the dialog ends, so it runs on its own thread while this thread
  // drives the dialog.
  std::thread caller([&] { end = qvoWindowReadStringDialog("Your mail?", 6, result, sizeof result, "a@b"); });
  qvoWindow dialog = nullptr;
  // The dialog window appears only after the caller thread has started, so the test polls for it.
  ASSERT_TRUE(eventually([&] { return (dialog = qvoWindowTestAccess::ReadStringDialogWindow()) != nullptr; }));
  EXPECT_TRUE(eventually([&] { return nameOf(xWindowOf(dialog)) == "Your mail?"; }));
  qvoWindowPostMessage(dialog, QVO_WM_PAINT, 0, 0);
  // A character 13 (Return) accepts the dialog with its starting text, "a@b". Posting is allowed
  // from any thread.
  qvoWindowPostMessage(dialog, QVO_WM_CHAR, 13, 1);
  // Waiting for the dialog call to return before its result and text are read.
  caller.join();
  EXPECT_EQ(end, QVO_READ_STRING_OK);
  EXPECT_STREQ(result, "a@b");
}

}  // namespace
