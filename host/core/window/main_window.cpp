// The main window: where and how it opens, and its creation on the OS
// thread.
#include "host/core/window/main_window.h"

#include "host/core/config/config.h"
#include "host/core/util/qvo_string.h"
#include "host/core/window/fullscreen.h"
#include "host/core/window/window_hooks.h"
#include "host/core/window/window_platform.h"
#include "host/core/window/window_state.h"

namespace {

void* g_instance = nullptr;
char g_commandLine[1024];
qvoWindowState g_state;

// A popup with a caption, system menu, minimise and maximise boxes that
// clips its children.
constexpr uint32_t kDefaultStyle = 0x82CB0000u;
constexpr int32_t kDefaultClientWidth = 320;
constexpr int32_t kDefaultClientHeight = 480;
// A configured fullscreen mode that the display does not offer is replaced
// by the first of this many listed modes that has the desktop's size.
constexpr int kFallbackModesLooked = 32;

void chooseCaption(char* out, size_t size) {
  char value[QVO_CONFIG_VALUE_SIZE];
  if (qvoSettingGetString("WinTitle", value) == 0 || qvoSettingGetString("SysAppCaption", value) == 0) {
    qvoStrLCopy(out, value, size);
    return;
  }
  qvoWindowHooksGet().brand(QVO_DEFAULT_CAPTION, out, size);
}

qvoDisplayMode configuredFullscreenMode(qvoDesktopSize desktop) {
  qvoDisplayMode mode{qvoSettingGetIntDefault("WinFullScreenWidth", desktop.width),
                      qvoSettingGetIntDefault("WinFullScreenHeight", desktop.height),
                      qvoSettingGetIntDefault("WinBpp", 32), qvoSettingGetIntDefault("WinRefresh", 0), 0};
  if (qvoWindowIsDisplayModeValid(mode)) return mode;
  qvoDisplayMode listed[kFallbackModesLooked];
  int32_t count = kFallbackModesLooked;
  if (qvoWindowGetDisplayModes(listed, &count) != 0) return mode;
  for (int i = 0; i < count; ++i)
    if (listed[i].width == desktop.width && listed[i].height == desktop.height) return listed[i];
  return mode;
}

}  // namespace

qvoWindowState& qvoWindowStateGet() { return g_state; }

void qvoWindowSetStartup(void* instance, const char* quotedCommandLine) {
  g_instance = instance;
  qvoStrLCopy(g_commandLine, quotedCommandLine ? quotedCommandLine : "", sizeof g_commandLine);
}

void* qvoWindowInstance() { return g_instance; }
const char* qvoWindowCommandLine() { return g_commandLine; }

void qvoWindowMainLayout(qvoDesktopSize desktop, qvoMainWindowLayout* layout) {
  chooseCaption(layout->caption, sizeof layout->caption);
  layout->clientWidth = qvoSettingGetIntDefault("WinWidth", kDefaultClientWidth);
  layout->clientHeight = qvoSettingGetIntDefault("WinHeight", kDefaultClientHeight);
  // Halves truncated toward zero, as integer division does.
  layout->x = qvoSettingGetIntDefault("WinPosX", desktop.width / 2 - layout->clientWidth / 2);
  layout->y = qvoSettingGetIntDefault("WinPosY", desktop.height / 2 - layout->clientHeight / 2);
  layout->style = uint32_t(qvoSettingGetIntDefault("WinStyle", int32_t(kDefaultStyle)));
  if (qvoSettingGetIntDefault("WinResizable", 0) != 0) layout->style |= QVO_WS_THICKFRAME;
}

void qvoWindowLoadSettings() {
  g_state.allowAltEnter.store(qvoSettingGetIntDefault("WinAllowAltEnter", 0) != 0);
}

int qvoWindowCreateMain() {
  if (g_state.main.load()) return 1;
  if (qvoWindowRegisterClass(QVO_MAIN_WINDOW_CLASS, qvoMainWndProc) != 0) return 1;

  const qvoDesktopSize desktop = qvoDesktopGetSize();
  qvoMainWindowLayout layout;
  qvoWindowMainLayout(desktop, &layout);
  qvoWindowLoadSettings();
  qvoWindowSetStoredMode(configuredFullscreenMode(desktop));
  qvoWindowSetFullscreenOnly(qvoSettingGetIntDefault("WinFullscreenOnly", 0) != 0);
  // Takes effect at the first buffer swap once GL is ready.
  if (qvoSettingGetIntDefault("WinFullScreen", 0) != 0) {
    const qvoDisplayMode stored = qvoWindowGetStoredMode();
    qvoWindowSetFullscreen(&stored, 0);
  }

  int32_t extraWidth = 0, extraHeight = 0;
  qvoWindowFrameSize_platform(layout.style, &extraWidth, &extraHeight);
  const qvoWindow window =
      qvoWindowCreate(QVO_MAIN_WINDOW_CLASS, layout.caption, layout.style, layout.x, layout.y,
                      layout.clientWidth + extraWidth, layout.clientHeight + extraHeight, nullptr, nullptr,
                      g_instance, nullptr);
  if (!window) return 1;
  g_state.mainStyle.store(layout.style);
  g_state.main.store(window);
  return 0;
}

int qvoWindowCreateAndShowMain() {
  // The main window lives until the process ends: a later boot (the next
  // executable) finds it and only shows it again.
  if (!g_state.main.load() && qvoWindowCreateMain() != 0) return 1;
  qvoWindowShow(g_state.main.load(), true);
  return 0;
}

qvoWindow qvoWindowGetMain() { return g_state.main.load(); }
void* qvoEdkGetHinstance() { return g_instance; }
void* qvoEdkGetHwnd() { return g_state.main.load(); }
qvoWindow qvoWindowGetChild() { return g_state.child.load(); }

void qvoWindowStateReset() {
  g_state.main.store(nullptr);
  g_state.mainStyle.store(0);
  g_state.child.store(nullptr);
  g_state.fullscreen.store(nullptr);
  g_state.storedMode = {};
  g_state.pending.store(QVO_SWITCH_NONE);
  g_state.fullscreenOnly.store(false);
  g_state.notifyAfterSwitch.store(false);
  g_state.toggleRequested.store(false);
  g_state.firstSizeSeen.store(false);
  g_state.allowAltEnter.store(false);
}

void qvoWindowSystemStopped() { qvoWindowStateReset(); }
