/*
 * Tests the keyboard device from both sides: key and character messages are fed in on the OS
 * thread through onOSThread, and the game's view is read through hostCall. A key message changes
 * only the current state; qvoKeyboardUpdate latches it, and qvoKeyboardGetState reads the latched
 * bits, so each test feeds input, updates, then reads. yieldAndTake returns the queued events as
 * "key <code> <down>" or "char <value>" strings, in order. The tests also cover the name table,
 * the translation of virtual keys and flags, abstract keys built from settings, the 16-character
 * queue, clear and reset, display names, capabilities, layout values and the API's errors.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "host/boot/subsystem_start.h"
#include "host/core/window/window_messages.h"
#include "host/devices/input/test/input_test_support.h"
#include "host/devices/input/keyboard_internal.h"
#include "host/devices/input/test/input_access.h"

namespace input_test {
namespace {

using Keyboard = InputTest;

// The scan code sits in the key message's flags from bit 16 up, so the cases build flags as
// scanCode << 16. For example, 0x1D << 16 is Control, with QVO_KF_EXTENDED ORed in for the
// right-hand key.
constexpr uint32_t kScanCodeShift = 16;

// A key going down and up on the OS thread, as the window procedure feeds it.
void press(int32_t key) {
  // VirtualKeyOf gives the virtual key that the map sends to this code, so a press goes through
  // the same lookup as a real message. The second argument is 1 for down and 0 for up.
  onOSThread([key] { qvoKeyboardOnVirtualKey(qvoInputTestAccess::VirtualKeyOf(key), 1); });
}
void release(int32_t key) {
  onOSThread([key] { qvoKeyboardOnVirtualKey(qvoInputTestAccess::VirtualKeyOf(key), 0); });
}
// update returns qvoKeyboardUpdate's result. state returns only the bits latched by the last
// update, not the current ones.
int32_t update() { return hostCall([] { return qvoKeyboardUpdate(); }); }
int32_t state(int32_t key) { return hostCall([key] { return qvoKeyboardGetState(key); }); }

// Word names are case-sensitive ("esc" is 0), but single letters are not ("a" and "A" are both
// 23). A two-digit form with a leading zero is accepted (F01, NumPad00, Button08), while
// out-of-range numbers (F0, F13, NumPad10, Button9) give 0. F1 to F10 run 49 to 58, but F11 and
// F12 are 97 and 98.
TEST(KeyNames, ConfigurationNamesGiveTheirCodes) {
  struct Case {
    const char* name;
    int32_t code;
  } cases[] = {
      {"Esc", qvoKeyEsc},         {"Backspace", 3},         {"Enter", 4},        {"Space", 8},
      {"Down", 12},               {"0", 13},                {"9", 22},           {"A", 23},
      {"a", 23},                  {"z", 48},                {"F1", 49},          {"F01", 49},
      {"F09", 57},                {"F10", 58},              {"F11", 97},         {"F12", 98},
      {"NumPad0", 59},            {"NumPad00", 59},         {"NumPad09", 68},    {"NumPadEnter", 71},
      {"Button1", 89},            {"Button08", 96},         {"Hash", 76},        {"Star", 77},
      {"End", 87},                {"HomePage", 88},         {"Home", 119},       {"Alt", 99},
      {"Comma", 104},             {"Period", 105},          {"Minus", 113},      {"At", 125},
      {"Search", 128},            {"RSK", 72},              {"LSK", 73},         {"VolDown", 81},
      // Names of nothing.
      {"", 0},                    {"esc", 0},               {"F0", 0},           {"F13", 0},
      {"F00", 0},                 {"NumPad10", 0},          {"Button9", 0},      {"Button0", 0},
      {"Button09", 0},            {"RCtrl", 0},             {"AB", 0},           {"###", 0},
  };
  // Each failure prints the name it came from.
  for (const Case& c : cases) EXPECT_EQ(qvoKeyCodeFromName(c.name), c.code) << c.name;
  // A null name answers 0, like a name of no key.
  EXPECT_EQ(qvoKeyCodeFromName(nullptr), 0);
}

// The PC key behind each code goes through the translation of the key
// message's flags, then the map.
TEST_F(Keyboard, PcKeysSetTheirCodesAfterTranslation) {
  // The extended flag separates right Control, right Alt and keypad Enter from keys with the same
  // virtual key and scan code. Left and right Shift differ only by scan code (0x2A and 0x36).
  constexpr uint32_t kExtended = QVO_KF_EXTENDED;
  struct Case {
    const char* name;
    uint32_t virtualKey;
    uint32_t flags;
    int32_t code;  // 0: not one of the keyboard's keys
  } cases[] = {
      {"main Enter", QVO_VK_RETURN, 0x1C << kScanCodeShift, qvoKeyEnter},
      {"keypad Enter", QVO_VK_RETURN, kExtended | 0x1C << kScanCodeShift, qvoKeyNumPadEnter},
      {"left Control", QVO_VK_CONTROL, 0x1D << kScanCodeShift, qvoKeyControl},
      {"right Control", QVO_VK_CONTROL, kExtended | 0x1D << kScanCodeShift, qvoKeyRCtrl},
      {"left Shift", QVO_VK_SHIFT, 0x2A << kScanCodeShift, qvoKeyShift},
      {"right Shift", QVO_VK_SHIFT, 0x36 << kScanCodeShift, qvoKeyRShift},
      {"left Alt", QVO_VK_MENU, 0x38 << kScanCodeShift, qvoKeyAlt},
      {"right Alt", QVO_VK_MENU, kExtended | 0x38 << kScanCodeShift, qvoKeyRAlt},
      {"UK # (VK_OEM_7)", QVO_VK_OEM_7, 0, qvoKeyHash},
      {"UK ' (VK_OEM_3)", QVO_VK_OEM_3, 0, qvoKeyApostrophe},
      {"UK ` (VK_OEM_8)", 0xDF, 0, qvoKeyBackQuote},
      {"PC End", QVO_VK_END, kExtended, qvoKeyPcEnd},
      {"PC Home", QVO_VK_HOME, kExtended, qvoKeyHome},
      {"A", 'A', 0, qvoKeyA},
      {"7", '7', 0, qvoKey7},
      {"F12", QVO_VK_F12, 0, qvoKeyF12},
      {"keypad 9", QVO_VK_NUMPAD0 + 9, 0, qvoKeyNumPad9},
      {"keypad *", QVO_VK_MULTIPLY, 0, qvoKeyStar},
      {"Print Screen", QVO_VK_SNAPSHOT, kExtended, qvoKeyPrintScreen},
      {"left Windows key", QVO_VK_LWIN, kExtended, 0},
      {"VK_OEM_102", QVO_VK_OEM_102, 0, 0},
      {"virtual key 0", 0, 0, 0},
  };
  for (const Case& c : cases) {
    // Clearing before each case means AnyKey sees only this case's key, not one still latched from
    // the case before.
    hostCall([] { qvoKeyboardClearState(); });
    int32_t found = -1;
    // found starts at -1, so a lambda that never ran fails the check. The call returns 1 when the
    // translated key maps to a code and 0 when it does not.
    onOSThread([&] { found = qvoKeyboardOnVirtualKey(qvoKeyboardTranslateVirtualKey(c.virtualKey, c.flags), 1); });
    // Without this update, AnyKey and state would still show nothing for the press.
    update();
    EXPECT_EQ(found, c.code ? 1 : 0) << c.name;
    // AnyKey answers 0 when nothing is pressed, so an unmapped key matches its expected code of 0.
    EXPECT_EQ(hostCall([] { return qvoKeyboardAnyKey(); }), c.code) << c.name;
    if (c.code) {
      EXPECT_EQ(state(c.code), QVO_INPUT_DOWN | QVO_INPUT_PRESSED) << c.name;
    }
  }
}

TEST_F(Keyboard, EveryKeyWithAPcKeyIsReachedByItsOwnVirtualKey) {
  // Codes below QVO_KEY_FIRST_ABSTRACT that have a virtual key must come back as themselves. Codes
  // with no PC key, where VirtualKeyOf is 0, are skipped.
  for (int32_t key = 1; key < QVO_KEY_FIRST_ABSTRACT; ++key) {
    const uint32_t virtualKey = qvoInputTestAccess::VirtualKeyOf(key);
    if (!virtualKey) continue;
    hostCall([] { qvoKeyboardClearState(); });
    onOSThread([virtualKey] { qvoKeyboardOnVirtualKey(virtualKey, 1); });
    update();
    EXPECT_EQ(hostCall([] { return qvoKeyboardAnyKey(); }), key) << key;
  }
}

// What the game reads after each update, for the key's history in between.
TEST_F(Keyboard, UpdatesLatchEdgesOnceAndKeepDown) {
  constexpr int32_t D = QVO_INPUT_DOWN, P = QVO_INPUT_PRESSED, R = QVO_INPUT_RELEASED;
  // This lets the closing yieldAndTake collect the key events.
  registerAll();
  press(qvoKeyA);
  release(qvoKeyA);
  EXPECT_EQ(state(qvoKeyA), 0) << "nothing is seen before an update";
  update();
  // A tap between two updates latches PRESSED and RELEASED but not DOWN, because the current state
  // is already up when it is latched.
  EXPECT_EQ(state(qvoKeyA), P | R) << "a tap between two updates: pressed and released, not down";
  update();
  // Edges last only one update: once nothing happens in between, the latched bits clear.
  EXPECT_EQ(state(qvoKeyA), 0);

  press(qvoKeyB);
  update();
  EXPECT_EQ(state(qvoKeyB), D | P);
  update();
  EXPECT_EQ(state(qvoKeyB), D) << "held: down only";
  release(qvoKeyB);
  press(qvoKeyB);
  update();
  // A release followed by a press between two updates latches all three bits: DOWN, because the
  // key ends down, plus both edges.
  EXPECT_EQ(state(qvoKeyB), D | P | R) << "let go and pressed again";
  release(qvoKeyB);
  update();
  EXPECT_EQ(state(qvoKeyB), R);
  // Each change of state sends exactly one event: code 23 is A and 24 is B, with 1 for down and 0
  // for up.
  EXPECT_EQ(yieldAndTake(), (Events{"key 23 1", "key 23 0", "key 24 1", "key 24 0", "key 24 1", "key 24 0"}));
}

TEST_F(Keyboard, AutoRepeatOfAHeldKeyChangesNothing) {
  registerAll();
  // Only the first of these presses changes anything. The next four hit a key that is already
  // down, so they add no event and no second PRESSED.
  for (int repeat = 0; repeat < 5; ++repeat) press(qvoKeySpace);
  update();
  EXPECT_EQ(state(qvoKeySpace), QVO_INPUT_DOWN | QVO_INPUT_PRESSED);
  release(qvoKeySpace);
  release(qvoKeySpace);  // a second key-up of a key that is up
  update();
  EXPECT_EQ(state(qvoKeySpace), QVO_INPUT_RELEASED);
  // One event each way, despite five presses and two releases.
  EXPECT_EQ(yieldAndTake(), (Events{"key 8 1", "key 8 0"}));
}

TEST_F(Keyboard, AnyKeyGivesTheLowestPressedKey) {
  EXPECT_EQ(hostCall([] { return qvoKeyboardAnyKey(); }), 0);
  press(qvoKeyZ);
  // Both keys are pressed, and AnyKey gives the lower code: qvoKey3 is 16, below qvoKeyZ at 48.
  press(qvoKey3);
  update();
  EXPECT_EQ(hostCall([] { return qvoKeyboardAnyKey(); }), qvoKey3);
  update();
  EXPECT_EQ(hostCall([] { return qvoKeyboardAnyKey(); }), 0) << "held keys are no longer pressed";
}

// With no settings, the abstract key GameA follows key 5 (code 18). Its own event, code 200, comes
// right after the event of the key that drives it.
TEST_F(Keyboard, AbstractKeysFollowTheirDefaultKeys) {
  registerAll();
  press(qvoKey5);
  update();
  EXPECT_EQ(state(qvoKeyAbsGameA), state(qvoKey5));
  EXPECT_EQ(state(qvoKeyAbsGameA), QVO_INPUT_DOWN | QVO_INPUT_PRESSED);
  EXPECT_EQ(state(qvoKeyAbsGameB), 0);
  release(qvoKey5);
  // No PC key sets the left soft key: the host sets it directly.
  onOSThread([] { qvoKeyboardSetKey(qvoKeyLSK, 1); });
  update();
  EXPECT_EQ(state(qvoKeyAbsASK), QVO_INPUT_DOWN | QVO_INPUT_PRESSED) << "ASK is the left soft key here";
  EXPECT_EQ(state(qvoKeyAbsBSK), 0);
  // Key 73 is LSK, and 209 is the abstract ASK it drives.
  EXPECT_EQ(yieldAndTake(), (Events{"key 18 1", "key 200 1", "key 18 0", "key 200 0", "key 73 1", "key 209 1"}));
}

TEST_F(Keyboard, AbstractKeySettingsAndTheirNumberedExtras) {
  // A setting replaces the default key, so 5 no longer drives GameA. Numbered extras are read from
  // 2 up and stop at the first missing number, so A4 is never read.
  setting("KeyAbsGameA", "Space");
  setting("KeyAbsGameA2", "Enter");
  setting("KeyAbsGameA4", "Tab");  // no KeyAbsGameA3: the list ends before it
  setting("KeyAbsUp", "NoSuchKey");
  restart(QVO_SUBSYSTEM_KEYBOARD);
  registerAll();

  press(qvoKeyTab);
  press(qvoKey5);
  update();
  // Tab was only in the unread A4, and the default 5 is replaced, so neither sets GameA.
  EXPECT_EQ(state(qvoKeyAbsGameA), 0) << "neither Tab nor the default 5 drives it";
  press(qvoKeyEnter);
  press(qvoKeyUp);
  update();
  EXPECT_EQ(state(qvoKeyAbsGameA), QVO_INPUT_DOWN | QVO_INPUT_PRESSED);
  // An unknown name in a setting leaves the abstract key mapped to nothing, rather than falling
  // back to its default key.
  EXPECT_EQ(state(qvoKeyAbsUp), 0) << "a name of no key maps to nothing";
  press(qvoKeySpace);
  update();
  EXPECT_EQ(state(qvoKeyAbsGameA), QVO_INPUT_DOWN | QVO_INPUT_PRESSED) << "Space ORed with Enter held";
  // Tab (2), 5 (18) and Up (10) send no abstract event. Enter (4) and Space (8) each send a GameA
  // event, the second even though GameA is already down.
  EXPECT_EQ(yieldAndTake(), (Events{"key 2 1", "key 18 1", "key 4 1", "key 200 1", "key 10 1", "key 8 1",
                                    "key 200 1"}));

  char name[QVO_KEY_DISPLAY_NAME_SIZE] = {};
  // With a last argument of 1 the name is terminated. An abstract key's name is that of the first
  // key mapped to it.
  EXPECT_EQ(qvoKeyboardGetDisplayName(name, qvoKeyAbsGameA, 1), 0);
  EXPECT_STREQ(name, "Spc") << "the first key mapped";
  // An abstract key mapped to no key returns 1 instead of a name.
  EXPECT_EQ(qvoKeyboardGetDisplayName(name, qvoKeyAbsUp, 1), 1) << "mapped onto no key";
}

// Sixteen pairs: one for each of the eleven abstract keys and five extras.
TEST_F(Keyboard, ExtraMappingsBeyondTheTableAreDropped) {
  // Six extras for GameB, one more than the five that fit in the table.
  const char* extras[] = {"KeyAbsGameB2", "KeyAbsGameB3", "KeyAbsGameB4", "KeyAbsGameB5", "KeyAbsGameB6",
                          "KeyAbsGameB7"};
  const char* keys[] = {"A", "B", "C", "D", "E", "F"};
  for (int i = 0; i < 6; ++i) setting(extras[i], keys[i]);
  restart(QVO_SUBSYSTEM_KEYBOARD);
  press(qvoKeyE);
  update();
  // E is the fifth extra, so it has a pair and drives GameB.
  EXPECT_EQ(state(qvoKeyAbsGameB), QVO_INPUT_DOWN | QVO_INPUT_PRESSED) << "the fifth extra fits";
  release(qvoKeyE);
  press(qvoKeyF);
  update();
  // F, the sixth extra, was dropped. The only bit left is the RELEASED edge from E.
  EXPECT_EQ(state(qvoKeyAbsGameB), QVO_INPUT_RELEASED) << "only E's release: the sixth extra has no pair";
  // The extras come after every key's own mapping: the last key keeps its pair.
  onOSThread([] { qvoKeyboardSetKey(qvoKeyRSK, 1); });
  update();
  EXPECT_EQ(state(qvoKeyAbsBSK), QVO_INPUT_DOWN | QVO_INPUT_PRESSED);
}

TEST_F(Keyboard, CharactersQueueOnlyWhileInputIsOn) {
  registerAll();
  // Character input is off by default, and a character sent while it is off is neither queued nor
  // sent as an event.
  EXPECT_EQ(hostCall([] { return qvoKeyboardGetInt(QVO_KEYBOARD_CHAR_INPUT); }), 0) << "off by default";
  onOSThread([] { qvoKeyboardOnChar('x'); });
  EXPECT_EQ(hostCall([] { return qvoKeyboardGetChar(); }), QVO_KEYBOARD_NO_CHAR);

  EXPECT_EQ(hostCall([] { return qvoKeyboardSetInt(QVO_KEYBOARD_CHAR_INPUT, 1); }), 0);
  onOSThread([] {
    qvoKeyboardOnChar('h');
    qvoKeyboardOnChar(0xFFFF);  // no character
    qvoKeyboardOnChar(0xE9);
  });
  EXPECT_EQ(hostCall([] { return qvoKeyboardGetChar(); }), 'h');
  // Values above ASCII come back unchanged. The 0xFFFF in between was dropped and left no gap.
  EXPECT_EQ(hostCall([] { return qvoKeyboardGetChar(); }), 0xE9);
  EXPECT_EQ(hostCall([] { return qvoKeyboardGetChar(); }), QVO_KEYBOARD_NO_CHAR);
  // Only the two queued characters send events; the 'x' sent while input was off and the 0xFFFF
  // sent none.
  EXPECT_EQ(yieldAndTake(), (Events{"char 104", "char 233"}));
}

TEST_F(Keyboard, TheSeventeenthUnreadCharacterDropsTheOldest) {
  registerAll();
  ASSERT_EQ(hostCall([] { return qvoKeyboardSetInt(QVO_KEYBOARD_CHAR_INPUT, 1); }), 0);
  onOSThread([] {
    // Seventeen characters go into a queue that holds sixteen, so 'a', the oldest, is dropped.
    for (uint32_t c = 'a'; c < 'a' + 17; ++c) qvoKeyboardOnChar(c);
  });
  std::string read;
  for (int i = 0; i < 16; ++i) read += char(hostCall([] { return qvoKeyboardGetChar(); }));
  EXPECT_EQ(read, "bcdefghijklmnopq");
  EXPECT_EQ(hostCall([] { return qvoKeyboardGetChar(); }), QVO_KEYBOARD_NO_CHAR);
  // Dropping a character from the queue does not drop its event.
  EXPECT_EQ(yieldAndTake().size(), 17u) << "every character is still sent";
}

TEST_F(Keyboard, CharacterInputSettingTurnsItOnAtStart) {
  // A KeyCharDisable of "0" makes character input start on.
  setting("KeyCharDisable", "0");
  restart(QVO_SUBSYSTEM_KEYBOARD);
  EXPECT_EQ(hostCall([] { return qvoKeyboardGetInt(QVO_KEYBOARD_CHAR_INPUT); }), 1);
  onOSThread([] { qvoKeyboardOnChar('q'); });
  EXPECT_EQ(hostCall([] { return qvoKeyboardGetChar(); }), 'q');
}

TEST_F(Keyboard, ClearStateForgetsKeysAndCharactersWithoutEvents) {
  registerAll();
  ASSERT_EQ(hostCall([] { return qvoKeyboardSetInt(QVO_KEYBOARD_CHAR_INPUT, 1); }), 0);
  press(qvoKeyA);
  update();
  onOSThread([] { qvoKeyboardOnChar('a'); });
  // Throws away the events so far, so the final check sees only what follows the clear.
  yieldAndTake();
  // Clearing empties the latched state, the current state and the character queue, and sends no
  // key-up.
  hostCall([] { qvoKeyboardClearState(); });
  EXPECT_EQ(state(qvoKeyA), 0);
  EXPECT_EQ(hostCall([] { return qvoKeyboardGetChar(); }), QVO_KEYBOARD_NO_CHAR);
  press(qvoKeyA);  // down again: the current state forgot it too
  update();
  EXPECT_EQ(state(qvoKeyA), QVO_INPUT_DOWN | QVO_INPUT_PRESSED);
  // Only the new press appears: clearing sent no release for the A that was held.
  EXPECT_EQ(yieldAndTake(), (Events{"key 23 1"}));
}

TEST_F(Keyboard, ResetSendsKeyUpsForLatchedKeysThenForgetsEverything) {
  registerAll();
  press(qvoKeyA);
  press(qvoKeyB);
  update();
  // B's key-up event is sent here, though its latched state still says down.
  release(qvoKeyB);  // up already: no second key-up
  yieldAndTake();
  onOSThread([] { qvoKeyboardReset(1); });
  // A reset with key-ups sends one only for A, which is still down. B was already released, so it
  // gets no second key-up.
  EXPECT_EQ(yieldAndTake(), (Events{"key 23 0"}));
  update();
  // After the reset nothing is left to latch, so both keys read 0.
  EXPECT_EQ(state(qvoKeyA), 0);
  EXPECT_EQ(state(qvoKeyB), 0);

  press(qvoKeyC);
  update();
  // A reset without key-ups sends no event; the only event is C's press from before.
  onOSThread([] { qvoKeyboardReset(0); });
  EXPECT_EQ(yieldAndTake(), (Events{"key 25 1"})) << "without key-ups only the press is seen";
  update();
  EXPECT_EQ(state(qvoKeyC), 0);
}

TEST_F(Keyboard, DisplayNames) {
  struct Case {
    int32_t key;
    const char* name;
  } cases[] = {
      {0, "###"},          {qvoKeyEnter, "CR"},      {qvoKeyBackspace, "Bspc"},  {qvoKeyNumPadEnter, "NUMPCR"},
      {qvoKeyEnd, "End"},  {qvoKeyPcEnd, "End"},     {qvoKeyNumPad4, "NP4"},     {qvoKeyButton8, "BT8"},
      {qvoKeyVolDown, "VolDwn"}, {qvoKeyHash, "#"},  {qvoKeyBackslash, "\\"},    {qvoKeyPrintScreen, "PrintScreen"},
      {130, "###"},        {199, "###"},             {qvoKeyAbsGameA, "5"},      {qvoKeyAbsASK, "LSK"},
      {qvoKeyAbsBSK, "RSK"}, {211, "###"},           {-3, "###"},
  };
  for (const Case& c : cases) {
    char name[QVO_KEY_DISPLAY_NAME_SIZE];
    // The 'x' fill shows whether a terminator was written.
    std::memset(name, 'x', sizeof name);
    EXPECT_EQ(hostCall([&] { return qvoKeyboardGetDisplayName(name, c.key, 1); }), 0) << c.key;
    // strnlen is bounded by the buffer, so an unterminated name cannot read past it.
    EXPECT_EQ(std::string(name, strnlen(name, sizeof name)), c.name) << c.key;
  }
}

// Most names come without their zero unless asked; the PC keys' own names
// (100-124, 131, 132) always have it.
TEST_F(Keyboard, DisplayNamesAreTerminatedOnlyWhereTheyMustBe) {
  struct Case {
    int32_t key;
    bool terminated;
  } cases[] = {{qvoKeyA, false}, {qvoKeyF10, false}, {qvoKeyAbsGameA, false}, {qvoKeyRCtrl, true},
               {qvoKeyPause, true}, {qvoKeyPrintScreen, true}, {qvoKeyScrollLock, true}, {qvoKeyAt, false}};
  for (const Case& c : cases) {
    // One byte more than QVO_KEY_DISPLAY_NAME_SIZE, so the byte after a name of full length can
    // still be checked.
    char name[QVO_KEY_DISPLAY_NAME_SIZE + 1];
    std::memset(name, 'x', sizeof name);
    // A last argument of 0 asks for no terminator. This call is made directly, not through
    // hostCall.
    ASSERT_EQ(qvoKeyboardGetDisplayName(name, c.key, 0), 0);
    const size_t length = std::strlen(qvoKeyDisplayName(c.key));
    // Only the byte right after the name is checked: it holds either the terminator or the
    // untouched 'x'.
    EXPECT_EQ(name[length], c.terminated ? '\0' : 'x') << c.key;
  }
}

// Properties 0, 1 and 2 answer for KeyHasKeypad, KeyHasAlphaKeys and KeyHasDirnKeys. Each is 1
// when its setting is absent, and the value "5" also reads as 1.
TEST_F(Keyboard, CapabilitiesFromTheSettings) {
  struct Case {
    const char* keypad;  // null: absent
    const char* letters;
    const char* directions;
    int32_t expected[3];
  } cases[] = {
      {nullptr, nullptr, nullptr, {1, 1, 1}},
      {"0", "5", nullptr, {0, 1, 1}},
      {"1", "0", "0", {1, 0, 0}},
  };
  for (const Case& c : cases) {
    // Fresh settings for each case, so an earlier case's values do not carry over into this start.
    freshSettings();
    if (c.keypad) setting("KeyHasKeypad", c.keypad);
    if (c.letters) setting("KeyHasAlphaKeys", c.letters);
    if (c.directions) setting("KeyHasDirnKeys", c.directions);
    restart(QVO_SUBSYSTEM_KEYBOARD);
    for (int32_t property = 0; property < 3; ++property)
      EXPECT_EQ(hostCall([property] { return qvoKeyboardGetInt(property); }), c.expected[property])
          << property << " " << (c.keypad ? c.keypad : "-");
  }
  EXPECT_EQ(hostCall([] { return qvoKeyboardGetInt(QVO_KEYBOARD_NUMPAD_ORIENTATION); }), 0);
}

TEST_F(Keyboard, LayoutValuesOfTheFirstStart) {
  int32_t value = -1;
  // Both layout values are read directly. On the first start value 0 is 1 and value 1 is 0.
  EXPECT_TRUE(qvoKeyboardLayoutValue(0, &value));
  EXPECT_EQ(value, 1) << "ASK is the left soft key";
  EXPECT_TRUE(qvoKeyboardLayoutValue(1, &value));
  EXPECT_EQ(value, 0);
  EXPECT_EQ(hostCall([] { return qvoDeviceGetInt(17); }), 1);

  // The values belong to the process: a later start with other settings keeps them.
  setting("KeyAbsASK", "RSK");
  restart(QVO_SUBSYSTEM_KEYBOARD);
  EXPECT_TRUE(qvoKeyboardLayoutValue(0, &value));
  EXPECT_EQ(value, 1);
  // Only after the values are forgotten does the next start take KeyAbsASK=RSK: value 0 becomes 0
  // and value 1 becomes 1.
  qvoInputTestAccess::ResetKeyboardLayout();
  restart(QVO_SUBSYSTEM_KEYBOARD);
  EXPECT_TRUE(qvoKeyboardLayoutValue(0, &value));
  EXPECT_EQ(value, 0);
  EXPECT_TRUE(qvoKeyboardLayoutValue(1, &value));
  EXPECT_EQ(value, 1);
}

TEST_F(Keyboard, ErrorsOfTheApi) {
  struct Case {
    const char* name;
    int32_t (*call)();
    int32_t result;
    DeviceError error;
  } cases[] = {
      {"state of 211", [] { return qvoKeyboardGetState(211); }, 0,
       {QVO_KEYBOARD_ERR_PARAM, QVO_SEVERITY_CALLER, "unknown key: 211"}},
      {"state of -1", [] { return qvoKeyboardGetState(-1); }, 0,
       {QVO_KEYBOARD_ERR_PARAM, QVO_SEVERITY_CALLER, "unknown key: -1"}},
      {"property 5", [] { return qvoKeyboardGetInt(5); }, -1, {QVO_KEYBOARD_ERR_PARAM, QVO_SEVERITY_FAILURE, ""}},
      {"property -1", [] { return qvoKeyboardGetInt(-1); }, -1, {QVO_KEYBOARD_ERR_PARAM, QVO_SEVERITY_FAILURE, ""}},
      {"set property 0", [] { return qvoKeyboardSetInt(0, 1); }, 1, {QVO_KEYBOARD_ERR_PARAM, QVO_SEVERITY_FAILURE, ""}},
      {"set character input 2", [] { return qvoKeyboardSetInt(4, 2); }, 1,
       {QVO_KEYBOARD_ERR_PARAM, QVO_SEVERITY_CALLER, "Keyboard character input can only be set to on (1) or off (0)"}},
      {"set character input to its value", [] { return qvoKeyboardSetInt(4, 0); }, 0, {0, 0, ""}},
      {"display name into no buffer", [] { return qvoKeyboardGetDisplayName(nullptr, 1, 1); }, 1,
       {QVO_KEYBOARD_ERR_PARAM, QVO_SEVERITY_CALLER, "null buffer"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(hostCall(c.call), c.result) << c.name;
    EXPECT_EQ(takeDeviceError(QVO_DEVICE_KEYBOARD), c.error) << c.name;
  }
}

TEST_F(Keyboard, AStoppedKeyboardAnswersUnavailable) {
  qvoSubsystemsTerminate(QVO_SUBSYSTEM_KEYBOARD);
  // Once the keyboard is stopped, most calls record this error. Update returns 1 and GetChar
  // returns QVO_KEYBOARD_NO_CHAR, and neither records anything.
  const DeviceError unavailable{QVO_KEYBOARD_ERR_UNAVAIL, QVO_SEVERITY_FAILURE, ""};
  struct Case {
    const char* name;
    int32_t (*call)();
    int32_t result;
    bool records;
  } cases[] = {
      {"update", [] { return qvoKeyboardUpdate(); }, 1, false},
      {"state", [] { return qvoKeyboardGetState(qvoKeyA); }, 0, true},
      {"any key", [] { return int32_t(qvoKeyboardAnyKey()); }, 0, true},
      {"property", [] { return qvoKeyboardGetInt(QVO_KEYBOARD_HAS_NUMPAD); }, 0, true},
      {"clear", [] { return qvoKeyboardClearState(), 0; }, 0, true},
      {"reset", [] { return qvoKeyboardReset(1), 0; }, 0, true},
      {"character", [] { return int32_t(qvoKeyboardGetChar()); }, QVO_KEYBOARD_NO_CHAR, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(hostCall(c.call), c.result) << c.name;
    const DeviceError expected = c.records ? unavailable : DeviceError{0, 0, ""};
    EXPECT_EQ(takeDeviceError(QVO_DEVICE_KEYBOARD), expected) << c.name;
  }
  registerAll();
  int32_t found = -1;
  // With the subsystem stopped, a key message finds no code and sends no event, even with the
  // events registered.
  onOSThread([&] { found = qvoKeyboardOnVirtualKey('A', 1); });
  EXPECT_EQ(found, 0);
  EXPECT_TRUE(yieldAndTake().empty());
}

}  // namespace
}  // namespace input_test
