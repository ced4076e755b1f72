// The primitives' draws as the driver receives them: each glDrawArrays with
// its mode, the positions of attribute 0 and the colour last set through
// glUniform4fv. Installed over the fake GL's driver for one test at a time.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "module/engine/gl/gl_types.h"
#include "module/engine/test/fake_host_gl.h"
#include "module/framework/base/cc_color.h"
#include "module/framework/base/cc_point.h"

namespace draw_recorder {

// One glDrawArrays as recorded: its mode, the points it drew and the colour in force when it was
// made.
struct Draw {
  qkgl::GLenum mode;
  std::vector<scene2d::CCPoint> vertices;
  scene2d::ccColor4F colour;
};

// State shared by the three hooks below; install resets all three before the hooks go in.
inline const void* positions = nullptr;
inline scene2d::ccColor4F colour{};
inline std::vector<Draw> draws;

inline void recordAttribPointer(qkgl::GLuint index, qkgl::GLint size, qkgl::GLenum type, qkgl::GLboolean normalized,
                                qkgl::GLsizei stride, const void* pointer) {
  // Only tightly packed two-float positions on attribute 0 are tracked; any other layout keeps the
  // earlier pointer, so later draws read from that one.
  if (index == 0 && size == 2 && type == qkgl::GL_FLOAT && stride == 0) positions = pointer;
  using Fn = void (*)(qkgl::GLuint, qkgl::GLint, qkgl::GLenum, qkgl::GLboolean, qkgl::GLsizei, const void*);
  // Passes the call on to the driver so the frame is still drawn.
  qkfake::FakeGL::get().driverAs<Fn>("glVertexAttribPointer")(index, size, type, normalized, stride, pointer);
}

inline void recordUniform4fv(qkgl::GLint location, qkgl::GLsizei count, const qkgl::GLfloat* values) {
  // Only a single-vector upload counts as the colour, whatever its location; a call with several
  // vectors leaves the colour unchanged.
  if (count == 1) colour = {values[0], values[1], values[2], values[3]};
  using Fn = void (*)(qkgl::GLint, qkgl::GLsizei, const qkgl::GLfloat*);
  qkfake::FakeGL::get().driverAs<Fn>("glUniform4fv")(location, count, values);
}

inline void recordDrawArrays(qkgl::GLenum mode, qkgl::GLint first, qkgl::GLsizei count) {
  // Example: positions of five points with first 1 and count 3 records points 1, 2 and 3; with no
  // pointer seen yet, the draw is recorded with no vertices.
  const auto* points = static_cast<const scene2d::CCPoint*>(positions);
  Draw draw{mode, {}, colour};
  if (points) draw.vertices.assign(points + first, points + first + count);
  draws.push_back(draw);
  qkfake::FakeGL::get().driverAs<void (*)(qkgl::GLenum, qkgl::GLint, qkgl::GLsizei)>("glDrawArrays")(mode, first,
                                                                                                     count);
}

// Starts recording afresh on the running fake GL.
inline void install() {
  // Cleared first so nothing recorded in an earlier test leaks into this one.
  positions = nullptr;
  colour = {};
  draws.clear();
  qkfake::FakeGL& gl = qkfake::FakeGL::get();
  gl.replace("glVertexAttribPointer", reinterpret_cast<void*>(recordAttribPointer));
  gl.replace("glDrawArrays", reinterpret_cast<void*>(recordDrawArrays));
  gl.replace("glUniform4fv", reinterpret_cast<void*>(recordUniform4fv));
}

inline void expectVertices(const std::vector<scene2d::CCPoint>& got, const std::vector<scene2d::CCPoint>& want,
                           float tolerance) {
  // On a size mismatch the assertion returns from this helper, so no vertex is compared.
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    EXPECT_NEAR(got[i].x, want[i].x, tolerance) << "vertex " << i;
    EXPECT_NEAR(got[i].y, want[i].y, tolerance) << "vertex " << i;
  }
}

}  // namespace draw_recorder
