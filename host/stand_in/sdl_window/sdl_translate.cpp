/*
 * Turns one SDL event into the window messages the host's window procedures expect, and writes
 * them into the caller's array through a bounded Output. qvoSdlTranslateEvent resolves the event's
 * SDL window id through the context and drops events for windows it does not know. It then passes
 * the event by type to the window, key, text, button or wheel translator; mouse motion is built in
 * place. Keys go through two tables: kKeys gives the virtual key, scan code and extended flag by
 * place, and then the letter range and kPrintedKeys can replace the virtual key with the one of
 * the printed character. Nothing is kept between calls, so each event is translated on its own.
 */
#include "host/stand_in/sdl_window/sdl_translate.h"

#include "host/core/util/qvo_string.h"

namespace {

// One row per physical key: the SDL scancode names its place on the keyboard, and qvoSdlKeyOf
// returns the row's key data when the scancode matches.
struct KeyRow {
  SDL_Scancode scancode;
  qvoSdlKey key;
};

constexpr bool E = true;   // extended key
constexpr bool N = false;

// Each key of a PC keyboard: its virtual key (the punctuation keys as the
// caps of a United Kingdom keyboard name them, for layouts that print
// something else there), and the set-1 scan code with the extended flag
// that key messages carry in their flags. Shift, Control
// and Alt give the generic virtual keys; the scan code and the extended
// flag tell left from right, as the keyboard device expects.
constexpr KeyRow kKeys[] = {
    {SDL_SCANCODE_A, {'A', 0x1E, N}},  {SDL_SCANCODE_B, {'B', 0x30, N}},  {SDL_SCANCODE_C, {'C', 0x2E, N}},
    {SDL_SCANCODE_D, {'D', 0x20, N}},  {SDL_SCANCODE_E, {'E', 0x12, N}},  {SDL_SCANCODE_F, {'F', 0x21, N}},
    {SDL_SCANCODE_G, {'G', 0x22, N}},  {SDL_SCANCODE_H, {'H', 0x23, N}},  {SDL_SCANCODE_I, {'I', 0x17, N}},
    {SDL_SCANCODE_J, {'J', 0x24, N}},  {SDL_SCANCODE_K, {'K', 0x25, N}},  {SDL_SCANCODE_L, {'L', 0x26, N}},
    {SDL_SCANCODE_M, {'M', 0x32, N}},  {SDL_SCANCODE_N, {'N', 0x31, N}},  {SDL_SCANCODE_O, {'O', 0x18, N}},
    {SDL_SCANCODE_P, {'P', 0x19, N}},  {SDL_SCANCODE_Q, {'Q', 0x10, N}},  {SDL_SCANCODE_R, {'R', 0x13, N}},
    {SDL_SCANCODE_S, {'S', 0x1F, N}},  {SDL_SCANCODE_T, {'T', 0x14, N}},  {SDL_SCANCODE_U, {'U', 0x16, N}},
    {SDL_SCANCODE_V, {'V', 0x2F, N}},  {SDL_SCANCODE_W, {'W', 0x11, N}},  {SDL_SCANCODE_X, {'X', 0x2D, N}},
    {SDL_SCANCODE_Y, {'Y', 0x15, N}},  {SDL_SCANCODE_Z, {'Z', 0x2C, N}},
    {SDL_SCANCODE_1, {'1', 0x02, N}},  {SDL_SCANCODE_2, {'2', 0x03, N}},  {SDL_SCANCODE_3, {'3', 0x04, N}},
    {SDL_SCANCODE_4, {'4', 0x05, N}},  {SDL_SCANCODE_5, {'5', 0x06, N}},  {SDL_SCANCODE_6, {'6', 0x07, N}},
    {SDL_SCANCODE_7, {'7', 0x08, N}},  {SDL_SCANCODE_8, {'8', 0x09, N}},  {SDL_SCANCODE_9, {'9', 0x0A, N}},
    {SDL_SCANCODE_0, {'0', 0x0B, N}},
    {SDL_SCANCODE_RETURN, {QVO_VK_RETURN, 0x1C, N}},
    {SDL_SCANCODE_ESCAPE, {QVO_VK_ESCAPE, 0x01, N}},
    {SDL_SCANCODE_BACKSPACE, {QVO_VK_BACK, 0x0E, N}},
    {SDL_SCANCODE_TAB, {QVO_VK_TAB, 0x0F, N}},
    {SDL_SCANCODE_SPACE, {QVO_VK_SPACE, 0x39, N}},
    {SDL_SCANCODE_MINUS, {QVO_VK_OEM_MINUS, 0x0C, N}},
    {SDL_SCANCODE_EQUALS, {QVO_VK_OEM_PLUS, 0x0D, N}},
    {SDL_SCANCODE_LEFTBRACKET, {QVO_VK_OEM_4, 0x1A, N}},
    {SDL_SCANCODE_RIGHTBRACKET, {QVO_VK_OEM_6, 0x1B, N}},
    {SDL_SCANCODE_BACKSLASH, {QVO_VK_OEM_5, 0x2B, N}},
    {SDL_SCANCODE_NONUSHASH, {QVO_VK_OEM_7, 0x2B, N}},
    {SDL_SCANCODE_SEMICOLON, {QVO_VK_OEM_1, 0x27, N}},
    {SDL_SCANCODE_APOSTROPHE, {QVO_VK_OEM_3, 0x28, N}},
    {SDL_SCANCODE_GRAVE, {QVO_VK_OEM_8, 0x29, N}},
    {SDL_SCANCODE_COMMA, {QVO_VK_OEM_COMMA, 0x33, N}},
    {SDL_SCANCODE_PERIOD, {QVO_VK_OEM_PERIOD, 0x34, N}},
    {SDL_SCANCODE_SLASH, {QVO_VK_OEM_2, 0x35, N}},
    {SDL_SCANCODE_CAPSLOCK, {QVO_VK_CAPITAL, 0x3A, N}},
    {SDL_SCANCODE_F1, {QVO_VK_F1 + 0, 0x3B, N}},  {SDL_SCANCODE_F2, {QVO_VK_F1 + 1, 0x3C, N}},
    {SDL_SCANCODE_F3, {QVO_VK_F1 + 2, 0x3D, N}},  {SDL_SCANCODE_F4, {QVO_VK_F1 + 3, 0x3E, N}},
    {SDL_SCANCODE_F5, {QVO_VK_F1 + 4, 0x3F, N}},  {SDL_SCANCODE_F6, {QVO_VK_F1 + 5, 0x40, N}},
    {SDL_SCANCODE_F7, {QVO_VK_F1 + 6, 0x41, N}},  {SDL_SCANCODE_F8, {QVO_VK_F1 + 7, 0x42, N}},
    {SDL_SCANCODE_F9, {QVO_VK_F1 + 8, 0x43, N}},  {SDL_SCANCODE_F10, {QVO_VK_F10, 0x44, N}},
    {SDL_SCANCODE_F11, {QVO_VK_F11, 0x57, N}},    {SDL_SCANCODE_F12, {QVO_VK_F12, 0x58, N}},
    {SDL_SCANCODE_PRINTSCREEN, {QVO_VK_SNAPSHOT, 0x37, E}},
    {SDL_SCANCODE_SCROLLLOCK, {QVO_VK_SCROLL, 0x46, N}},
    {SDL_SCANCODE_PAUSE, {QVO_VK_PAUSE, 0x45, N}},
    {SDL_SCANCODE_INSERT, {QVO_VK_INSERT, 0x52, E}},
    {SDL_SCANCODE_HOME, {QVO_VK_HOME, 0x47, E}},
    {SDL_SCANCODE_PAGEUP, {QVO_VK_PRIOR, 0x49, E}},
    {SDL_SCANCODE_DELETE, {QVO_VK_DELETE, 0x53, E}},
    {SDL_SCANCODE_END, {QVO_VK_END, 0x4F, E}},
    {SDL_SCANCODE_PAGEDOWN, {QVO_VK_NEXT, 0x51, E}},
    {SDL_SCANCODE_RIGHT, {QVO_VK_RIGHT, 0x4D, E}},
    {SDL_SCANCODE_LEFT, {QVO_VK_LEFT, 0x4B, E}},
    {SDL_SCANCODE_DOWN, {QVO_VK_DOWN, 0x50, E}},
    {SDL_SCANCODE_UP, {QVO_VK_UP, 0x48, E}},
    {SDL_SCANCODE_NUMLOCKCLEAR, {QVO_VK_NUMLOCK, 0x45, E}},
    {SDL_SCANCODE_KP_DIVIDE, {QVO_VK_DIVIDE, 0x35, E}},
    {SDL_SCANCODE_KP_MULTIPLY, {QVO_VK_MULTIPLY, 0x37, N}},
    {SDL_SCANCODE_KP_MINUS, {QVO_VK_SUBTRACT, 0x4A, N}},
    {SDL_SCANCODE_KP_PLUS, {QVO_VK_ADD, 0x4E, N}},
    {SDL_SCANCODE_KP_ENTER, {QVO_VK_RETURN, 0x1C, E}},
    {SDL_SCANCODE_KP_1, {QVO_VK_NUMPAD0 + 1, 0x4F, N}},  {SDL_SCANCODE_KP_2, {QVO_VK_NUMPAD0 + 2, 0x50, N}},
    {SDL_SCANCODE_KP_3, {QVO_VK_NUMPAD0 + 3, 0x51, N}},  {SDL_SCANCODE_KP_4, {QVO_VK_NUMPAD0 + 4, 0x4B, N}},
    {SDL_SCANCODE_KP_5, {QVO_VK_NUMPAD0 + 5, 0x4C, N}},  {SDL_SCANCODE_KP_6, {QVO_VK_NUMPAD0 + 6, 0x4D, N}},
    {SDL_SCANCODE_KP_7, {QVO_VK_NUMPAD0 + 7, 0x47, N}},  {SDL_SCANCODE_KP_8, {QVO_VK_NUMPAD0 + 8, 0x48, N}},
    {SDL_SCANCODE_KP_9, {QVO_VK_NUMPAD0 + 9, 0x49, N}},  {SDL_SCANCODE_KP_0, {QVO_VK_NUMPAD0, 0x52, N}},
    {SDL_SCANCODE_KP_PERIOD, {QVO_VK_DECIMAL, 0x53, N}},
    {SDL_SCANCODE_NONUSBACKSLASH, {QVO_VK_OEM_5, 0x56, N}},
    {SDL_SCANCODE_APPLICATION, {QVO_VK_APPS, 0x5D, E}},
    {SDL_SCANCODE_LCTRL, {QVO_VK_CONTROL, 0x1D, N}},
    {SDL_SCANCODE_LSHIFT, {QVO_VK_SHIFT, 0x2A, N}},
    {SDL_SCANCODE_LALT, {QVO_VK_MENU, 0x38, N}},
    {SDL_SCANCODE_LGUI, {QVO_VK_LWIN, 0x5B, E}},
    {SDL_SCANCODE_RCTRL, {QVO_VK_CONTROL, 0x1D, E}},
    {SDL_SCANCODE_RSHIFT, {QVO_VK_SHIFT, 0x36, N}},
    {SDL_SCANCODE_RALT, {QVO_VK_MENU, 0x38, E}},
    {SDL_SCANCODE_RGUI, {QVO_VK_RWIN, 0x5C, E}},
};

// The keyboard device names the punctuation keys by the virtual keys of a
// United Kingdom layout. A key's virtual key is the one of the character
// it prints under the user's X keyboard layout (SDL's key code), so that
// each key reads as its cap says: the place of a key differs between
// layouts (US apostrophe and grave sit where UK ones have other
// characters). Letters follow the layout too; digits and every other key
// go by place.
struct PrintedKey {
  // The SDL key code that the user's layout gives the key, compared as a plain value; the first
  // row with an equal code wins.
  SDL_Keycode character;
  uint16_t virtualKey;
};
// Only these punctuation characters move a key's virtual key. A character outside the list leaves
// the key by place, so a letter with an accent on the apostrophe place keeps QVO_VK_OEM_3.
constexpr PrintedKey kPrintedKeys[] = {
    {SDLK_QUOTE, QVO_VK_OEM_3},     {SDLK_HASH, QVO_VK_OEM_7},     {SDLK_BACKQUOTE, QVO_VK_OEM_8},
    {SDLK_BACKSLASH, QVO_VK_OEM_5}, {SDLK_SEMICOLON, QVO_VK_OEM_1}, {SDLK_SLASH, QVO_VK_OEM_2},
    {SDLK_LEFTBRACKET, QVO_VK_OEM_4}, {SDLK_RIGHTBRACKET, QVO_VK_OEM_6}, {SDLK_EQUALS, QVO_VK_OEM_PLUS},
    {SDLK_MINUS, QVO_VK_OEM_MINUS}, {SDLK_COMMA, QVO_VK_OEM_COMMA}, {SDLK_PERIOD, QVO_VK_OEM_PERIOD},
};

// Letters are checked first, by range, because SDLK_a..SDLK_z are consecutive: SDLK_q gives 'A' +
// 16 = 'Q', so an AZERTY q on the A place reads as Q. Digits, keypad keys, unlisted characters and
// a key code of 0 all return byPlace.
uint16_t printedVirtualKey(SDL_Keycode character, uint16_t byPlace) {
  if (character >= SDLK_a && character <= SDLK_z) return uint16_t('A' + (character - SDLK_a));
  for (const PrintedKey& printed : kPrintedKeys)
    if (printed.character == character) return printed.virtualKey;
  return byPlace;
}

// Keys the platform turns into characters that SDL sends no text for.
uint32_t controlCharacterOf(uint16_t virtualKey) {
  // Backspace, Tab, Return and Escape give 8, 9, 13 and 27. Any other key gives 0, which
  // translateKey reads as no character. Keypad Enter shares QVO_VK_RETURN, so it gives 13 as well.
  switch (virtualKey) {
    case QVO_VK_BACK: return 8;
    case QVO_VK_TAB: return 9;
    case QVO_VK_RETURN: return 13;
    case QVO_VK_ESCAPE: return 27;
    default: return 0;
  }
}

// Writes messages in order into the caller's array. It drops any message past capacity without
// error, so count() never exceeds capacity, and a capacity of 0 or less writes nothing.
class Output {
 public:
  Output(qvoOSMessage* out, int capacity) : out_(out), capacity_(capacity) {}
  void add(qvoWindow window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    // A full array cuts off the tail of a long text rather than failing the event; the caller sees
    // this as a count equal to its capacity.
    if (count_ < capacity_) out_[count_++] = {window, message, wParam, lParam};
  }
  int count() const { return count_; }

