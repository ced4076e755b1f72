// The error dialog as an SDL message box, shown on the OS thread without a
// parent window. Where there is no screen to show it on (no window system,
// SDL's dummy or offscreen driver, X11 without a display) nothing is shown
// and nothing waits. QVO_NO_DIALOGS=1 says the same of a screen nobody
// looks at: a virtual display of an unattended run.
#include <SDL2/SDL.h>

#include <cstdlib>
#include <cstring>

#include "host/core/debug/debug_platform.h"
#include "host/core/thread/os_thread/os_thread.h"
#include "host/core/util/qvo_string.h"
#include "host/stand_in/sdl_window/sdl_thread_check.h"
#include "host/stand_in/sdl_window/sdl_windows_internal.h"

namespace {

// Closing the box answers no button; the dialog stays until one is
// pressed (bounded, in case the box can never be answered).
constexpr int kMaxShows = 64;

bool screenAvailable() {
  if (!qvoSdlVideoUp()) return false;
  const char* driver = QVO_SDL(SDL_GetCurrentVideoDriver());
  if (!driver) return false;
  static constexpr const char* kHeadless[] = {"dummy", "offscreen", "evdev"};
  for (const char* headless : kHeadless)
    if (std::strcmp(driver, headless) == 0) return false;
  if (std::strcmp(driver, "x11") == 0) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) return false;
  }
  return true;
}

int32_t showBox(const qvoErrorDialogContent& content) {
  if (!screenAvailable()) return -1;
  static char text[2300];
  qvoStrFormat(text, sizeof text, "%s\n%s\n\n%s", content.heading, content.subheading, content.message);
  SDL_MessageBoxButtonData buttons[3]{};
  for (int32_t i = 0; i < content.buttonCount && i < 3; ++i) {
    buttons[i].buttonid = i;
    buttons[i].text = content.buttons[i].label;
    buttons[i].flags = i == content.defaultButton ? SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT : 0;
  }
  SDL_MessageBoxData data{};
  data.flags = SDL_MESSAGEBOX_ERROR | SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT;
  data.window = nullptr;
  data.title = content.title;
  data.message = text;
  data.numbuttons = content.buttonCount;
  data.buttons = buttons;
  for (int shows = 0; shows < kMaxShows; ++shows) {
    int pressed = -1;
    if (QVO_SDL(SDL_ShowMessageBox(&data, &pressed)) != 0) return -1;
    if (pressed >= 0 && pressed < content.buttonCount) return pressed;
  }
  return -1;
}

}  // namespace

// Told without the OS thread: the error being shown may be the OS thread's
// own failure, so this never posts to it.
bool qvoErrorDialogRuledOut_platform() {
  const char* unattended = std::getenv("QVO_NO_DIALOGS");
  if (unattended && std::strcmp(unattended, "1") == 0) return true;
  const char* driver = std::getenv("SDL_VIDEODRIVER");
  if (driver && (std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "offscreen") == 0 ||
                 std::strcmp(driver, "evdev") == 0))
    return true;
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return (!x11 || !*x11) && (!wayland || !*wayland);
}

int32_t qvoErrorDialogRun_platform(const qvoErrorDialogContent& content) {
  if (qvoErrorDialogRuledOut_platform() || !qvoOSThreadRunning()) return -1;
  return qvoOSThreadInvoke([&] { return showBox(content); }, -1);
}
