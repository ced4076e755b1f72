// The keyboard device (KEYBOARD, id 13): the main window's key and
// character messages become the host's key codes 0-210, latched per frame
// by qvoKeyboardUpdate, a 16-character queue, and key and character events.
// Codes 200-210 are abstract keys: they never change state themselves and
// read as the keys the settings map onto them.
#pragma once

#include <cstdint>

#include "abi/qvo_abi.h"

enum qvoKeyboardErrorCode : int32_t {
  QVO_KEYBOARD_ERR_PARAM = 1,
  QVO_KEYBOARD_ERR_UNAVAIL = 5,
};

// qvoKeyboardGetInt / qvoKeyboardSetInt.
enum qvoKeyboardProperty : int32_t {
  QVO_KEYBOARD_HAS_NUMPAD = 0,
  QVO_KEYBOARD_HAS_ALPHA = 1,
  QVO_KEYBOARD_HAS_DIRECTION = 2,
  QVO_KEYBOARD_NUMPAD_ORIENTATION = 3,
  QVO_KEYBOARD_CHAR_INPUT = 4,  // 1 while characters are queued and sent
};

// State byte of a key (and of a pointer button).
enum qvoInputStateBit : uint8_t {
  QVO_INPUT_DOWN = 1,
  QVO_INPUT_PRESSED = 2,   // went down since the update before
  QVO_INPUT_RELEASED = 4,  // went up since the update before
};

// Callback ids of the keyboard; the records they carry.
enum qvoKeyboardCallbackId : int32_t {
  QVO_KEYBOARD_CALLBACK_KEY = 0,
  QVO_KEYBOARD_CALLBACK_CHAR = 1,
};
struct qvoKeyboardKeyEvent {
  int32_t key;
  int32_t pressed;  // 1 down, 0 up
};
static_assert(sizeof(qvoKeyboardKeyEvent) == 8);
using qvoKeyboardCharEvent = uint16_t;

constexpr uint16_t QVO_KEYBOARD_NO_CHAR = 0xFFFF;

// The key codes. Names follow the key's configuration name; the keys the
// settings cannot name get names of their own (qvoKeyRCtrl and below).
enum qvoKeyCode : int32_t {
  qvoKeyNone = 0,
  qvoKeyEsc = 1, qvoKeyTab, qvoKeyBackspace, qvoKeyEnter, qvoKeyShift, qvoKeyControl,
  qvoKeySpace = 8, qvoKeyLeft, qvoKeyUp, qvoKeyRight, qvoKeyDown,
  qvoKey0 = 13, qvoKey1, qvoKey2, qvoKey3, qvoKey4, qvoKey5, qvoKey6, qvoKey7, qvoKey8, qvoKey9,
  qvoKeyA = 23, qvoKeyB, qvoKeyC, qvoKeyD, qvoKeyE, qvoKeyF, qvoKeyG, qvoKeyH, qvoKeyI, qvoKeyJ, qvoKeyK,
  qvoKeyL, qvoKeyM, qvoKeyN, qvoKeyO, qvoKeyP, qvoKeyQ, qvoKeyR, qvoKeyS, qvoKeyT, qvoKeyU, qvoKeyV,
  qvoKeyW, qvoKeyX, qvoKeyY, qvoKeyZ,
  qvoKeyF1 = 49, qvoKeyF2, qvoKeyF3, qvoKeyF4, qvoKeyF5, qvoKeyF6, qvoKeyF7, qvoKeyF8, qvoKeyF9, qvoKeyF10,
  qvoKeyNumPad0 = 59, qvoKeyNumPad1, qvoKeyNumPad2, qvoKeyNumPad3, qvoKeyNumPad4, qvoKeyNumPad5,
  qvoKeyNumPad6, qvoKeyNumPad7, qvoKeyNumPad8, qvoKeyNumPad9,
  qvoKeyNumPadPlus = 69, qvoKeyNumPadMinus, qvoKeyNumPadEnter,
  qvoKeyRSK = 72, qvoKeyLSK, qvoKeyLS, qvoKeyRS, qvoKeyHash, qvoKeyStar, qvoKeyOk, qvoKeyCLR,
  qvoKeyVolUp = 80, qvoKeyVolDown, qvoKeyCamera, qvoKeyMic, qvoKeyFn, qvoKeySym, qvoKeyAccept, qvoKeyEnd,
  qvoKeyHomePage = 88,
  qvoKeyButton1 = 89, qvoKeyButton2, qvoKeyButton3, qvoKeyButton4, qvoKeyButton5, qvoKeyButton6,
  qvoKeyButton7, qvoKeyButton8,
  qvoKeyF11 = 97, qvoKeyF12, qvoKeyAlt,
  qvoKeyRCtrl = 100, qvoKeyRAlt, qvoKeyRShift, qvoKeyBackQuote, qvoKeyComma, qvoKeyPeriod, qvoKeySlash,
  qvoKeyBackslash, qvoKeySemicolon, qvoKeyApostrophe, qvoKeyLBracket, qvoKeyRBracket, qvoKeyEquals,
  qvoKeyMinus, qvoKeyCapsLock, qvoKeyNumPadDecimal, qvoKeyNumPadDivide, qvoKeyNumLock, qvoKeyInsert,
  qvoKeyHome, qvoKeyPageUp, qvoKeyPageDown, qvoKeyPcEnd, qvoKeyDelete, qvoKeyPause,
  qvoKeyAt = 125, qvoKeyBack, qvoKeyMenu, qvoKeySearch,
  qvoKeyPrintScreen = 131, qvoKeyScrollLock,
  qvoKeyAbsGameA = 200, qvoKeyAbsGameB, qvoKeyAbsGameC, qvoKeyAbsGameD, qvoKeyAbsUp, qvoKeyAbsDown,
  qvoKeyAbsLeft, qvoKeyAbsRight, qvoKeyAbsOk, qvoKeyAbsASK, qvoKeyAbsBSK,
};
constexpr int32_t QVO_KEY_COUNT = 211;
constexpr int32_t QVO_KEY_FIRST_ABSTRACT = 200;

