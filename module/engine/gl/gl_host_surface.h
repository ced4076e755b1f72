// The event of the host's surface service that the layer registers for
// (its properties are named with the other devices' in abi/).
#pragma once

#include <cstdint>

inline constexpr int32_t QK_SURFACE_EVENT_SIZE_CHANGED = 1;
