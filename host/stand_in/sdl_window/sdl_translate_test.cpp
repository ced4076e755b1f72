/*
 * Checks qvoSdlTranslateEvent and qvoSdlKeyOf against SDL events built by hand. Each table case
 * goes through translate, which uses a fixed context: SDL window id 7 resolves to the kMain handle
 * and any other id to null, the client size is 640 by 480, and quit closes kMain. translate checks
 * that each message names kMain and reduces it to its message, wParam and lParam, so whole message
 * lists can be compared. Separate tests cover a null quit target, the output capacity, keys that
 * depend on the layout, and the order of the key table.
 */
#include "host/stand_in/sdl_window/sdl_translate.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

// Window handles the translator passes on without looking inside.
qvoWindow const kMain = reinterpret_cast<qvoWindow>(uintptr_t{0x1000});
// Every builder uses this id by default; windowEvent takes another id to test a window that is not
// ours.
constexpr uint32_t kMainId = 7;

qvoWindow windowOf(uint32_t id) { return id == kMainId ? kMain : nullptr; }
// A fixed size, so the restored and maximised cases can expect 640 by 480, since those SDL events
// carry no size.
bool clientSize(qvoWindow, int32_t* width, int32_t* height) {
  *width = 640;
  *height = 480;
  return true;
}
const qvoSdlTranslateContext kContext{windowOf, clientSize, kMain};

struct Message {
  uint32_t message;
  uintptr_t wParam;
  intptr_t lParam;
  // Defaulted equality lets EXPECT_EQ compare whole vectors of messages.
  bool operator==(const Message&) const = default;
};
// Lets gtest print a message in a failure report, in hex, and then sets the stream back to
// decimal.
std::ostream& operator<<(std::ostream& out, const Message& m) {
  return out << std::hex << "{0x" << m.message << ", 0x" << m.wParam << ", 0x" << m.lParam << "}" << std::dec;
}

std::vector<Message> translate(const SDL_Event& event) {
  // Sized to the most messages one event can give, so no case loses messages to the capacity.
  qvoOSMessage out[QVO_SDL_MESSAGES_PER_EVENT];
  const int count = qvoSdlTranslateEvent(event, kContext, out, QVO_SDL_MESSAGES_PER_EVENT);
  std::vector<Message> messages;
  for (int i = 0; i < count; ++i) {
    // Any message aimed at another window fails here, since the context knows only kMain.
    EXPECT_EQ(out[i].window, kMain);
    messages.push_back({out[i].message, out[i].wParam, out[i].lParam});
  }
  return messages;
}

// ---- events built by hand -----------------------------------------------------------------------

SDL_Event windowEvent(uint8_t kind, int32_t data1 = 0, int32_t data2 = 0, uint32_t id = kMainId) {
  // Zero-initialising leaves every field a builder does not set at 0, such as a key's sym and a
  // wheel's pointer position.
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.windowID = id;
  e.window.event = kind;
  e.window.data1 = data1;
  e.window.data2 = data2;
  return e;
}

// keysym.sym stays 0, so every key built here goes by place; the layout test sets sym after
// building.
SDL_Event key(uint32_t type, SDL_Scancode scancode, uint16_t mod = KMOD_NONE, uint8_t repeat = 0) {
  SDL_Event e{};
  e.type = type;
  e.key.windowID = kMainId;
  e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
  e.key.repeat = repeat;
  e.key.keysym.scancode = scancode;
  e.key.keysym.mod = mod;
  return e;
}

SDL_Event text(const char* utf8) {
  SDL_Event e{};
  e.type = SDL_TEXTINPUT;
  e.text.windowID = kMainId;
  // SDL_strlcpy cuts the text to the field's size and always terminates it.
  SDL_strlcpy(e.text.text, utf8, sizeof e.text.text);
  return e;
}

SDL_Event motion(int32_t x, int32_t y, uint32_t state) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.windowID = kMainId;
  e.motion.x = x;
  e.motion.y = y;
  e.motion.state = state;
  return e;
}

