// The keyboard device's state and API. The OS thread's window procedure
// writes the current key states and the character queue; the engine thread
// latches and reads them. One lock guards the whole state, and no event is
// raised while it is held: an event raised on an application thread inside
// its yield runs the game's callback at once, and that callback may call
// back into the keyboard.
#include "host/devices/input/keyboard.h"

#include <atomic>
#include <cstring>
#include <mutex>

#include "host/core/api/device/device_api.h"
#include "host/core/callbacks/callbacks.h"
#include "host/core/config/config.h"
#include "host/core/error/error.h"
#include "host/core/system/state_blocks.h"
#include "host/core/system/subsystems.h"
#include "host/core/util/qvo_string.h"
#include "host/devices/input/keyboard_internal.h"

qvoKeyboardLayout qvoKeyboardLayoutChosen;

namespace {

constexpr int kPairCount = 16;
constexpr int kQueueSize = 16;

enum Capability : uint8_t {
  CAPABILITY_KEYPAD = 1,
  CAPABILITY_LETTERS = 2,
  CAPABILITY_DIRECTIONS = 4,
};

struct AbstractPair {
  int32_t abstractCode;
  int32_t key;  // both 0: free
};

// State block 5.
struct KeyboardBlock {
  uint8_t configuredCapabilities;
  uint8_t capabilities;
  uint8_t current[QVO_KEY_COUNT];
  uint8_t latched[QVO_KEY_COUNT];
  AbstractPair pairs[kPairCount];
  uint16_t queue[kQueueSize];
  uint8_t queueHead;
  uint8_t queueCount;
  uint8_t rotateDirectionKeys;
  uint8_t characterInput;
  // Set by the init, cleared by the terminate: what the OS thread's
  // handlers take for the subsystem bit, which only the engine thread may
  // read without a lock.
  uint8_t active;
};

std::mutex g_keyboardLock;
KeyboardBlock g_keyboard;
qvoKeyVirtualMap g_virtualMap;  // outlives the block: the terminate frees it


struct AbstractSetting {
  int32_t code;
  const char* setting;
  int32_t defaultKey;
};

// The soft keys swap when the device says its left soft key is the
// positive one (device property 11).
int32_t defaultKeyOf(const AbstractSetting& row, bool leftSoftKeyPositive) {
  if (row.code == qvoKeyAbsASK) return leftSoftKeyPositive ? qvoKeyRSK : qvoKeyLSK;
  if (row.code == qvoKeyAbsBSK) return leftSoftKeyPositive ? qvoKeyLSK : qvoKeyRSK;
  return row.defaultKey;
}

constexpr AbstractSetting kAbstractKeys[] = {
    {qvoKeyAbsGameA, "KeyAbsGameA", qvoKey5},   {qvoKeyAbsGameB, "KeyAbsGameB", qvoKey6},
    {qvoKeyAbsGameC, "KeyAbsGameC", qvoKey8},   {qvoKeyAbsGameD, "KeyAbsGameD", qvoKey9},
    {qvoKeyAbsUp, "KeyAbsUp", qvoKeyUp},        {qvoKeyAbsDown, "KeyAbsDown", qvoKeyDown},
    {qvoKeyAbsLeft, "KeyAbsLeft", qvoKeyLeft},  {qvoKeyAbsRight, "KeyAbsRight", qvoKeyRight},
    {qvoKeyAbsOk, "KeyAbsOk", qvoKeyOk},        {qvoKeyAbsASK, "KeyAbsASK", qvoKeyLSK},
    {qvoKeyAbsBSK, "KeyAbsBSK", qvoKeyRSK},
};

bool keyboardActive() { return qvoSubsystemIsActive(QVO_SUBSYSTEM_KEYBOARD); }

void keyboardUnavailable() {
  qvoErrorRecord(QVO_DEVICE_KEYBOARD, QVO_KEYBOARD_ERR_UNAVAIL, QVO_SEVERITY_FAILURE, nullptr);
}
void keyboardParamError() {
  qvoErrorRecord(QVO_DEVICE_KEYBOARD, QVO_KEYBOARD_ERR_PARAM, QVO_SEVERITY_FAILURE, nullptr);
}

// ---- the abstract keys (lock held) --------------------------------------------------------------

void storePair(int32_t abstractCode, int32_t key) {
  for (AbstractPair& pair : g_keyboard.pairs) {
    if (pair.abstractCode == 0 && pair.key == 0) {
      pair = {abstractCode, key};
      return;
    }
  }
  // No pair left: the mapping is dropped.
}

void mapAbstractKeys() {
  for (AbstractPair& pair : g_keyboard.pairs) pair = {0, 0};
  qvoErrorSuspendScope internal;
  const bool leftSoftKeyPositive = qvoDeviceGetInt(QVO_DEVICE_PROP_LEFT_SOFT_KEY_POSITIVE) != 0;
  char value[QVO_CONFIG_VALUE_SIZE];
  char name[64];
  for (const AbstractSetting& row : kAbstractKeys) {
    const bool present = qvoSettingGetString(row.setting, value) == 0;
    storePair(row.code, present ? qvoKeyCodeFromName(value) : defaultKeyOf(row, leftSoftKeyPositive));
  }
  // Then the extra mappings, <setting>2, <setting>3, ... up to the first
  // absent one: after every key has its own pair, so that extras of one key
  // never take the pair of another.
  for (const AbstractSetting& row : kAbstractKeys) {
    for (int n = 2;; ++n) {
      qvoStrFormat(name, sizeof name, "%s%d", row.setting, n);
      if (qvoSettingGetString(name, value) != 0) break;
      storePair(row.code, qvoKeyCodeFromName(value));
    }
  }
}

int32_t firstKeyOf(int32_t abstractCode) {
  for (const AbstractPair& pair : g_keyboard.pairs)
    if (pair.abstractCode == abstractCode) return pair.key;
  return 0;
}

void readCapability(const char* setting, uint8_t bit) {
  int32_t value = 0;
  if (qvoSettingGetInt(setting, &value) != 0) return;
  g_keyboard.configuredCapabilities |= bit;
  if (value != 0) g_keyboard.capabilities |= bit;
}

void chooseLayout(bool mapBuilt) {
  if (qvoKeyboardLayoutChosen.values[0].load() != 0 || qvoKeyboardLayoutChosen.values[1].load() != 0) return;
  const bool leftSoftKey = mapBuilt && firstKeyOf(qvoKeyAbsASK) == qvoKeyLSK;
  qvoKeyboardLayoutChosen.values[0].store(leftSoftKey ? 1 : 0);
  qvoKeyboardLayoutChosen.values[1].store(leftSoftKey ? 0 : 1);
  qvoKeyboardLayoutChosen.set.store(true);
}

void clearStates() {
  std::memset(g_keyboard.current, 0, sizeof g_keyboard.current);
  std::memset(g_keyboard.latched, 0, sizeof g_keyboard.latched);
  g_keyboard.queueHead = 0;
  g_keyboard.queueCount = 0;
}

// ---- events -----------------------------------------------------------------------------------

void sendKeyEvent(int32_t key, int32_t down) {
  qvoKeyboardKeyEvent record{key, down};
  qvoCallbackEvent event;
  qvoCallbackEventInit(&event, QVO_DEVICE_KEYBOARD, QVO_KEYBOARD_CALLBACK_KEY);
  event.systemData = &record;
  event.dataSize = sizeof record;
  qvoErrorSuspendScope internal;
  qvoCallbacksDispatch(&event);
}

void queueAbstractKeyEvent(int32_t abstractCode, int32_t down) {
  qvoKeyboardKeyEvent record{abstractCode, down};
  qvoErrorSuspendScope internal;
  qvoCallbacksQueue(QVO_DEVICE_KEYBOARD, QVO_KEYBOARD_CALLBACK_KEY, &record, sizeof record, 0, 0, nullptr, nullptr);
}

void sendCharEvent(uint16_t character) {
  qvoKeyboardCharEvent record = character;
  qvoCallbackEvent event;
  qvoCallbackEventInit(&event, QVO_DEVICE_KEYBOARD, QVO_KEYBOARD_CALLBACK_CHAR);
  event.systemData = &record;
  event.dataSize = sizeof record;
  qvoErrorSuspendScope internal;
  qvoCallbacksDispatch(&event);
}

}  // namespace

