// The host extension "qvoVFS": mounts host folders as extra drives.
#pragma once

#include <cstdint>

// Registers the extension with the registry: four functions (error text,
// error code, mount, unmount), four zero flag words, no globals.
void qvoVFSRegister();

const char* qvoVFSGetErrorString();
int32_t qvoVFSGetError();
int32_t qvoVFSMount(const char* hostFolder, const char* prefix);  // 0 mounted, 1 not
int32_t qvoVFSUnmount(const char* prefix);                        // always 0
