// The library's display for the X11 connection the GL window draws
// through, asked for as an X11 display. eglGetDisplay guesses the kind of
// a native display, and the guess follows EGL_PLATFORM from the
// environment (some Wayland desktops export EGL_PLATFORM=wayland): a
// library that took the X11 connection for a Wayland one died inside it.
// Asked for by its platform, the display is the same whatever the
// environment says. Only a library that offers no X11 platform display
// gets the plain eglGetDisplay.
#pragma once

#include <cstdint>

// EGL_PLATFORM_X11_KHR, the same value as EGL_PLATFORM_X11_EXT.
constexpr uint32_t QVO_EGL_PLATFORM_X11 = 0x31D5;

// eglGetPlatformDisplay and eglGetPlatformDisplayEXT, called with no
// attributes: the two differ only in their attribute list's type.
using qvoEglGetPlatformDisplay = void* (*)(uint32_t platform, void* nativeDisplay, const void* attributes);

// What the look-up asks of the library: its eglGetProcAddress (it was
// loaded by path, not linked) and its eglQueryString.
struct qvoEglLookups {
  void* (*getProcAddress)(const char* name);
  const char* (*queryString)(void* display, int32_t name);
};

// The function that makes the library's X11 display, by what its client
// extensions offer: eglGetPlatformDisplay (EGL_KHR_platform_x11, EGL 1.5),
// else eglGetPlatformDisplayEXT (EGL_EXT_platform_x11); null when it
// offers neither or a function is missing.
qvoEglGetPlatformDisplay qvoGLX11PlatformDisplayFunction(const qvoEglLookups& lookups);

// Whether the space-separated extension list holds `name` as a whole word
// (a null list holds nothing).
bool qvoGLExtensionListHas(const char* list, const char* name);
