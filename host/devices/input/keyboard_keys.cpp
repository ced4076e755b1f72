// The key table: for every key code its configuration name, its display
// name and the PC key that sets it. The PC keys are those of a United
// Kingdom layout (VK_OEM_7 is "#", VK_OEM_3 "'", VK_OEM_8 "`").
#include <cstring>

#include "host/core/window/window_messages.h"
#include "host/devices/input/keyboard.h"
#include "host/devices/input/keyboard_internal.h"

namespace {

// Virtual keys that the window part's list does not name.
constexpr uint32_t VK_LSHIFT = 0xA0;
constexpr uint32_t VK_RSHIFT = 0xA1;
constexpr uint32_t VK_LCONTROL = 0xA2;
constexpr uint32_t VK_RCONTROL = 0xA3;
constexpr uint32_t VK_LMENU = 0xA4;
constexpr uint32_t VK_RMENU = 0xA5;

constexpr const char* kUnnamed = "###";

// Codes 0-132; 133-199 are unnamed and 200-210 are the abstract keys.
constexpr qvoKeyRow kKeys[] = {
    /* 0 */ {nullptr, kUnnamed, 0},
    {"Esc", "Esc", QVO_VK_ESCAPE},
    {"Tab", "Tab", QVO_VK_TAB},
    {"Backspace", "Bspc", QVO_VK_BACK},
    {"Enter", "CR", QVO_VK_RETURN},
    {"Shift", "Shift", VK_LSHIFT},
    {"Control", "Ctrl", VK_LCONTROL},
    {nullptr, kUnnamed, 0},
    {"Space", "Spc", QVO_VK_SPACE},
    {"Left", "Left", QVO_VK_LEFT},
    /* 10 */ {"Up", "Up", QVO_VK_UP},
    {"Right", "Right", QVO_VK_RIGHT},
    {"Down", "Down", QVO_VK_DOWN},
    {"0", "0", '0'}, {"1", "1", '1'}, {"2", "2", '2'}, {"3", "3", '3'}, {"4", "4", '4'},
    {"5", "5", '5'}, {"6", "6", '6'}, {"7", "7", '7'}, {"8", "8", '8'}, {"9", "9", '9'},
    /* 23 */ {"A", "A", 'A'}, {"B", "B", 'B'}, {"C", "C", 'C'}, {"D", "D", 'D'}, {"E", "E", 'E'},
    {"F", "F", 'F'}, {"G", "G", 'G'}, {"H", "H", 'H'}, {"I", "I", 'I'}, {"J", "J", 'J'},
    {"K", "K", 'K'}, {"L", "L", 'L'}, {"M", "M", 'M'}, {"N", "N", 'N'}, {"O", "O", 'O'},
    {"P", "P", 'P'}, {"Q", "Q", 'Q'}, {"R", "R", 'R'}, {"S", "S", 'S'}, {"T", "T", 'T'},
    {"U", "U", 'U'}, {"V", "V", 'V'}, {"W", "W", 'W'}, {"X", "X", 'X'}, {"Y", "Y", 'Y'},
    {"Z", "Z", 'Z'},
    /* 49 */ {"F1", "F1", QVO_VK_F1}, {"F2", "F2", QVO_VK_F1 + 1}, {"F3", "F3", QVO_VK_F1 + 2},
    {"F4", "F4", QVO_VK_F1 + 3}, {"F5", "F5", QVO_VK_F1 + 4}, {"F6", "F6", QVO_VK_F1 + 5},
    {"F7", "F7", QVO_VK_F1 + 6}, {"F8", "F8", QVO_VK_F1 + 7}, {"F9", "F9", QVO_VK_F1 + 8},
    /* 58 */ {"F10", "F10", QVO_VK_F10},
    /* 59 */ {"NumPad0", "NP0", QVO_VK_NUMPAD0}, {"NumPad1", "NP1", QVO_VK_NUMPAD0 + 1},
    {"NumPad2", "NP2", QVO_VK_NUMPAD0 + 2}, {"NumPad3", "NP3", QVO_VK_NUMPAD0 + 3},
    {"NumPad4", "NP4", QVO_VK_NUMPAD0 + 4}, {"NumPad5", "NP5", QVO_VK_NUMPAD0 + 5},
    {"NumPad6", "NP6", QVO_VK_NUMPAD0 + 6}, {"NumPad7", "NP7", QVO_VK_NUMPAD0 + 7},
    {"NumPad8", "NP8", QVO_VK_NUMPAD0 + 8}, {"NumPad9", "NP9", QVO_VK_NUMPAD0 + 9},
    /* 69 */ {"NumPadPlus", "NPPlus", QVO_VK_ADD},
    {"NumPadMinus", "NPMin", QVO_VK_SUBTRACT},
    {"NumPadEnter", "NUMPCR", QVO_KEYBOARD_VK_NUMPAD_ENTER},
    {"RSK", "RSK", 0},
    {"LSK", "LSK", 0},
    {"LS", "LS", 0},
    {"RS", "RS", 0},
    {"Hash", "#", QVO_VK_OEM_7},
    {"Star", "*", QVO_VK_MULTIPLY},
    {"Ok", "Ok", 0},
    /* 79 */ {"CLR", "Clr", 0},
    {"VolUp", "VolUp", 0},
    {"VolDown", "VolDwn", 0},
    {"Camera", "Cam", 0},
    {"Mic", "Mic", 0},
    {"Fn", "Fn", 0},
    {"Sym", "Sym", 0},
    {"Accept", "Accept", 0},
    {"End", "End", 0},
    {"HomePage", "HomePage", 0},
    /* 89 */ {"Button1", "BT1", 0}, {"Button2", "BT2", 0}, {"Button3", "BT3", 0}, {"Button4", "BT4", 0},
    {"Button5", "BT5", 0}, {"Button6", "BT6", 0}, {"Button7", "BT7", 0}, {"Button8", "BT8", 0},
    /* 97 */ {"F11", "F11", QVO_VK_F11},
    {"F12", "F12", QVO_VK_F12},
    {"Alt", "Alt", VK_LMENU},
    /* 100 */ {nullptr, "RCtrl", VK_RCONTROL},
    {nullptr, "RAlt", VK_RMENU},
    {nullptr, "RShift", VK_RSHIFT},
    {nullptr, "`", QVO_VK_OEM_8},
    {"Comma", ",", QVO_VK_OEM_COMMA},
    {"Period", ".", QVO_VK_OEM_PERIOD},
    {nullptr, "/", QVO_VK_OEM_2},
    {nullptr, "\\", QVO_VK_OEM_5},
    {nullptr, ";", QVO_VK_OEM_1},
    {nullptr, "'", QVO_VK_OEM_3},
    /* 110 */ {nullptr, "[", QVO_VK_OEM_4},
    {nullptr, "]", QVO_VK_OEM_6},
    {nullptr, "=", QVO_VK_OEM_PLUS},
    {"Minus", "-", QVO_VK_OEM_MINUS},
    {nullptr, "CapsLock", QVO_VK_CAPITAL},
    {nullptr, "NumPad .", QVO_VK_DECIMAL},
    {nullptr, "NumPad /", QVO_VK_DIVIDE},
    {nullptr, "NumLock", QVO_VK_NUMLOCK},
    {nullptr, "Insert", QVO_VK_INSERT},
    {"Home", "Home", QVO_VK_HOME},
    /* 120 */ {nullptr, "PageUp", QVO_VK_PRIOR},
    {nullptr, "PageDown", QVO_VK_NEXT},
    {nullptr, "End", QVO_VK_END},
    {nullptr, "Del", QVO_VK_DELETE},
    {nullptr, "Pause", QVO_VK_PAUSE},
    {"At", "@", 0},
    {"Back", "Back", 0},
    {"Menu", "Menu", 0},
    {"Search", "Search", 0},
    {nullptr, kUnnamed, 0},
    /* 130 */ {nullptr, kUnnamed, 0},
    {nullptr, "PrintScreen", QVO_VK_SNAPSHOT},
    {nullptr, "ScrollLock", QVO_VK_SCROLL},
};

constexpr int32_t kTableCount = int32_t(sizeof kKeys / sizeof kKeys[0]);
static_assert(kTableCount == QVO_KEY_TABLE_COUNT);

constexpr bool isDigit(char c) { return c >= '0' && c <= '9'; }

// "F01"-"F09", "NumPad00"-"NumPad09", "Button01"-"Button08": a name with a
// two-digit number whose first digit is 0 names the same key as the name
// with one digit.
int32_t codeOfZeroPadded(const char* name, size_t length) {
  struct Family {
    const char* prefix;
    int32_t firstCode;
    int lowest, highest;
  };
  constexpr Family kFamilies[] = {
      {"F", qvoKeyF1, 1, 9},
      {"NumPad", qvoKeyNumPad0, 0, 9},
      {"Button", qvoKeyButton1, 1, 8},
  };
  for (const Family& family : kFamilies) {
    const size_t prefixLength = strlen(family.prefix);
    if (length != prefixLength + 2 || strncmp(name, family.prefix, prefixLength) != 0) continue;
    const char tens = name[prefixLength], units = name[prefixLength + 1];
    if (tens != '0' || !isDigit(units)) return 0;
    const int number = units - '0';
    if (number < family.lowest || number > family.highest) return 0;
    return family.firstCode + (number - family.lowest);
  }
  return 0;
}

}  // namespace

