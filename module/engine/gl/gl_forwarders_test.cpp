// Every forwarded name reaches the host's function of the same name, with
// its arguments unchanged.
#include <gtest/gtest.h>

#include <string>

#include "module/engine/gl/gl_forwarders.h"
#include "module/engine/gl/gl_settings.h"
#include "module/engine/gl/gl_shaders.h"
#include "module/engine/test/fixture_gl.h"

namespace {

// Calls the function with every argument value-initialized, so numbers and enums are 0 and
// pointers are null. The template takes the parameter list from the forwarder's own signature, so
// the same code serves every row whatever its signature, and any result is dropped.
template <typename Result, typename... Args>
void callWithZeros(Result (*function)(Args...)) {
  function(Args{}...);
}

// One row for each forwarded name. The name and its kind are kept as text, and only "OWN" is told
// apart below. The captureless lambda calls that forwarder with zeros.
struct Row {
  const char* name;
  const char* kind;
  void (*call)();
};

// The rows are expanded from the same list as the forwarders and kForwarderCount, so every
// forwarder has exactly one row, in the list's order.
const Row kRows[] = {
#define QK_GL_FORWARDER(kind, result, name, entry, parameters, arguments) \
  {#name, #kind, [] { callWithZeros(&qkgl::name); }},
#include "module/engine/gl/gl_forwarders.inc"
#undef QK_GL_FORWARDER
};

class GLForwardersTest : public GLTest {};

TEST_F(GLForwardersTest, WithoutShadowingEachNameReachesTheHostFunctionItForwardsTo) {
  // The list and the names added to it: the glGetString forwarder.
  EXPECT_EQ(qkgl::kForwarderCount, 140);
  gl().answerZero();
  // No shadow, no registry, nothing kept.
  for (int row : {QK_GL_CACHE_STATE, QK_GL_CONSISTENT_HANDLES, QK_GL_CACHE_TEXTURES, QK_GL_CACHE_VBOS,
                  QK_GL_CACHE_SURFACES, QK_GL_CACHE_SHADERS})
    QkGLSetInt(row, 0);
  for (const Row& row : kRows) {
    SCOPED_TRACE(row.name);
    // Only calls recorded after this mark belong to the current row.
    const size_t mark = gl().calls.size();
    row.call();
    ASSERT_GT(gl().calls.size(), mark);
    // The padding with spaces lets a name match only as a whole word, so "glGetString" is not
    // found inside "glGetStringi".
    if (std::string(row.kind) == "OWN") {
      // The layer's own entries may ask the driver first.
      EXPECT_NE((" " + gl().names(mark) + " ").find(" " + std::string(row.name) + " "), std::string::npos)
          << gl().names(mark);
    } else {
      // The entries that only forward add nothing of their own.
      EXPECT_EQ(std::string(gl().calls[mark].name), row.name);
      // Exactly one recorded call: the forwarder reached the host function once and made no other
      // call.
      EXPECT_EQ(gl().calls.size(), mark + 1);
    }
  }
}

// The fake records arguments as doubles, so integers, enums and floats compare in one vector, and
// a null pointer shows up as 0 (the last argument of glTexImage2D). The two replaced functions
// check that results and written-out values come back too.
TEST_F(GLForwardersTest, ArgumentsAndResultsPassUnchanged) {
  ASSERT_TRUE(gl().start());
  static GLint s_params[3];
  gl().replace("glGetRenderbufferParameteriv",
               reinterpret_cast<void*>(+[](GLenum, GLenum, GLint* p) { *p = 77; }));
  gl().replace("glGetAttribLocation", reinterpret_cast<void*>(+[](GLuint, const GLchar*) -> GLint { return -5; }));
  qkgl::glBlendFuncSeparate(1, 2, 3, 4);
  qkgl::glClearColor(0.25f, -1.5f, 3e8f, 1.0f);
  qkgl::glTexImage2D(0x0DE1, 2, 0x1908, 640, 480, 0, 0x80E1, 0x1401, nullptr);
  qkgl::glGetRenderbufferParameteriv(0x8D41, 0x8D42, s_params);
  EXPECT_EQ(s_params[0], 77);
  EXPECT_EQ(qkgl::glGetAttribLocation(3, "inVert"), -5);
  EXPECT_EQ(gl().callsOf("glBlendFuncSeparate")[0].args, (std::vector<double>{1, 2, 3, 4}));
  EXPECT_EQ(gl().callsOf("glClearColor")[0].args, (std::vector<double>{0.25, -1.5, 3e8, 1.0}));
  EXPECT_EQ(gl().callsOf("glTexImage2D")[0].args, (std::vector<double>{0x0DE1, 2, 0x1908, 640, 480, 0, 0x80E1, 0x1401, 0}));
  EXPECT_NE(qkgl::glGetString(qkgl::GL_VERSION), nullptr);
}

TEST_F(GLForwardersTest, TheProgramBinaryPairIsHandedOutAsTheLayersOwn) {
  ASSERT_TRUE(gl().start());
  ASSERT_TRUE(QkGLInit());
  using Proc = qkgl::__eglMustCastToProperFunctionPointerType;
  // After QkGLInit, these two names return the layer's own functions instead of the driver's.
  EXPECT_EQ(qkgl::eglGetProcAddress("glProgramBinaryOES"), reinterpret_cast<Proc>(QkGLProgramBinaryOES));
  EXPECT_EQ(qkgl::eglGetProcAddress("glGetProgramBinaryOES"), reinterpret_cast<Proc>(QkGLGetProgramBinaryOES));
  const Proc other = qkgl::eglGetProcAddress("glDiscardFramebufferEXT");
  // Any other name gives exactly what the driver's eglGetProcAddress gives for it.
  EXPECT_EQ(other, gl().driverAs<Proc (*)(const char*)>("eglGetProcAddress")("glDiscardFramebufferEXT"));
  // A driver without the function: null stays null.
  gl().replace("eglGetProcAddress", reinterpret_cast<void*>(+[](const char*) -> Proc { return nullptr; }));
  // Once the driver lacks the function, the layer hands out null for its own names too.
  EXPECT_EQ(qkgl::eglGetProcAddress("glProgramBinaryOES"), nullptr);
}

}  // namespace
