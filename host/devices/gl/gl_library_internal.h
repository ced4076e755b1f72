// The binding's state, shared by the binding and its tests.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr int QVO_GL_LIBRARY_COUNT = 3;  // the flavour's GL library, EGL, and an optional third
constexpr size_t QVO_GL_LIBRARY_PATH_SIZE = 256;

// The libraries of the last binding and the paths they were loaded from.
struct qvoGLBindingBlock {
  char paths[QVO_GL_LIBRARY_COUNT][QVO_GL_LIBRARY_PATH_SIZE];
  void* libraries[QVO_GL_LIBRARY_COUNT];
  int32_t bindCount;
};
extern qvoGLBindingBlock qvoGLBinding;
