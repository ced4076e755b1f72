// The host extension "qvoVFS": mounts host folders as extra drives.
#pragma once

#include <cstdint>

#include "host/core/ext/ext_kit.h"
#include "host/core/ext/ext_registry.h"

constexpr const char* QVO_VFS_EXT_NAME = "qvoVFS";
constexpr int32_t QVO_VFS_EXT_ID = qvoExtIdOf(QVO_VFS_EXT_NAME);

int32_t qvoVFSMount(const char* hostFolder, const char* prefix);  // 0 mounted, 1 not
int32_t qvoVFSUnmount(const char* prefix);                        // always 0

// The built-in extension qvoVFS: four functions (error text, error code,
// mount, unmount), four zero flag words, no globals.
extern const qvoExtBuiltin qvoVFSExtension;
