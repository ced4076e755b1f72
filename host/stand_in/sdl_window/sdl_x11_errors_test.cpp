// GoogleTest first: Xlib's macros (None, Bool, ...) would clash with it.
#include <gtest/gtest.h>

#include "host/stand_in/sdl_window/sdl_x11_errors.h"

#include <X11/Xproto.h>

namespace {

int g_passedOn = 0;
int countPassedOn(Display*, XErrorEvent*) {
  ++g_passedOn;
  return 0;
}

TEST(SdlXErrors, OnlyALateWakeUpIsDroppedAndEveryOtherErrorIsPassedOn) {
  struct Case {
    unsigned char code, request;
    int passedOn;
  } cases[] = {
      {BadWindow, X_SendEvent, 0},     // a wake-up sent to a window just destroyed
      {BadWindow, X_MapWindow, 1},     // any other request on a bad window
      {BadDrawable, X_SendEvent, 1},   // any other error of a send
      {BadAlloc, X_CreateWindow, 1},
  };
  XSetErrorHandler(countPassedOn);
  qvoSdlXErrorsInstall();
  for (const Case& c : cases) {
    g_passedOn = 0;
    XErrorEvent error{};
    error.error_code = c.code;
    error.request_code = c.request;
    qvoSdlXErrorFilter(nullptr, &error);
    EXPECT_EQ(g_passedOn, c.passedOn) << int(c.code) << " " << int(c.request);
  }
  qvoSdlXErrorsRemove();
  EXPECT_EQ(XSetErrorHandler(nullptr), countPassedOn) << "the previous handler is back";
}

}  // namespace