// Only the button and the position are set; the held-button state stays 0.
SDL_Event button(uint32_t type, uint8_t which, int32_t x, int32_t y) {
  SDL_Event e{};
  e.type = type;
  e.button.windowID = kMainId;
  e.button.button = which;
  e.button.x = x;
  e.button.y = y;
  return e;
}

// mouseX and mouseY stay 0, which is why each wheel case expects an lParam of 0.
SDL_Event wheel(int32_t y, uint32_t direction = SDL_MOUSEWHEEL_NORMAL) {
  SDL_Event e{};
  e.type = SDL_MOUSEWHEEL;
  e.wheel.windowID = kMainId;
  e.wheel.y = y;
  e.wheel.direction = direction;
  return e;
}

// A quit names no window, so its target comes from the context.
SDL_Event quit() {
  SDL_Event e{};
  e.type = SDL_QUIT;
  return e;
}

// Flags of a key message: repeat count 1 and the scan code.
constexpr intptr_t flags(uint32_t scanCode, uint32_t extra = 0) { return intptr_t(1u | (scanCode << 16) | extra); }
// Every key up carries both the repeat flag and the up flag, as translateKey sets them.
constexpr uint32_t kUp = QVO_KF_REPEAT | QVO_KF_UP;

struct Case {
  const char* name;
  SDL_Event event;
  std::vector<Message> expected;
};