 private:
  qvoOSMessage* out_;
  int capacity_;
  int count_ = 0;
};

// Only the left, right and middle buttons have a flag here, so other held buttons are left out of
// the motion message. With left and middle held the result is QVO_MK_LBUTTON | QVO_MK_MBUTTON.
uintptr_t buttonStateFlags(uint32_t sdlState) {
  uintptr_t flags = 0;
  if (sdlState & SDL_BUTTON_LMASK) flags |= QVO_MK_LBUTTON;
  if (sdlState & SDL_BUTTON_RMASK) flags |= QVO_MK_RBUTTON;
  if (sdlState & SDL_BUTTON_MMASK) flags |= QVO_MK_MBUTTON;
  return flags;
}

void translateWindowEvent(const SDL_WindowEvent& e, qvoWindow window, const qvoSdlTranslateContext& context,
                          Output& out) {
  int32_t width = 0, height = 0;
  // The size is asked for only by the cases that use it. Without a clientSize callback, width and
  // height stay 0 and the message carries 0 by 0.
  auto currentSize = [&] {
    if (context.clientSize) context.clientSize(window, &width, &height);
    return qvoMakeLParam(width, height);
  };
  // RESIZED and every kind not listed below fall to default and give no message.
  switch (e.event) {
    case SDL_WINDOWEVENT_CLOSE: out.add(window, QVO_WM_CLOSE, 0, 0); break;
    // SDL sends SIZE_CHANGED for every change of size, RESIZED only for
    // some: one size message each.
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      // data1 and data2 carry the new width and height.
      out.add(window, QVO_WM_SIZE, QVO_SIZE_RESTORED, qvoMakeLParam(e.data1, e.data2));
      break;
    case SDL_WINDOWEVENT_RESTORED: out.add(window, QVO_WM_SIZE, QVO_SIZE_RESTORED, currentSize()); break;
    case SDL_WINDOWEVENT_MAXIMIZED: out.add(window, QVO_WM_SIZE, QVO_SIZE_MAXIMIZED, currentSize()); break;
    case SDL_WINDOWEVENT_MINIMIZED: out.add(window, QVO_WM_SIZE, QVO_SIZE_MINIMIZED, 0); break;
    case SDL_WINDOWEVENT_MOVED: out.add(window, QVO_WM_MOVE, 0, qvoMakeLParam(e.data1, e.data2)); break;
    // Two messages in this order, activation first and focus second.
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      out.add(window, QVO_WM_ACTIVATEAPP, 1, 0);
      out.add(window, QVO_WM_SETFOCUS, 0, 0);
      break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
      out.add(window, QVO_WM_ACTIVATEAPP, 0, 0);
      out.add(window, QVO_WM_KILLFOCUS, 0, 0);
      break;
    case SDL_WINDOWEVENT_EXPOSED: out.add(window, QVO_WM_PAINT, 0, 0); break;
    case SDL_WINDOWEVENT_LEAVE: out.add(window, QVO_WM_MOUSELEAVE, 0, 0); break;
    default: break;
  }
}

// Keys not in kKeys have virtual key 0 and give no message. The printed character replaces the
// virtual key only after this check, so a layout cannot give a message to a key that has no row in
// the table.
void translateKey(const SDL_KeyboardEvent& e, qvoWindow window, Output& out) {
  qvoSdlKey key = qvoSdlKeyOf(e.keysym.scancode);
  if (key.virtualKey == 0) return;
  key.virtualKey = printedVirtualKey(e.keysym.sym, key.virtualKey);
  const bool down = e.type == SDL_KEYDOWN;
  const bool altKey = key.virtualKey == QVO_VK_MENU;
  // Alt counts as held when either Alt modifier is set, or when this event is Alt going down. On
  // Alt's own release the modifier may already be clear, so that up message is a system key
  // without the Alt-down flag.
  const bool altHeld = (e.keysym.mod & KMOD_ALT) != 0 || (altKey && down);
  // Alt with a key, Alt itself and F10 are system keys.
  const bool system = altHeld || altKey || key.virtualKey == QVO_VK_F10;

  // Bit 0 is a repeat count of 1 and the scan code starts at bit 16. For A's row this gives 1 |
  // (0x1E << 16) = 0x001E0001.
  uint32_t flags = 1u | (uint32_t(key.scanCode) << 16);
  if (key.extended) flags |= QVO_KF_EXTENDED;
  if (altHeld) flags |= QVO_KF_ALTDOWN;
  // A key up always carries the repeat flag alongside the up flag; a key down carries it only when
  // SDL marks the event as a repeat.
  if (!down || e.repeat) flags |= QVO_KF_REPEAT;
  if (!down) flags |= QVO_KF_UP;

  const uint32_t message =
      system ? (down ? QVO_WM_SYSKEYDOWN : QVO_WM_SYSKEYUP) : (down ? QVO_WM_KEYDOWN : QVO_WM_KEYUP);
  out.add(window, message, key.virtualKey, intptr_t(flags));
  // Releases end here, so they never give a character or a command.
  if (!down) return;

  if (altHeld && key.virtualKey == QVO_VK_RETURN) {
    // The platform's default handling of Alt+Enter: the key-menu command
    // with the character.
    out.add(window, QVO_WM_SYSCOMMAND, QVO_SC_KEYMENU, 13);
    return;
  }
  const uint32_t character = controlCharacterOf(key.virtualKey);
  // Control or Alt with the key suppresses the character. A repeated press still sends it, so
  // holding Backspace gives one 8 per repeat.
  if (character && !altHeld && !(e.keysym.mod & KMOD_CTRL)) out.add(window, QVO_WM_CHAR, character, 1);
}

// The next code point of UTF-8 text (U+FFFD for a malformed sequence).
uint32_t nextCodePoint(const unsigned char*& p, const unsigned char* end) {
  // The lead byte sets how many continuation bytes follow: none below 0x80, one for 0xC0..0xDF,
  // two for 0xE0..0xEF, three for 0xF0..0xF7. A continuation byte 0x80..0xBF in the lead position
  // yields U+FFFD after consuming that one byte.
  const unsigned lead = *p++;
  int more = lead >= 0xF0 && lead < 0xF8 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
  if (lead >= 0x80 && more == 0) return 0xFFFD;
  // The lead keeps 0x3F >> more of its bits, which is 5, 4 or 3 bits. For E2 82 AC: 0xE2 & 0x0F =
  // 0x2, then (0x2 << 6) | 0x02 = 0x82, then (0x82 << 6) | 0x2C = 0x20AC.
  uint32_t codePoint = more == 0 ? lead : lead & (0x3F >> more);
  for (; more > 0; --more) {
    // A missing or wrong continuation byte returns U+FFFD without consuming that byte, so the next
    // call starts on it. A sequence cut off at the end costs one replacement character.
    if (p == end || (*p & 0xC0) != 0x80) return 0xFFFD;
    codePoint = (codePoint << 6) | (*p++ & 0x3F);
  }
  return codePoint > 0x10FFFF ? 0xFFFD : codePoint;
}

// One character message per UTF-16 unit, as the platform sends them.
void translateText(const SDL_TextInputEvent& e, qvoWindow window, Output& out) {
  // qvoStrNLen is given the text field's size as its limit, so a text that fills the field without
  // a terminator still ends at the field's end.
  const auto* p = reinterpret_cast<const unsigned char*>(e.text);
  const unsigned char* end = p + qvoStrNLen(e.text, sizeof e.text);
  while (p < end) {
    const uint32_t codePoint = nextCodePoint(p, end);
    // Code points below 0x10000 fit in one UTF-16 unit; the rest split into a surrogate pair. For
    // U+10437: 0x437 >> 10 = 1 gives 0xD801, and 0x437 & 0x3FF = 0x37 gives 0xDC37.
    if (codePoint < 0x10000) {
      out.add(window, QVO_WM_CHAR, codePoint, 1);
    } else {
      out.add(window, QVO_WM_CHAR, 0xD800 + ((codePoint - 0x10000) >> 10), 1);
      out.add(window, QVO_WM_CHAR, 0xDC00 + ((codePoint - 0x10000) & 0x3FF), 1);
    }
  }
}

// Side and extra buttons return before any message. On a press, wParam carries only the pressed
// button's flag; on a release it is 0, whatever other buttons are held.
void translateButton(const SDL_MouseButtonEvent& e, qvoWindow window, Output& out) {
  const bool down = e.type == SDL_MOUSEBUTTONDOWN;
  uint32_t message;
  uintptr_t flag;
  switch (e.button) {
    case SDL_BUTTON_LEFT: message = down ? QVO_WM_LBUTTONDOWN : QVO_WM_LBUTTONUP; flag = QVO_MK_LBUTTON; break;
    case SDL_BUTTON_RIGHT: message = down ? QVO_WM_RBUTTONDOWN : QVO_WM_RBUTTONUP; flag = QVO_MK_RBUTTON; break;
    case SDL_BUTTON_MIDDLE: message = down ? QVO_WM_MBUTTONDOWN : QVO_WM_MBUTTONUP; flag = QVO_MK_MBUTTON; break;
    default: return;
  }
  out.add(window, message, down ? flag : 0, qvoMakeLParam(e.x, e.y));
}

void translateWheel(const SDL_MouseWheelEvent& e, qvoWindow window, Output& out) {
  // Negating undoes a flipped wheel, so one notch away reads the same for either direction
  // setting. Scrolling in x is not read.
  int32_t notches = e.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.y : e.y;
  if (notches == 0) return;  // sideways only
  // The delta goes into the high 16 bits as a signed 16-bit value. With the tests' 120 per notch,
  // -2 notches gives -240, which is 0xFF10, so wParam is 0xFF100000.
  const uintptr_t wParam = uintptr_t(uint16_t(int16_t(notches * QVO_WHEEL_DELTA))) << 16;
  out.add(window, QVO_WM_MOUSEWHEEL, wParam, qvoMakeLParam(e.mouseX, e.mouseY));
}

}  // namespace

