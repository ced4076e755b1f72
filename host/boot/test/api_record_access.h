// What tests read beside an API record: the slot list's names, for lookups
// by name and for messages.
#pragma once

#include "abi/qvo_abi.h"

struct qvoApiRecordTestAccess {
  // The name of a slot, from the slot list every record is built from; null
  // outside 0-545.
  static const char* SlotName(int slot) {
    static const char* const kNames[] = {
#define QVO_API_SLOT(index, name, flags) #name,
#include "abi/qvo_api_slots.inc"
#undef QVO_API_SLOT
    };
    return slot >= 0 && slot < QVO_API_SLOT_COUNT ? kNames[slot] : nullptr;
  }
};
