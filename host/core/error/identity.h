// The one place that answers what device the host is: the identity it
// reports to the game, and the desktop size.
#pragma once

#include <cstdint>

// The identity the game sees, so that it takes its desktop paths.
constexpr int32_t QVO_IDENTITY_OS_ID = 3;
constexpr const char* QVO_IDENTITY_OS_NAME = "WINDOWS";
constexpr int32_t QVO_IDENTITY_DEVICE_ID = 2;
constexpr const char* QVO_IDENTITY_DEVICE_NAME = "Windows";
constexpr const char* QVO_IDENTITY_DEVICE_CLASS = "";
constexpr int32_t QVO_IDENTITY_DEVICE_CLASS_ID = 3000;
constexpr int32_t QVO_IDENTITY_ARCH_ID = 9;
constexpr const char* QVO_IDENTITY_ARCH_NAME = "X86";
// The loader's version: the module's interface version it runs.
constexpr uint8_t QVO_LOADER_VERSION_MAJOR = 4;
constexpr uint8_t QVO_LOADER_VERSION_MINOR = 36;
constexpr uint8_t QVO_LOADER_VERSION_PATCH = 0;
// A fixed OS version (major << 16 | minor), so the build machine's kernel
// never leaks into configuration conditions.
constexpr int32_t QVO_IDENTITY_OS_VERSION = (6 << 16) | 2;

struct qvoDesktopSize {
  int32_t width;
  int32_t height;
};

// The primary display's size in pixels.
qvoDesktopSize qvoDesktopGetSize();
// The window system sets the real size; tests inject theirs.
void qvoDesktopSetSize(qvoDesktopSize size);
