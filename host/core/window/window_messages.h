// Window messages, keys and window styles with the numbers the platform's
// window system gives them: the window procedures of the host are written
// against these, whatever stands in for that window system.
#pragma once

#include <cstdint>

// A window of the window system; the host only passes it around.
struct qvoNativeWindow;
using qvoWindow = qvoNativeWindow*;

using qvoWindowProc = intptr_t (*)(qvoWindow window, uint32_t message, uintptr_t wParam, intptr_t lParam);

// ---- messages -------------------------------------------------------------------------
enum qvoWindowMessage : uint32_t {
  QVO_WM_CREATE = 0x0001,
  QVO_WM_MOVE = 0x0003,
  QVO_WM_SIZE = 0x0005,
  QVO_WM_SETFOCUS = 0x0007,
  QVO_WM_KILLFOCUS = 0x0008,
  QVO_WM_PAINT = 0x000F,
  QVO_WM_CLOSE = 0x0010,
  QVO_WM_ERASEBKGND = 0x0014,
  QVO_WM_ACTIVATEAPP = 0x001C,
  QVO_WM_GETMINMAXINFO = 0x0024,
  QVO_WM_KEYDOWN = 0x0100,
  QVO_WM_KEYUP = 0x0101,
  QVO_WM_CHAR = 0x0102,
  QVO_WM_SYSKEYDOWN = 0x0104,
  QVO_WM_SYSKEYUP = 0x0105,
  QVO_WM_COMMAND = 0x0111,
  QVO_WM_SYSCOMMAND = 0x0112,
  QVO_WM_TIMER = 0x0113,
  QVO_WM_MOUSEMOVE = 0x0200,
  QVO_WM_LBUTTONDOWN = 0x0201,
  QVO_WM_LBUTTONUP = 0x0202,
  QVO_WM_RBUTTONDOWN = 0x0204,
  QVO_WM_RBUTTONUP = 0x0205,
  QVO_WM_MBUTTONDOWN = 0x0207,
  QVO_WM_MBUTTONUP = 0x0208,
  QVO_WM_MOUSEWHEEL = 0x020A,
  QVO_WM_ENTERMENULOOP = 0x0211,
  QVO_WM_EXITMENULOOP = 0x0212,
  QVO_WM_EXITSIZEMOVE = 0x0232,
  QVO_WM_MOUSELEAVE = 0x02A3,
  // The host's own messages to the main window.
  QVO_WM_APP_SUSPEND_RESUME = 0x0445,
  QVO_WM_APP_MINIMISE = 0x0446,
  QVO_WM_SOCKET_NOTIFY = 0x0447,
  QVO_WM_MEDIA_EVENT = 0x8201,
};

// wParam of WM_SIZE.
constexpr uintptr_t QVO_SIZE_RESTORED = 0;
constexpr uintptr_t QVO_SIZE_MINIMIZED = 1;
constexpr uintptr_t QVO_SIZE_MAXIMIZED = 2;

// WM_SYSCOMMAND: the key-menu command (Alt with a key), wParam & 0xFFF0.
constexpr uintptr_t QVO_SC_KEYMENU = 0xF100;

// Key state flags of mouse messages (wParam).
constexpr uintptr_t QVO_MK_LBUTTON = 0x0001;
constexpr uintptr_t QVO_MK_RBUTTON = 0x0002;
constexpr uintptr_t QVO_MK_MBUTTON = 0x0010;

// Wheel notch of WM_MOUSEWHEEL (signed high word of wParam).
constexpr int32_t QVO_WHEEL_DELTA = 120;

// Bits of the flags (lParam) of key messages: repeat count in bits 0-15,
// scan code in bits 16-23.
constexpr uint32_t QVO_KF_EXTENDED = 1u << 24;
constexpr uint32_t QVO_KF_ALTDOWN = 1u << 29;
constexpr uint32_t QVO_KF_REPEAT = 1u << 30;  // the key was down before
constexpr uint32_t QVO_KF_UP = 1u << 31;      // transition: being released

// Command ids of dialog buttons (WM_COMMAND, low word of wParam).
constexpr uint32_t QVO_IDOK = 1;
constexpr uint32_t QVO_IDCANCEL = 2;

