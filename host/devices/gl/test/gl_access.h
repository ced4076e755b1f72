// What tests reach of the GL library beyond its face: the call in progress, the
// private stack, the entries' version masks, the loaded paths and a binding
// from scratch.
#pragma once

#include "host/devices/gl/gl_call.h"
#include "host/devices/gl/gl_library.h"
#include "host/devices/gl/gl_library_internal.h"
#include "host/devices/gl/gl_library_platform.h"

struct qvoGLTestAccess {
  // Whether a GL call is running on the private stack now.
  static bool CallInProgress() { return qvoGLCallInUse.load(std::memory_order_acquire); }
  // The top of the private stack.
  static const unsigned char* StackBase() { return qvoGLStack; }

  // The versions an entry is offered under, by the entry list.
  static uint8_t EntryMask(int entry) {
    constexpr uint8_t ES1 = QVO_GL_OFFER_ES1, ES2 = QVO_GL_OFFER_ES2, BOTH = QVO_GL_OFFER_BOTH;
    static constexpr uint8_t kMasks[] = {
#define QVO_GL_ENTRY(name, offer, kind, result, parameters, arguments) offer,
#include "host/devices/gl/gl_entries.inc"
#undef QVO_GL_ENTRY
    };
    return entry >= 0 && entry < QVO_GL_ENTRY_COUNT ? kMasks[entry] : 0;
  }

  // The release, and the libraries closed and every entry emptied: the next
  // GL call binds from scratch.
  static void Unbind() {
    qvoGLReleaseBinding();
    for (int i = 0; i < QVO_GL_ENTRY_COUNT; ++i) g_qvoGLEntryTable[i] = nullptr;
    for (int i = 0; i < QVO_GL_LIBRARY_COUNT; ++i) {
      qvoGLLibraryClose_platform(qvoGLBinding.libraries[i]);
      qvoGLBinding.libraries[i] = nullptr;
      qvoGLBinding.paths[i][0] = '\0';
    }
  }

  // A path the libraries were loaded from by the last binding ("" when not
  // loaded).
  static const char* LoadedPath(int index) {
    if (index < 0 || index >= QVO_GL_LIBRARY_COUNT || !qvoGLBinding.libraries[index]) return "";
    return qvoGLBinding.paths[index];
  }
};