// ---- API (errors on device KEYBOARD) ---------------------------------------------------------
// Latches what the OS thread collected since the last call; 0, or 1 while inactive.
int32_t qvoKeyboardUpdate();
int32_t qvoKeyboardGetState(int32_t key);
// The lowest key 0-199 latched as pressed, else 0.
uint8_t qvoKeyboardAnyKey();
// The oldest queued character, else QVO_KEYBOARD_NO_CHAR.
uint16_t qvoKeyboardGetChar();
// Both state arrays and the queue, without events.
void qvoKeyboardClearState();
int32_t qvoKeyboardGetInt(int32_t property);
int32_t qvoKeyboardSetInt(int32_t property, int32_t value);
// Writes the key's short name (at most QVO_KEY_DISPLAY_NAME_SIZE bytes with
// its terminating zero); 0, or 1 for an abstract key mapped onto no key.
int32_t qvoKeyboardGetDisplayName(char* buffer, int32_t key, int32_t terminate);
constexpr int QVO_KEY_DISPLAY_NAME_SIZE = 12;  // "PrintScreen"

// ---- fed by the main window (OS thread) and the device API ------------------------------------
// Left and right Shift, Control and Alt, and the keypad's Enter, get
// virtual keys of their own.
uint32_t qvoKeyboardTranslateVirtualKey(uint32_t virtualKey, uint32_t keyFlags);
// 1 when the virtual key is one of the keyboard's, else 0.
int32_t qvoKeyboardOnVirtualKey(uint32_t virtualKey, int32_t down);
void qvoKeyboardSetKey(int32_t key, int32_t down);
void qvoKeyboardOnChar(uint32_t character);
// Focus changes and resumption: optionally key-ups for the keys latched
// down, then both arrays and the queue cleared.
void qvoKeyboardReset(int32_t sendKeyUps);
// Device properties 17 and 18: the layout values the first start chose.
bool qvoKeyboardLayoutValue(int32_t index, int32_t* value);

// ---- names ----------------------------------------------------------------------------------
// The code a configuration name gives (exact case, but single letters in
// either case), 0 for none.
int32_t qvoKeyCodeFromName(const char* name);

// The Keyboard subsystem's start (0 or 1) and stop.
int qvoKeyboardInit();
int qvoKeyboardTerminate();
