/*
 * Sets an entry's reference and code and zeroes its reserved field.
 */
#include "module/game/body/key_entry.h"

void KeyEntry::init(void* newRef, int32_t newCode) {
  ref = newRef;
  code = newCode;
  reserved = 0;
}