const qvoKeyRow* const qvoKeyTable = kKeys;

int32_t qvoKeyCodeFromName(const char* name) {
  if (!name || !*name) return 0;
  for (int32_t code = 1; code < kTableCount; ++code)
    if (kKeys[code].config && strcmp(kKeys[code].config, name) == 0) return code;
  const size_t length = strlen(name);
  if (length == 1 && name[0] >= 'a' && name[0] <= 'z') return qvoKeyA + (name[0] - 'a');
  return codeOfZeroPadded(name, length);
}

const char* qvoKeyDisplayName(int32_t key) {
  return key >= 0 && key < kTableCount ? kKeys[key].display : kUnnamed;
}

bool qvoKeyDisplayNameAlwaysTerminated(int32_t key) {
  return (key >= qvoKeyRCtrl && key <= qvoKeyPause) || key == qvoKeyPrintScreen || key == qvoKeyScrollLock;
}

uint32_t qvoKeyboardTranslateVirtualKey(uint32_t virtualKey, uint32_t keyFlags) {
  const bool extended = (keyFlags & QVO_KF_EXTENDED) != 0;
  switch (virtualKey) {
    case QVO_VK_RETURN: return extended ? QVO_KEYBOARD_VK_NUMPAD_ENTER : QVO_VK_RETURN;
    // The right Shift key has a scan code of its own (0x36); Control and Alt
    // tell right from left by the extended flag.
    case QVO_VK_SHIFT: return ((keyFlags >> 16) & 0xFF) == 0x36 ? VK_RSHIFT : VK_LSHIFT;
    case QVO_VK_CONTROL: return extended ? VK_RCONTROL : VK_LCONTROL;
    case QVO_VK_MENU: return extended ? VK_RMENU : VK_LMENU;
    default: return virtualKey;
  }
}

bool qvoKeyVirtualMapBuild(qvoKeyVirtualMap* map) {
  if (map->built) return false;
  for (uint8_t& code : map->codes) code = 0;
  map->numpadEnter = 0;
  for (int32_t code = 1; code < kTableCount; ++code) {
    const uint32_t virtualKey = kKeys[code].virtualKey;
    if (virtualKey == QVO_KEYBOARD_VK_NUMPAD_ENTER)
      map->numpadEnter = uint8_t(code);
    else if (virtualKey != 0 && virtualKey < 256)
      map->codes[virtualKey] = uint8_t(code);
  }
  map->built = true;
  return true;
}

int32_t qvoKeyVirtualMapFind(const qvoKeyVirtualMap& map, uint32_t virtualKey) {
  if (!map.built) return 0;
  if (virtualKey == QVO_KEYBOARD_VK_NUMPAD_ENTER) return map.numpadEnter;
  return virtualKey < 256 ? map.codes[virtualKey] : 0;
}
