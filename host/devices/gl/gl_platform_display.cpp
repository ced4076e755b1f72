#include "host/devices/gl/gl_platform_display.h"

#include <cstring>
#include <initializer_list>

qvoEglGetPlatformDisplay qvoGLX11PlatformDisplayFunction(const qvoEglLookups& lookups) {
  if (!lookups.getProcAddress || !lookups.queryString) return nullptr;
  // The client extensions: a library older than them answers null (and an
  // error nobody reads). eglGetProcAddress may hand out a stub for any
  // name, so only what the list offers is asked for.
  constexpr int32_t kExtensions = 0x3055;  // EGL_EXTENSIONS
  void* const noDisplay = nullptr;         // EGL_NO_DISPLAY: the client's
  const char* const client = lookups.queryString(noDisplay, kExtensions);
  struct Way {
    const char* extension;
    const char* function;
  };
  for (const Way way : {Way{"EGL_KHR_platform_x11", "eglGetPlatformDisplay"},
                        Way{"EGL_EXT_platform_x11", "eglGetPlatformDisplayEXT"}}) {
    if (!qvoGLExtensionListHas(client, way.extension)) continue;
    if (void* function = lookups.getProcAddress(way.function))
      return reinterpret_cast<qvoEglGetPlatformDisplay>(function);
  }
  return nullptr;
}

bool qvoGLExtensionListHas(const char* list, const char* name) {
  if (!list) return false;
  const size_t length = std::strlen(name);
  for (const char* at = std::strstr(list, name); at; at = std::strstr(at + 1, name)) {
    const bool starts = at == list || at[-1] == ' ';
    const bool ends = at[length] == '\0' || at[length] == ' ';
    if (starts && ends) return true;
  }
  return false;
}
