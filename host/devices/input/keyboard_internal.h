// Shared by the keyboard's files: the virtual-key map and the key table's
// names.
#pragma once

#include <cstdint>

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

// "###" for codes that have no name (and for any code outside the table).
const char* qvoKeyDisplayName(int32_t key);
// Display names that are written with their terminating zero whatever the
// caller asks.
bool qvoKeyDisplayNameAlwaysTerminated(int32_t key);
