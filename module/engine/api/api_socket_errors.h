// The errors of the host's socket API (qvoSocketGetError) that the
// module's socket users act on.
#pragma once

#include <cstdint>

inline constexpr int32_t QK_SOCKET_ERROR_WOULD_BLOCK = 1000;
inline constexpr int32_t QK_SOCKET_ERROR_IN_PROGRESS = 1001;