// ---- the subsystem ----------------------------------------------------------------------------

int qvoKeyboardInit() {
  bool characterInput, rotate;
  {
    qvoErrorSuspendScope internal;
    characterInput = !qvoSettingGetBoolDefault("KeyCharDisable", true);
    rotate = qvoSettingGetBoolDefault("KeyDpadRotWithSur", false);
  }
  std::lock_guard<std::mutex> hold(g_keyboardLock);
  qvoStateBlockInit(QVO_STATE_BLOCK_KEYBOARD, &g_keyboard, sizeof g_keyboard);
  g_keyboard.characterInput = characterInput ? 1 : 0;
  g_keyboard.rotateDirectionKeys = rotate ? 1 : 0;
  const bool mapBuilt = qvoKeyVirtualMapBuild(&g_virtualMap);
  mapAbstractKeys();
  chooseLayout(mapBuilt);
  {
    qvoErrorSuspendScope internal;
    readCapability("KeyHasDirnKeys", CAPABILITY_DIRECTIONS);
    readCapability("KeyHasAlphaKeys", CAPABILITY_LETTERS);
    readCapability("KeyHasKeypad", CAPABILITY_KEYPAD);
  }
  if (!mapBuilt) return 1;
  g_keyboard.active = 1;
  return 0;
}