// Linear search of kKeys by scancode. A scancode with no row gives virtual key 0 and scan code 0,
// which translateKey takes as no key. Virtual keys repeat between rows (Return and keypad Enter
// both give QVO_VK_RETURN), so the key data alone cannot name the scancode.
qvoSdlKey qvoSdlKeyOf(SDL_Scancode scancode) {
  for (const KeyRow& row : kKeys)
    if (row.scancode == scancode) return row.key;
  return {0, 0, false};
}

int qvoSdlTranslateEvent(const SDL_Event& event, const qvoSdlTranslateContext& context, qvoOSMessage* out,
                         int capacity) {
  Output output(out, capacity);
  // Without a windowOf callback, every window-bound event resolves to null and gives no message.
  auto windowOf = [&](uint32_t id) { return context.windowOf ? context.windowOf(id) : nullptr; };
  switch (event.type) {
    // Quit carries no window. It becomes a close of quitTarget, or nothing when quitTarget is
    // null.
    case SDL_QUIT:
      if (context.quitTarget) output.add(context.quitTarget, QVO_WM_CLOSE, 0, 0);
      break;
    case SDL_WINDOWEVENT:
      if (qvoWindow window = windowOf(event.window.windowID))
        translateWindowEvent(event.window, window, context, output);
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      if (qvoWindow window = windowOf(event.key.windowID)) translateKey(event.key, window, output);
      break;
    case SDL_TEXTINPUT:
      if (qvoWindow window = windowOf(event.text.windowID)) translateText(event.text, window, output);
      break;
    // One message with the held buttons and the position relative to the window; the position can
    // be negative.
    case SDL_MOUSEMOTION:
      if (qvoWindow window = windowOf(event.motion.windowID))
        output.add(window, QVO_WM_MOUSEMOVE, buttonStateFlags(event.motion.state),
                   qvoMakeLParam(event.motion.x, event.motion.y));
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (qvoWindow window = windowOf(event.button.windowID)) translateButton(event.button, window, output);
      break;
    case SDL_MOUSEWHEEL:
      if (qvoWindow window = windowOf(event.wheel.windowID)) translateWheel(event.wheel, window, output);
      break;
    default: break;
  }
  // The number of messages written, at most capacity; any past that were dropped.
  return output.count();
}
