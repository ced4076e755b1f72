// The context a start may take from the one before: it comes back as a new
// context would, or not at all.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

#include "module/engine/test/fixture_gl.h"

namespace {

using qkfake::GLStart;

// The value pixel() answers for a pixel that paintRed has cleared, used to show that drawing
// reached the pbuffer.
constexpr uint32_t kRed = 0xFF0000FF;

// Calls GL through the driver's own entry points, fetched by name from gl(), so the checks read
// the context's state directly and not through the module.
class KeptContextTest : public GLTest {
 public:
  // Looks `name` up in the driver and casts it to `Function`; the type must match that entry
  // point's signature, since nothing checks it.
  template <typename Function>
  Function mesa(const char* name) const {
    return gl().driverAs<Function>(name);
  }
  // Reads one integer state value.
  int integer(uint32_t value) const {
    // Starts at -1 so that a query which writes nothing shows as -1 and not as a zero that could
    // pass for a default.
    int n = -1;
    mesa<void (*)(uint32_t, int*)>("glGetIntegerv")(value, &n);
    return n;
  }
  // Converts the driver's unsigned char answer to bool, so any nonzero answer counts as enabled.
  bool enabled(uint32_t capability) const { return mesa<unsigned char (*)(uint32_t)>("glIsEnabled")(capability); }
  // The window cleared to red, as a case leaves it.
  void paintRed() const {
    mesa<void (*)(float, float, float, float)>("glClearColor")(1, 0, 0, 1);
    mesa<void (*)(uint32_t)>("glClear")(0x4000);
  }
  // Width of level 0 of the texture bound on the active unit. With nothing bound, that is the
  // default texture: 0 on a new context, 1 after the upload in
  // AContextTheResetCannotRestoreIsNotKept.
  int defaultTextureWidth() const {
    int width = -1;
    mesa<void (*)(uint32_t, int, uint32_t, int*)>("glGetTexLevelParameteriv")(0x0DE1, 0, 0x1000, &width);
    return width;
  }
};

// Each case changes a kept context, stops, starts again and checks that the same context came back
// as a new one would.
TEST_F(KeptContextTest, WhatACaseLeftIsGoneAtTheNextStart) {
  // `what` names the case for SCOPED_TRACE. `leave` changes the state and answers an object's name
  // or 0. `asNew` takes that name and checks that the change is undone and the object is gone.
  const struct {
    const char* what;
    // Answers the name of an object it made, if any.
    std::function<unsigned(KeptContextTest&)> leave;
    std::function<bool(const KeptContextTest&, unsigned)> asNew;
  } cases[] = {
      {"a texture bound on unit 3",
       [](KeptContextTest& t) {
         unsigned name = 0;
         t.mesa<void (*)(int, unsigned*)>("glGenTextures")(1, &name);
         // Unit 3 is selected so that the binding lands off unit 0, which the check then has to
         // find undone as well.
         t.mesa<void (*)(uint32_t)>("glActiveTexture")(0x84C0 + 3);
         t.mesa<void (*)(uint32_t, unsigned)>("glBindTexture")(0x0DE1, name);
         return name;
       },
       [](const KeptContextTest& t, unsigned name) {
         // Unit 3 is selected again to read its binding. Unit 0 is then restored, because the
         // active unit itself must read as new in the check below.
         t.mesa<void (*)(uint32_t)>("glActiveTexture")(0x84C0 + 3);
         const bool unbound = t.integer(0x8069) == 0;
         t.mesa<void (*)(uint32_t)>("glActiveTexture")(0x84C0);
         return unbound && t.integer(0x84E0) == 0x84C0 &&
                !t.mesa<unsigned char (*)(unsigned)>("glIsTexture")(name);
       }},
      {"a program in use",
       [](KeptContextTest& t) {
         const unsigned program = t.mesa<unsigned (*)()>("glCreateProgram")();
         t.mesa<void (*)(unsigned)>("glUseProgram")(program);
         return program;
       },
       [](const KeptContextTest& t, unsigned program) {
         return t.integer(0x8B8D) == 0 && !t.mesa<unsigned char (*)(unsigned)>("glIsProgram")(program);
       }},
      {"blending and scissoring on, dither off",
       [](KeptContextTest& t) {
         // Enables two capabilities, then disables a third that is on by default; the check
         // expects all three back at their defaults.
         for (uint32_t capability : {0x0BE2u, 0x0C11u}) t.mesa<void (*)(uint32_t)>("glEnable")(capability);
         t.mesa<void (*)(uint32_t)>("glDisable")(0x0BD0);
         return 0u;
       },
       [](const KeptContextTest& t, unsigned) { return !t.enabled(0x0BE2) && !t.enabled(0x0C11) && t.enabled(0x0BD0); }},
      {"a blend function and an unpack alignment",
       [](KeptContextTest& t) {
         t.mesa<void (*)(uint32_t, uint32_t)>("glBlendFunc")(0x0302, 0x0303);
         t.mesa<void (*)(uint32_t, int)>("glPixelStorei")(0x0CF5, 1);
         return 0u;
       },
       [](const KeptContextTest& t, unsigned) {
         // One, zero and four are what a new context answers for these three queries.
         return t.integer(0x80C9) == 1 && t.integer(0x80C8) == 0 && t.integer(0x0CF5) == 4;
       }},
      {"a small viewport and a red window",
       [](KeptContextTest& t) {
         // A viewport unlike the full window. The check expects 0, 0, 32, 32, the box a first
         // make-current gives a 32x32 pbuffer, and pixel (5, 5) back at zero, so the red is
         // cleared too.
         t.mesa<void (*)(int, int, int, int)>("glViewport")(1, 2, 3, 4);
         t.paintRed();
         return 0u;
       },
       [](const KeptContextTest& t, unsigned) {
         int box[4] = {};
         t.mesa<void (*)(uint32_t, int*)>("glGetIntegerv")(0x0BA2, box);
         return box[0] == 0 && box[1] == 0 && box[2] == 32 && box[3] == 32 && qkfake::FakeGL::get().pixel(5, 5) == 0;
       }},
      {"an enabled array of a buffer",
       [](KeptContextTest& t) {
         unsigned buffer = 0;
         t.mesa<void (*)(int, unsigned*)>("glGenBuffers")(1, &buffer);
         // The buffer is bound before the pointer is set, so attribute 2 reads from it with a
         // stride of 8.
         t.mesa<void (*)(uint32_t, unsigned)>("glBindBuffer")(0x8892, buffer);
         t.mesa<void (*)(unsigned)>("glEnableVertexAttribArray")(2);
         t.mesa<void (*)(unsigned, int, uint32_t, unsigned char, int, const void*)>("glVertexAttribPointer")(
             2, 2, 0x1406, 0, 8, nullptr);
         return buffer;
       },
       [](const KeptContextTest& t, unsigned buffer) {
         // Both start at -1, so a query that answers nothing fails the check.
         int on = -1, bound = -1;
         t.mesa<void (*)(unsigned, uint32_t, int*)>("glGetVertexAttribiv")(2, 0x8622, &on);
         t.mesa<void (*)(unsigned, uint32_t, int*)>("glGetVertexAttribiv")(2, 0x889F, &bound);
         return on == 0 && bound == 0 && t.integer(0x8894) == 0 &&
                !t.mesa<unsigned char (*)(unsigned)>("glIsBuffer")(buffer);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // `reuse` asks for a kept context. From the second case on, this start takes the context the
    // previous case parked.
    ASSERT_TRUE(gl().start(GLStart{.width = 32, .height = 32, .reuse = true}));
    // Saved so the next start can show that it handed back this same context.
    void* context = gl().context;
    const unsigned name = c.leave(*this);
    // Stderr is captured around stop: parking a context whose reset succeeded writes nothing,
    // while a failed reset writes "not kept".
    testing::internal::CaptureStderr();
    gl().stop();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    ASSERT_TRUE(gl().start(GLStart{.width = 32, .height = 32, .reuse = true}));
    EXPECT_EQ(gl().context, context) << "kept";
    EXPECT_TRUE(c.asNew(*this, name));
    // Neither the reset nor the checks may leave a GL error behind.
    EXPECT_EQ(mesa<uint32_t (*)()>("glGetError")(), 0u);
    gl().stop();
  }
}

// Contexts are kept per depth and pbuffers per size, so a new size gets the same context on
// another surface.
TEST_F(KeptContextTest, AnotherSizeDrawsOnAPbufferOfItsOwnWithTheSameContext) {
  ASSERT_TRUE(gl().start(GLStart{.width = 32, .height = 32, .reuse = true}));
  void* context = gl().context;
  void* small = gl().surface;
  gl().stop();
  ASSERT_TRUE(gl().start(GLStart{.width = 64, .height = 48, .reuse = true}));
  EXPECT_EQ(gl().context, context);
  EXPECT_NE(gl().surface, small);
  paintRed();
  // The far corner (63, 47) turning red shows the new pbuffer spans the full 64x48.
  EXPECT_EQ(gl().pixel(63, 47), kRed);
  gl().stop();
  ASSERT_TRUE(gl().start(GLStart{.width = 32, .height = 32, .reuse = true}));
  // Going back to 32x32 hands back the first pbuffer, which take has cleared to zero.
  EXPECT_EQ(gl().surface, small);
  EXPECT_EQ(gl().pixel(31, 31), 0u);
}

// What the reset does not bring back (here an image given to the default
// texture) is found; that context goes and the next start makes a new one.
TEST_F(KeptContextTest, AContextTheResetCannotRestoreIsNotKept) {
  ASSERT_TRUE(gl().start(GLStart{.width = 32, .height = 32, .reuse = true}));
  // One four-byte pixel, so the upload below gives the default texture a 1x1 image.
  const uint8_t pixel[4] = {1, 2, 3, 4};
  mesa<void (*)(uint32_t, int, int, int, int, int, uint32_t, uint32_t, const void*)>("glTexImage2D")(
      0x0DE1, 0, 0x1908, 1, 1, 0, 0x1908, 0x1401, pixel);
  // Confirms the upload took, so the later 0 comes from a new context and not from a failed
  // upload.
  ASSERT_EQ(defaultTextureWidth(), 1);
  testing::internal::CaptureStderr();
  gl().stop();
  // Stop finds the difference the reset left and reports the context as "not kept".
  EXPECT_NE(testing::internal::GetCapturedStderr().find("not kept"), std::string::npos);
  ASSERT_TRUE(gl().start(GLStart{.width = 32, .height = 32, .reuse = true}));
  EXPECT_EQ(defaultTextureWidth(), 0);
}

TEST_F(KeptContextTest, ALostContextIsNotKeptAndTheNextStartDraws) {
  ASSERT_TRUE(gl().start(GLStart{.width = 32, .height = 32, .reuse = true}));
  // After the loss the context is no longer alive, so park answers false and stop ends the context
  // the usual way.
  gl().loseContext();
  unsigned name = 0;
  mesa<void (*)(int, unsigned*)>("glGenTextures")(1, &name);
  gl().stop();
  ASSERT_TRUE(gl().start(GLStart{.width = 32, .height = 32, .reuse = true}));
  // The next start made a new context, so the name generated on the lost one names no texture
  // there.
  EXPECT_FALSE(mesa<unsigned char (*)(unsigned)>("glIsTexture")(name));
  paintRed();
  EXPECT_EQ(gl().pixel(0, 0), kRed);
}

// A start that does not ask for it ends the display, and what was kept
// with it: the next start that asks makes a working context.
TEST_F(KeptContextTest, AStartThatDoesNotAskMakesItsOwnContextAndEndsTheKeptOne) {
  ASSERT_TRUE(gl().start(GLStart{.width = 32, .height = 32, .reuse = true}));
  gl().stop();
  // Without `reuse`, stop ends the display and forget drops what was kept.
  ASSERT_TRUE(gl().start(GLStart{.width = 32, .height = 32}));
  paintRed();
  gl().stop();
  // The first start that asks for reuse after that must make a working context of its own, which
  // stop then keeps.
  ASSERT_TRUE(gl().start(GLStart{.width = 32, .height = 32, .reuse = true}));
  paintRed();
  EXPECT_EQ(gl().pixel(0, 0), kRed);
  gl().stop();
  // The context kept at the previous stop comes back with its red pbuffer cleared to zeros.
  ASSERT_TRUE(gl().start(GLStart{.width = 32, .height = 32, .reuse = true}));
  EXPECT_EQ(gl().pixel(0, 0), 0u) << "kept, and cleared";
}

}  // namespace
