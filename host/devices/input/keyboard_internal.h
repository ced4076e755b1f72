// Shared by the keyboard's files: the virtual-key map and the key table's
// names.
#pragma once

#include <atomic>
#include <cstdint>

// Device properties 17 and 18, chosen by the first start for the life of
// the process.
struct qvoKeyboardLayout {
  std::atomic<int32_t> values[2];
  std::atomic<bool> set{false};
};
extern qvoKeyboardLayout qvoKeyboardLayoutChosen;

// Enter with the extended-key flag: the keypad's Enter.
constexpr uint32_t QVO_KEYBOARD_VK_NUMPAD_ENTER = 0xFFFF;

// From virtual key to the key code it sets (one code per virtual key; 0 for
// none).
struct qvoKeyVirtualMap {
  bool built;
  uint8_t codes[256];
  uint8_t numpadEnter;
};

// Fills the map from the key table; false when it is built already.
bool qvoKeyVirtualMapBuild(qvoKeyVirtualMap* map);
int32_t qvoKeyVirtualMapFind(const qvoKeyVirtualMap& map, uint32_t virtualKey);

// The key table: for every key code 0-132 its configuration name, its
// display name and the PC key that sets it.
struct qvoKeyRow {
  const char* config;   // null: the settings cannot name it
  const char* display;
  uint32_t virtualKey;  // 0: no PC key sets it
};
constexpr int32_t QVO_KEY_TABLE_COUNT = 133;
extern const qvoKeyRow* const qvoKeyTable;

// "###" for codes that have no name (and for any code outside the table).
const char* qvoKeyDisplayName(int32_t key);
// Display names that are written with their terminating zero whatever the
// caller asks.
bool qvoKeyDisplayNameAlwaysTerminated(int32_t key);