int qvoKeyboardTerminate() {
  std::lock_guard<std::mutex> hold(g_keyboardLock);
  g_virtualMap.built = false;
  qvoStateBlockRelease(QVO_STATE_BLOCK_KEYBOARD, &g_keyboard, sizeof g_keyboard);
  return 0;
}

bool qvoKeyboardLayoutValue(int32_t index, int32_t* value) {
  if (index < 0 || index > 1 || !qvoKeyboardLayoutChosen.set.load()) return false;
  *value = qvoKeyboardLayoutChosen.values[index].load();
  return true;
}

// ---- fed by the window procedure ----------------------------------------------------------------

int32_t qvoKeyboardOnVirtualKey(uint32_t virtualKey, int32_t down) {
  int32_t key;
  {
    std::lock_guard<std::mutex> hold(g_keyboardLock);
    if (!g_keyboard.active) return 0;
    key = qvoKeyVirtualMapFind(g_virtualMap, virtualKey);
  }
  if (key == 0) return 0;
  qvoKeyboardSetKey(key, down);
  return 1;
}

void qvoKeyboardSetKey(int32_t key, int32_t down) {
  int32_t abstractCodes[kPairCount];
  int abstractCount = 0;
  {
    std::lock_guard<std::mutex> hold(g_keyboardLock);
    if (!g_keyboard.active || key < 1 || key >= QVO_KEY_COUNT) return;
    if (g_keyboard.rotateDirectionKeys && key >= qvoKeyLeft && key <= qvoKeyDown) {
      // Left, Up, Right, Down turn with the keypad; this host's keypad
      // never turns (property 3 is 0).
      constexpr int32_t kOrientation = 0;
      key = qvoKeyLeft + (key - qvoKeyLeft + kOrientation) % 4;
    }
    uint8_t& state = g_keyboard.current[key];
    if (down) {
      if (state & QVO_INPUT_DOWN) return;  // a held key's repeats change nothing
      state |= QVO_INPUT_DOWN | QVO_INPUT_PRESSED;
    } else {
      if (!(state & QVO_INPUT_DOWN)) return;
      state = uint8_t((state & ~QVO_INPUT_DOWN) | QVO_INPUT_RELEASED);
    }
    for (const AbstractPair& pair : g_keyboard.pairs)
      if (pair.abstractCode != 0 && pair.key == key) abstractCodes[abstractCount++] = pair.abstractCode;
  }
  const int32_t pressed = down ? 1 : 0;
  sendKeyEvent(key, pressed);
  for (int i = 0; i < abstractCount; ++i) queueAbstractKeyEvent(abstractCodes[i], pressed);
}

void qvoKeyboardOnChar(uint32_t character) {
  if (character >= QVO_KEYBOARD_NO_CHAR) return;  // not a UTF-16 unit
  {
    std::lock_guard<std::mutex> hold(g_keyboardLock);
    if (!g_keyboard.characterInput) return;
    // A full queue loses its oldest character, never the new one.
    if (g_keyboard.queueCount == kQueueSize) {
      g_keyboard.queueHead = uint8_t((g_keyboard.queueHead + 1) % kQueueSize);
      --g_keyboard.queueCount;
    }
    g_keyboard.queue[(g_keyboard.queueHead + g_keyboard.queueCount) % kQueueSize] = uint16_t(character);
    ++g_keyboard.queueCount;
  }
  sendCharEvent(uint16_t(character));
}

void qvoKeyboardReset(int32_t sendKeyUps) {
  bool down[qvoKeyAbsGameA] = {};
  {
    std::lock_guard<std::mutex> hold(g_keyboardLock);
    if (!g_keyboard.active) {
      // The window procedure resets on the OS thread, which has no error
      // state: there the error is dropped, not parked for the next poster.
      if (qvoDeviceThreadState()) keyboardUnavailable();
      return;
    }
    if (sendKeyUps)
      for (int32_t key = 0; key < qvoKeyAbsGameA; ++key) down[key] = (g_keyboard.latched[key] & QVO_INPUT_DOWN) != 0;
  }
  for (int32_t key = 0; key < qvoKeyAbsGameA; ++key)
    if (down[key]) qvoKeyboardSetKey(key, 0);
  std::lock_guard<std::mutex> hold(g_keyboardLock);
  clearStates();
}

// ---- API ------------------------------------------------------------------------------------------

int32_t qvoKeyboardUpdate() {
  if (!keyboardActive()) return 1;
  std::lock_guard<std::mutex> hold(g_keyboardLock);
  for (int32_t key = 0; key < QVO_KEY_COUNT; ++key) {
    g_keyboard.latched[key] = g_keyboard.current[key];
    g_keyboard.current[key] &= QVO_INPUT_DOWN;
  }
  return 0;
}

