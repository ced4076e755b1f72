// The keyboard device (KEYBOARD, id 13): the main window's key and
// character messages become the host's key codes 0-210, latched per frame
// by qvoKeyboardUpdate, a 16-character queue, and key and character events.
// Codes 200-210 are abstract keys: they never change state themselves and
// read as the keys the settings map onto them.
#pragma once

#include <cstdint>

#include "abi/qvo_abi.h"
#include "abi/qvo_keys.h"
#include "abi/qvo_properties.h"

enum qvoKeyboardErrorCode : int32_t {
  QVO_KEYBOARD_ERR_PARAM = 1,
  QVO_KEYBOARD_ERR_UNAVAIL = 5,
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
