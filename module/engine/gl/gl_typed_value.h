// A shadowed GL value remembered with the form it was given in: kind 1 for
// integers or 16.16 fixed point (the entries ending in x, i or iv), kind 2
// for floats, 0 while never set. Values of different kinds are never
// equal, so switching between the float and the fixed-point form of a call
// always reaches the driver.
#pragma once

#include <cstdint>

#include "module/engine/gl/gl_types.h"

enum QkGLValueKind : uint32_t {
  QK_GL_KIND_UNSET = 0,
  QK_GL_KIND_FIXED = 1,  // integers or 16.16 fixed point
  QK_GL_KIND_FLOAT = 2,
};

template <int N>
struct QkGLTypedValue {
  union Value {
    GLint i;  // also 16.16 fixed point
    GLfloat f;
  };
  uint32_t kind;
  Value values[N];

  bool operator==(const QkGLTypedValue& other) const {
    if (kind != other.kind) return false;
    for (int n = 0; n < N; ++n) {
      if (kind == QK_GL_KIND_FLOAT ? values[n].f != other.values[n].f : values[n].i != other.values[n].i)
        return false;
    }
    return true;
  }
  bool operator!=(const QkGLTypedValue& other) const { return !(*this == other); }

  bool isFixed() const { return kind == QK_GL_KIND_FIXED; }
  const GLfloat* floats() const { return &values[0].f; }
  const GLfixed* fixeds() const { return &values[0].i; }
};

template <int N>
QkGLTypedValue<N> QkGLFloats(const GLfloat* given) {
  QkGLTypedValue<N> out{QK_GL_KIND_FLOAT, {}};
  for (int n = 0; n < N; ++n) out.values[n].f = given[n];
  return out;
}

template <int N>
QkGLTypedValue<N> QkGLFixeds(const GLfixed* given) {
  QkGLTypedValue<N> out{QK_GL_KIND_FIXED, {}};
  for (int n = 0; n < N; ++n) out.values[n].i = given[n];
  return out;
}

inline QkGLTypedValue<1> QkGLFloat(GLfloat value) { return QkGLFloats<1>(&value); }
inline QkGLTypedValue<1> QkGLFixed(GLfixed value) { return QkGLFixeds<1>(&value); }