// ---- virtual keys -------------------------------------------------------------------------
enum qvoVirtualKey : uint32_t {
  QVO_VK_BACK = 0x08,
  QVO_VK_TAB = 0x09,
  QVO_VK_RETURN = 0x0D,
  QVO_VK_SHIFT = 0x10,
  QVO_VK_CONTROL = 0x11,
  QVO_VK_MENU = 0x12,  // Alt
  QVO_VK_PAUSE = 0x13,
  QVO_VK_CAPITAL = 0x14,
  QVO_VK_ESCAPE = 0x1B,
  QVO_VK_SPACE = 0x20,
  QVO_VK_PRIOR = 0x21,
  QVO_VK_NEXT = 0x22,
  QVO_VK_END = 0x23,
  QVO_VK_HOME = 0x24,
  QVO_VK_LEFT = 0x25,
  QVO_VK_UP = 0x26,
  QVO_VK_RIGHT = 0x27,
  QVO_VK_DOWN = 0x28,
  QVO_VK_SNAPSHOT = 0x2C,
  QVO_VK_INSERT = 0x2D,
  QVO_VK_DELETE = 0x2E,
  // '0'-'9' and 'A'-'Z' are their own virtual keys.
  QVO_VK_LWIN = 0x5B,
  QVO_VK_RWIN = 0x5C,
  QVO_VK_APPS = 0x5D,
  QVO_VK_NUMPAD0 = 0x60,
  QVO_VK_MULTIPLY = 0x6A,
  QVO_VK_ADD = 0x6B,
  QVO_VK_SUBTRACT = 0x6D,
  QVO_VK_DECIMAL = 0x6E,
  QVO_VK_DIVIDE = 0x6F,
  QVO_VK_F1 = 0x70,
  QVO_VK_F10 = 0x79,
  QVO_VK_F11 = 0x7A,
  QVO_VK_F12 = 0x7B,
  QVO_VK_NUMLOCK = 0x90,
  QVO_VK_SCROLL = 0x91,
  // The punctuation keys as a United Kingdom layout names them, the
  // keyboard device's convention: the character each prints.
  QVO_VK_OEM_1 = 0xBA,  // ;
  QVO_VK_OEM_PLUS = 0xBB,
  QVO_VK_OEM_COMMA = 0xBC,
  QVO_VK_OEM_MINUS = 0xBD,
  QVO_VK_OEM_PERIOD = 0xBE,
  QVO_VK_OEM_2 = 0xBF,  // /
  QVO_VK_OEM_3 = 0xC0,  // '
  QVO_VK_OEM_4 = 0xDB,  // [
  QVO_VK_OEM_5 = 0xDC,  // backslash
  QVO_VK_OEM_6 = 0xDD,  // ]
  QVO_VK_OEM_7 = 0xDE,  // #
  QVO_VK_OEM_8 = 0xDF,  // `
  QVO_VK_OEM_102 = 0xE2,
};

// ---- window styles --------------------------------------------------------------------------
constexpr uint32_t QVO_WS_POPUP = 0x80000000u;
constexpr uint32_t QVO_WS_CHILD = 0x40000000u;
constexpr uint32_t QVO_WS_VISIBLE = 0x10000000u;
constexpr uint32_t QVO_WS_CAPTION = 0x00C00000u;
constexpr uint32_t QVO_WS_THICKFRAME = 0x00040000u;  // the sizing frame

// Packs two 16-bit coordinates the way mouse and size messages carry them.
constexpr intptr_t qvoMakeLParam(int32_t low, int32_t high) {
  return intptr_t((uint32_t(low) & 0xFFFFu) | ((uint32_t(high) & 0xFFFFu) << 16));
}
constexpr int32_t qvoLowWord(intptr_t value) { return int32_t(uint32_t(value) & 0xFFFFu); }
constexpr int32_t qvoHighWord(intptr_t value) { return int32_t((uint32_t(value) >> 16) & 0xFFFFu); }
constexpr int32_t qvoSignedHighWord(uintptr_t value) { return int32_t(int16_t(uint16_t(uint32_t(value) >> 16))); }

// The keyboard and mouse messages a child window (surface, GL) hands on to
// the main window's procedure, so that input reaches the devices whichever
// window has it.
constexpr bool qvoWindowIsChildInput(uint32_t message) {
  switch (message) {
    case QVO_WM_KEYDOWN:
    case QVO_WM_KEYUP:
    case QVO_WM_CHAR:
    case QVO_WM_SYSKEYDOWN:
    case QVO_WM_SYSKEYUP:
    case QVO_WM_SYSCOMMAND:
    case QVO_WM_MOUSEMOVE:
    case QVO_WM_LBUTTONDOWN:
    case QVO_WM_LBUTTONUP:
    case QVO_WM_RBUTTONDOWN:
    case QVO_WM_RBUTTONUP:
    case QVO_WM_MBUTTONDOWN:
    case QVO_WM_MBUTTONUP:
    case QVO_WM_MOUSEWHEEL:
    case QVO_WM_MOUSELEAVE:
      return true;
    default:
      return false;
  }
}

// WM_GETMINMAXINFO's record (points of two 32-bit values).
struct qvoMinMaxInfo {
  int32_t reserved[2];
  int32_t maxSize[2];
  int32_t maxPosition[2];
  int32_t minTrackSize[2];
  int32_t maxTrackSize[2];
};
