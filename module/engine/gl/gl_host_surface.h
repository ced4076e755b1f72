// The numbers of the host's surface service that the layer passes: the
// properties qvoSurfaceGetInt answers and the event qvoSurfaceRegister
// takes.
#pragma once

#include <cstdint>

inline constexpr int32_t QK_SURFACE_PROP_WIDTH = 0;
inline constexpr int32_t QK_SURFACE_PROP_HEIGHT = 1;
inline constexpr int32_t QK_SURFACE_PROP_PIXEL_TYPE = 3;
inline constexpr int32_t QK_SURFACE_PROP_DEVICE_WIDTH = 4;
inline constexpr int32_t QK_SURFACE_PROP_DEVICE_HEIGHT = 5;
inline constexpr int32_t QK_SURFACE_PROP_ROTATION = 11;

inline constexpr int32_t QK_SURFACE_EVENT_SIZE_CHANGED = 1;
