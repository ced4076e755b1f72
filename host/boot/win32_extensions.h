// The built-in extensions Win32Surface and Win32DataDirChange.
#pragma once

#include "host/core/ext/ext_registry.h"

extern const qvoExtBuiltin qvoWin32SurfaceExtension;
extern const qvoExtBuiltin qvoWin32DataDirExtension;
