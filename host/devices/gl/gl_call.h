// How a GL call reaches the library: the entry is bound on first use, at
// most one GL call runs at a time in the whole process, and with stack
// switching off the call moves onto a private 2 MiB stack (application
// stacks are far too small for a software renderer).
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <tuple>
#include <type_traits>
#include <utility>

#include "host/core/system/not_offered.h"
#include "host/devices/gl/gl_library.h"

constexpr size_t QVO_GL_STACK_SIZE = 2 * 1024 * 1024;

// One private stack for the process; the in-use marker guards it and is
// set while a GL call runs.
extern unsigned char qvoGLStack[QVO_GL_STACK_SIZE];
extern std::atomic<bool> qvoGLCallInUse;

// The entry's function after binding when it was null. A failed binding
// ends the process with status -1 (the binding has already told why); null
// when the library lacks the function (reported by the binding).
void* qvoGLEntryAfterBind(int entry);

// Takes the in-use marker: false, with the re-entrance reported, when a GL
// call is already in progress (the second call is then refused).
bool qvoGLCallBegin();
void qvoGLCallEnd();
// Clears the marker whatever holds it (the GL device's release).
void qvoGLCallReset();

// Runs body(context) on the private GL stack when stack switching is off,
// else on the caller's own stack. The caller holds the in-use marker.
void qvoGLRunOnGLStack(void (*body)(void*), void* context);

// What an entry that the configured version does not offer holds.
inline void* qvoGLUnoffered() { return reinterpret_cast<void*>(&qvoReturnZero); }

template <typename Function>
struct qvoGLCall;

template <typename Result, typename... Args>
struct qvoGLCall<Result(Args...)> {
  using Pointer = Result (*)(Args...);

  // Calls a library function (or any function of that type) as a GL call.
  static Result through(Pointer function, Args... args) {
    if (!qvoGLCallBegin()) return Result();
    struct Call {
      Pointer function;
      std::tuple<Args...> args;
      std::conditional_t<std::is_void_v<Result>, char, Result> result;
    } call{function, std::tuple<Args...>(args...), {}};
    qvoGLRunOnGLStack(
        [](void* context) {
          auto* c = static_cast<Call*>(context);
          if constexpr (std::is_void_v<Result>)
            std::apply(c->function, c->args);
          else
            c->result = std::apply(c->function, c->args);
        },
        &call);
    qvoGLCallEnd();
    if constexpr (!std::is_void_v<Result>) return call.result;
  }

  // The entry's function: bound on first use; answers 0 for an entry the
  // configured version does not offer or the library lacks.
  static Result entry(int index, Args... args) {
    void* target = g_qvoGLEntryTable[index];
    if (!target) target = qvoGLEntryAfterBind(index);
    if (!target || target == qvoGLUnoffered()) return Result();
    return through(reinterpret_cast<Pointer>(target), args...);
  }
};

// The library's function of an entry, called as a GL call with the same
// type as the host's API function of that name:
//   QVO_GL_LIBRARY(eglSwapBuffers)(display, surface)
template <int Index, typename Function>
struct qvoGLLibraryCall;

template <int Index, typename Result, typename... Args>
struct qvoGLLibraryCall<Index, Result(Args...)> {
  static Result call(Args... args) { return qvoGLCall<Result(Args...)>::entry(Index, args...); }
};

#define QVO_GL_LIBRARY(name) qvoGLLibraryCall<QVO_GL_ENTRY_##name, decltype(name)>::call