TEST(SdlTranslate, EventsBecomeTheMessagesOfThePlatformsWindowSystem) {
  // Each case lists its messages in order, and an empty list means the event must give none. The
  // motion case's 0x0004FFFD spells out the lParam packing: y in the high 16 bits and the low 16
  // bits of x, so -3 becomes 0xFFFD.
  const Case cases[] = {
      {"quit closes the main window", quit(), {{QVO_WM_CLOSE, 0, 0}}},
      {"close", windowEvent(SDL_WINDOWEVENT_CLOSE), {{QVO_WM_CLOSE, 0, 0}}},
      {"size changed", windowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, 800, 600),
       {{QVO_WM_SIZE, QVO_SIZE_RESTORED, qvoMakeLParam(800, 600)}}},
      {"resized is told by size changed", windowEvent(SDL_WINDOWEVENT_RESIZED, 800, 600), {}},
      {"restored", windowEvent(SDL_WINDOWEVENT_RESTORED),
       {{QVO_WM_SIZE, QVO_SIZE_RESTORED, qvoMakeLParam(640, 480)}}},
      {"maximised", windowEvent(SDL_WINDOWEVENT_MAXIMIZED),
       {{QVO_WM_SIZE, QVO_SIZE_MAXIMIZED, qvoMakeLParam(640, 480)}}},
      {"minimised", windowEvent(SDL_WINDOWEVENT_MINIMIZED), {{QVO_WM_SIZE, QVO_SIZE_MINIMIZED, 0}}},
      {"moved", windowEvent(SDL_WINDOWEVENT_MOVED, 10, 20), {{QVO_WM_MOVE, 0, qvoMakeLParam(10, 20)}}},
      {"focus gained", windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED),
       {{QVO_WM_ACTIVATEAPP, 1, 0}, {QVO_WM_SETFOCUS, 0, 0}}},
      {"focus lost", windowEvent(SDL_WINDOWEVENT_FOCUS_LOST),
       {{QVO_WM_ACTIVATEAPP, 0, 0}, {QVO_WM_KILLFOCUS, 0, 0}}},
      {"exposed", windowEvent(SDL_WINDOWEVENT_EXPOSED), {{QVO_WM_PAINT, 0, 0}}},
      {"pointer left", windowEvent(SDL_WINDOWEVENT_LEAVE), {{QVO_WM_MOUSELEAVE, 0, 0}}},
      {"a window that is not ours", windowEvent(SDL_WINDOWEVENT_CLOSE, 0, 0, 99), {}},

      {"key down", key(SDL_KEYDOWN, SDL_SCANCODE_A), {{QVO_WM_KEYDOWN, 'A', flags(0x1E)}}},
      {"key up", key(SDL_KEYUP, SDL_SCANCODE_A), {{QVO_WM_KEYUP, 'A', flags(0x1E, kUp)}}},
      {"key repeat", key(SDL_KEYDOWN, SDL_SCANCODE_7, KMOD_NONE, 1),
       {{QVO_WM_KEYDOWN, '7', flags(0x08, QVO_KF_REPEAT)}}},
      {"arrow is extended", key(SDL_KEYDOWN, SDL_SCANCODE_LEFT),
       {{QVO_WM_KEYDOWN, QVO_VK_LEFT, flags(0x4B, QVO_KF_EXTENDED)}}},
      {"right control is extended", key(SDL_KEYDOWN, SDL_SCANCODE_RCTRL),
       {{QVO_WM_KEYDOWN, QVO_VK_CONTROL, flags(0x1D, QVO_KF_EXTENDED)}}},
      {"right shift by its scan code", key(SDL_KEYDOWN, SDL_SCANCODE_RSHIFT),
       {{QVO_WM_KEYDOWN, QVO_VK_SHIFT, flags(0x36)}}},
      {"backspace gives its character", key(SDL_KEYDOWN, SDL_SCANCODE_BACKSPACE),
       {{QVO_WM_KEYDOWN, QVO_VK_BACK, flags(0x0E)}, {QVO_WM_CHAR, 8, 1}}},
      {"tab gives its character", key(SDL_KEYDOWN, SDL_SCANCODE_TAB),
       {{QVO_WM_KEYDOWN, QVO_VK_TAB, flags(0x0F)}, {QVO_WM_CHAR, 9, 1}}},
      {"enter gives its character", key(SDL_KEYDOWN, SDL_SCANCODE_RETURN),
       {{QVO_WM_KEYDOWN, QVO_VK_RETURN, flags(0x1C)}, {QVO_WM_CHAR, 13, 1}}},
      {"escape gives its character", key(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE),
       {{QVO_WM_KEYDOWN, QVO_VK_ESCAPE, flags(0x01)}, {QVO_WM_CHAR, 27, 1}}},
      {"keypad enter", key(SDL_KEYDOWN, SDL_SCANCODE_KP_ENTER),
       {{QVO_WM_KEYDOWN, QVO_VK_RETURN, flags(0x1C, QVO_KF_EXTENDED)}, {QVO_WM_CHAR, 13, 1}}},
      {"a repeated backspace repeats its character", key(SDL_KEYDOWN, SDL_SCANCODE_BACKSPACE, KMOD_NONE, 1),
       {{QVO_WM_KEYDOWN, QVO_VK_BACK, flags(0x0E, QVO_KF_REPEAT)}, {QVO_WM_CHAR, 8, 1}}},
      {"control with backspace gives no character", key(SDL_KEYDOWN, SDL_SCANCODE_BACKSPACE, KMOD_LCTRL),
       {{QVO_WM_KEYDOWN, QVO_VK_BACK, flags(0x0E)}}},
      {"releasing enter gives no character", key(SDL_KEYUP, SDL_SCANCODE_RETURN),
       {{QVO_WM_KEYUP, QVO_VK_RETURN, flags(0x1C, kUp)}}},
      {"alt+enter is the key-menu command", key(SDL_KEYDOWN, SDL_SCANCODE_RETURN, KMOD_LALT),
       {{QVO_WM_SYSKEYDOWN, QVO_VK_RETURN, flags(0x1C, QVO_KF_ALTDOWN)}, {QVO_WM_SYSCOMMAND, QVO_SC_KEYMENU, 13}}},
      {"alt itself", key(SDL_KEYDOWN, SDL_SCANCODE_LALT),
       {{QVO_WM_SYSKEYDOWN, QVO_VK_MENU, flags(0x38, QVO_KF_ALTDOWN)}}},
      {"alt released", key(SDL_KEYUP, SDL_SCANCODE_RALT),
       {{QVO_WM_SYSKEYUP, QVO_VK_MENU, flags(0x38, QVO_KF_EXTENDED | kUp)}}},
      {"alt with a letter", key(SDL_KEYDOWN, SDL_SCANCODE_X, KMOD_RALT),
       {{QVO_WM_SYSKEYDOWN, 'X', flags(0x2D, QVO_KF_ALTDOWN)}}},
      {"F10 is a system key", key(SDL_KEYDOWN, SDL_SCANCODE_F10), {{QVO_WM_SYSKEYDOWN, QVO_VK_F10, flags(0x44)}}},
      {"a key without a virtual key", key(SDL_KEYDOWN, SDL_SCANCODE_AUDIOPLAY), {}},

      {"text, one message per UTF-16 unit", text("a\xC3\xA9\xF0\x9F\x98\x80"),
       {{QVO_WM_CHAR, 'a', 1}, {QVO_WM_CHAR, 0xE9, 1}, {QVO_WM_CHAR, 0xD83D, 1}, {QVO_WM_CHAR, 0xDE00, 1}}},

      {"motion", motion(5, 6, SDL_BUTTON_LMASK | SDL_BUTTON_MMASK),
       {{QVO_WM_MOUSEMOVE, QVO_MK_LBUTTON | QVO_MK_MBUTTON, qvoMakeLParam(5, 6)}}},
      {"motion left of the window", motion(-3, 4, 0), {{QVO_WM_MOUSEMOVE, 0, intptr_t(0x0004FFFD)}}},
      {"left down", button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 1, 2),
       {{QVO_WM_LBUTTONDOWN, QVO_MK_LBUTTON, qvoMakeLParam(1, 2)}}},
      {"left up", button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 1, 2), {{QVO_WM_LBUTTONUP, 0, qvoMakeLParam(1, 2)}}},
      {"right down", button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 3, 4),
       {{QVO_WM_RBUTTONDOWN, QVO_MK_RBUTTON, qvoMakeLParam(3, 4)}}},
      {"right up", button(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 3, 4), {{QVO_WM_RBUTTONUP, 0, qvoMakeLParam(3, 4)}}},
      {"middle down", button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE, 5, 6),
       {{QVO_WM_MBUTTONDOWN, QVO_MK_MBUTTON, qvoMakeLParam(5, 6)}}},
      {"middle up", button(SDL_MOUSEBUTTONUP, SDL_BUTTON_MIDDLE, 5, 6), {{QVO_WM_MBUTTONUP, 0, qvoMakeLParam(5, 6)}}},
      {"side buttons have no message here", button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_X1, 5, 6), {}},
      {"wheel away", wheel(1), {{QVO_WM_MOUSEWHEEL, uintptr_t(120) << 16, 0}}},
      {"wheel toward", wheel(-2), {{QVO_WM_MOUSEWHEEL, uintptr_t(0x10000 - 240) << 16, 0}}},
      {"flipped wheel", wheel(1, SDL_MOUSEWHEEL_FLIPPED), {{QVO_WM_MOUSEWHEEL, uintptr_t(0x10000 - 120) << 16, 0}}},
      {"sideways wheel", wheel(0), {}},
  };
  // The case's name is added to any failure, so a broken row can be found in the table.
  for (const Case& c : cases) EXPECT_EQ(translate(c.event), c.expected) << c.name;
}

