// The host's API slots by number and by name, from the host's own slot
// list, so that no binder can drift from it. The names have internal
// linkage: every user gets a constant it can read at compile time.
#pragma once

#include <iterator>

#include "abi/qvo_abi.h"

// Slot numbers of the host's record, by name.
enum QkApiSlot : int {
#define QVO_API_SLOT(index, name, flags) QkApiSlot_##name = index,
#include "abi/qvo_api_slots.inc"
#undef QVO_API_SLOT
};

constexpr const char* kQvoApiSlotNames[] = {
#define QVO_API_SLOT(index, name, flags) #name,
#include "abi/qvo_api_slots.inc"
#undef QVO_API_SLOT
};
static_assert(std::size(kQvoApiSlotNames) == QVO_API_SLOT_COUNT);