int32_t qvoKeyboardGetState(int32_t key) {
  if (!keyboardActive()) {
    keyboardUnavailable();
    return 0;
  }
  if (key < 0 || key >= QVO_KEY_COUNT) {
    qvoErrorRecord(QVO_DEVICE_KEYBOARD, QVO_KEYBOARD_ERR_PARAM, QVO_SEVERITY_CALLER, "unknown key: %d", key);
    return 0;
  }
  std::lock_guard<std::mutex> hold(g_keyboardLock);
  if (key < QVO_KEY_FIRST_ABSTRACT) return g_keyboard.latched[key];
  uint8_t state = 0;
  for (const AbstractPair& pair : g_keyboard.pairs)
    if (pair.abstractCode == key && pair.key >= 0 && pair.key < QVO_KEY_COUNT) state |= g_keyboard.latched[pair.key];
  return state;
}

uint8_t qvoKeyboardAnyKey() {
  if (!keyboardActive()) {
    keyboardUnavailable();
    return 0;
  }
  std::lock_guard<std::mutex> hold(g_keyboardLock);
  for (int32_t key = 0; key < QVO_KEY_FIRST_ABSTRACT; ++key)
    if (g_keyboard.latched[key] & QVO_INPUT_PRESSED) return uint8_t(key);
  return 0;
}

uint16_t qvoKeyboardGetChar() {
  std::lock_guard<std::mutex> hold(g_keyboardLock);
  if (g_keyboard.queueCount == 0) return QVO_KEYBOARD_NO_CHAR;
  const uint16_t character = g_keyboard.queue[g_keyboard.queueHead];
  g_keyboard.queueHead = uint8_t((g_keyboard.queueHead + 1) % kQueueSize);
  --g_keyboard.queueCount;
  return character;
}

void qvoKeyboardClearState() {
  if (!keyboardActive()) {
    keyboardUnavailable();
    return;
  }
  std::lock_guard<std::mutex> hold(g_keyboardLock);
  clearStates();
}

int32_t qvoKeyboardGetInt(int32_t property) {
  if (!keyboardActive()) {
    keyboardUnavailable();
    return 0;
  }
  std::lock_guard<std::mutex> hold(g_keyboardLock);
  // A capability the settings do not give is there.
  auto capability = [](uint8_t bit) {
    if (!(g_keyboard.configuredCapabilities & bit)) return 1;
    return (g_keyboard.capabilities & bit) ? 1 : 0;
  };
  switch (property) {
    case QVO_KEYBOARD_HAS_NUMPAD: return capability(CAPABILITY_KEYPAD);
    case QVO_KEYBOARD_HAS_ALPHA: return capability(CAPABILITY_LETTERS);
    case QVO_KEYBOARD_HAS_DIRECTION: return capability(CAPABILITY_DIRECTIONS);
    case QVO_KEYBOARD_NUMPAD_ORIENTATION: return 0;
    case QVO_KEYBOARD_CHAR_INPUT: return g_keyboard.characterInput;
    default: break;
  }
  keyboardParamError();
  return -1;
}

int32_t qvoKeyboardSetInt(int32_t property, int32_t value) {
  if (property != QVO_KEYBOARD_CHAR_INPUT) {
    keyboardParamError();
    return 1;
  }
  if (value != 0 && value != 1) {
    qvoErrorRecord(QVO_DEVICE_KEYBOARD, QVO_KEYBOARD_ERR_PARAM, QVO_SEVERITY_CALLER,
                   "Keyboard character input can only be set to on (1) or off (0)");
    return 1;
  }
  std::lock_guard<std::mutex> hold(g_keyboardLock);
  g_keyboard.characterInput = uint8_t(value);
  return 0;
}

int32_t qvoKeyboardGetDisplayName(char* buffer, int32_t key, int32_t terminate) {
  if (!buffer) {
    qvoErrorRecord(QVO_DEVICE_KEYBOARD, QVO_KEYBOARD_ERR_PARAM, QVO_SEVERITY_CALLER, "null buffer");
    return 1;
  }
  int32_t named = key;
  if (key >= QVO_KEY_FIRST_ABSTRACT && key < QVO_KEY_COUNT) {
    std::lock_guard<std::mutex> hold(g_keyboardLock);
    named = firstKeyOf(key);
    if (named <= 0 || named >= QVO_KEY_FIRST_ABSTRACT) return 1;
  }
  const char* name = qvoKeyDisplayName(named);
  const size_t length = std::strlen(name);
  std::memcpy(buffer, name, length);
  if (terminate || qvoKeyDisplayNameAlwaysTerminated(named)) buffer[length] = '\0';
  return 0;
}