TEST(SdlTranslate, AQuitWithoutAMainWindowIsDropped) {
  // With a null quitTarget the quit must give no message at all.
  const qvoSdlTranslateContext context{windowOf, clientSize, nullptr};
  qvoOSMessage out[4];
  EXPECT_EQ(qvoSdlTranslateEvent(quit(), context, out, 4), 0);
}

TEST(SdlTranslate, OutputNeverGoesPastItsCapacity) {
  // Two slots but a capacity of 1. The marker in out[1] must survive, which shows the six
  // characters stop after the first.
  qvoOSMessage out[2];
  out[1].message = 0xDEAD;
  EXPECT_EQ(qvoSdlTranslateEvent(text("abcdef"), kContext, out, 1), 1);
  EXPECT_EQ(out[0].message, QVO_WM_CHAR);
  EXPECT_EQ(out[1].message, 0xDEADu);
}

// A key reads as the character its layout prints on it; the keyboard
// device names punctuation by a United Kingdom layout's virtual keys.
TEST(SdlKeys, AKeyIsTheCharacterItsLayoutPrints) {
  // One key place, the character the layout prints there, and the virtual key expected.
  struct Case {
    const char* name;
    SDL_Scancode place;
    SDL_Keycode printed;  // 0: the layout prints nothing SDL names
    uint32_t virtualKey;
  } cases[] = {
      {"US apostrophe", SDL_SCANCODE_APOSTROPHE, SDLK_QUOTE, QVO_VK_OEM_3},
      {"US grave", SDL_SCANCODE_GRAVE, SDLK_BACKQUOTE, QVO_VK_OEM_8},
      {"US backslash", SDL_SCANCODE_BACKSLASH, SDLK_BACKSLASH, QVO_VK_OEM_5},
      {"UK hash beside Enter", SDL_SCANCODE_NONUSHASH, SDLK_HASH, QVO_VK_OEM_7},
      {"UK hash on the US backslash place", SDL_SCANCODE_BACKSLASH, SDLK_HASH, QVO_VK_OEM_7},
      {"UK backslash left of Z", SDL_SCANCODE_NONUSBACKSLASH, SDLK_BACKSLASH, QVO_VK_OEM_5},
      {"AZERTY q on the A place", SDL_SCANCODE_A, SDLK_q, 'Q'},
      {"AZERTY ampersand stays digit 1", SDL_SCANCODE_1, SDLK_AMPERSAND, '1'},
      {"German a-umlaut goes by place", SDL_SCANCODE_APOSTROPHE, 0xE4, QVO_VK_OEM_3},
      {"nothing printed goes by place", SDL_SCANCODE_SEMICOLON, 0, QVO_VK_OEM_1},
      {"a keypad key never follows a character", SDL_SCANCODE_KP_1, SDLK_KP_1, QVO_VK_NUMPAD0 + 1},
  };
  // Each case builds a press at the place, sets the printed character, and reads only the first
  // message.
  for (const Case& c : cases) {
    SDL_Event e = key(SDL_KEYDOWN, c.place);
    // Overwrites the 0 sym the builder leaves, so the key reads as the character its layout
    // prints.
    e.key.keysym.sym = c.printed;
    // Room for a character message after the key message.
    qvoOSMessage out[4];
    // ASSERT ends the test at the first case that gives no message, before out[0] is read.
    ASSERT_GE(qvoSdlTranslateEvent(e, kContext, out, 4), 1) << c.name;
    EXPECT_EQ(out[0].message, QVO_WM_KEYDOWN) << c.name;
    EXPECT_EQ(out[0].wParam, c.virtualKey) << c.name;
  }
}

// Relies on SDL's scancodes for letters, digits, function keys and keypad digits being
// consecutive.
TEST(SdlKeys, LettersDigitsAndFunctionKeysMapInOrder) {
  for (int i = 0; i < 26; ++i)
    EXPECT_EQ(qvoSdlKeyOf(SDL_Scancode(SDL_SCANCODE_A + i)).virtualKey, 'A' + i) << i;
  // SDL orders 1 through 9 and then 0, as on the keyboard, so 0 is checked on its own.
  for (int i = 0; i < 9; ++i) EXPECT_EQ(qvoSdlKeyOf(SDL_Scancode(SDL_SCANCODE_1 + i)).virtualKey, '1' + i) << i;
  EXPECT_EQ(qvoSdlKeyOf(SDL_SCANCODE_0).virtualKey, '0');
  for (int i = 0; i < 12; ++i)
    EXPECT_EQ(qvoSdlKeyOf(SDL_Scancode(SDL_SCANCODE_F1 + i)).virtualKey, uint32_t(QVO_VK_F1 + i)) << i;
  // Keypad 1 to 9 must give QVO_VK_NUMPAD0 + 1 to + 9 in order.
  for (int i = 0; i < 9; ++i)
    EXPECT_EQ(qvoSdlKeyOf(SDL_Scancode(SDL_SCANCODE_KP_1 + i)).virtualKey, uint32_t(QVO_VK_NUMPAD0 + 1 + i)) << i;
}

}  // namespace
