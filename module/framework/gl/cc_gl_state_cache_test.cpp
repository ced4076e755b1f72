// The state cache against the recording driver, with the layer's own
// shadowing off so that every call the cache lets through is seen.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "module/engine/gl/gl_forwarders.h"
#include "module/framework/gl/cc_gl_enums.h"
#include "module/framework/gl/cc_gl_state_cache.h"
#include "module/framework/test/framework_gl_fixture.h"

namespace scene2d {
namespace {

using namespace qkgl;

class StateCacheTest : public FrameworkGLTest {
 protected:
  void SetUp() override {
    FrameworkGLTest::SetUp();
    // Stops the test when GL cannot be started, since every expectation below reads the driver's
    // record.
    ASSERT_TRUE(startGL(32, 32, false));
  }

  // What reached the driver since the last look: "name(arg,arg) ...", with
  // the arguments of the calls that take values, not objects (the layer
  // may give objects other names at the driver).
  std::string driverSaw() {
    static const std::set<std::string> kValueCalls = {"glEnable", "glDisable", "glBlendFunc", "glActiveTexture",
                                                      "glEnableVertexAttribArray", "glDisableVertexAttribArray"};
    std::string out;
    // Starting at seen_ means each look reports only the calls made since the previous look or
    // forget().
    for (size_t i = seen_; i < gl().calls.size(); ++i) {
      const qkfake::GLCall& call = gl().calls[i];
      out += (out.empty() ? "" : " ") + std::string(call.name);
      // Calls on objects print only their name. Value calls print their arguments as integers, so
      // enums appear as numbers.
      if (!kValueCalls.count(call.name)) continue;
      out += "(";
      for (size_t a = 0; a < call.args.size(); ++a) out += (a ? "," : "") + std::to_string(int64_t(call.args[a]));
      out += ")";
    }
    seen_ = gl().calls.size();
    return out;
  }
  void forget() { seen_ = gl().calls.size(); }

  GLuint newTexture() {
    GLuint texture = 0;
    glGenTextures(1, &texture);
    // Hides the glGenTextures call from the next driverSaw().
    forget();
    return texture;
  }

 private:
  size_t seen_ = 0;
};

TEST_F(StateCacheTest, AProgramIsMadeCurrentOnlyWhenItChanges) {
  const GLuint a = glCreateProgram(), b = glCreateProgram();
  forget();
  ccGLUseProgram(a);
  ccGLUseProgram(a);
  EXPECT_EQ(driverSaw(), "glUseProgram");
  ccGLUseProgram(b);
  ccGLUseProgram(a);
  // Deleting the current program makes using it again reach the driver;
  // deleting another does not.
  ccGLDeleteProgram(b);
  // Deleting b left the cache holding a as current, so this call reaches nothing.
  ccGLUseProgram(a);
  // Trace: the first use of a, b, then a again, then the delete of b.
  EXPECT_EQ(driverSaw(), "glUseProgram glUseProgram glDeleteProgram");
  ccGLDeleteProgram(a);
  // Deleting the current program cleared the cache, so the same name reaches the driver again.
  ccGLUseProgram(a);
  EXPECT_EQ(driverSaw(), "glDeleteProgram glUseProgram");
}

TEST_F(StateCacheTest, OneZeroTurnsBlendingOffAndAnyOtherPairTurnsItOn) {
  const std::string blend = std::to_string(GL_BLEND);
  const struct {
    GLenum source, destination;
    std::string driver;
  } steps[] = {
      {GL_ONE, GL_ZERO, "glDisable(" + blend + ")"},
      {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, "glEnable(" + blend + ") glBlendFunc(770,771)"},
      {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, ""},
      {GL_ONE, GL_ONE_MINUS_SRC_ALPHA, "glEnable(" + blend + ") glBlendFunc(1,771)"},
      {GL_ONE, GL_ZERO, "glDisable(" + blend + ")"},
      {GL_ONE, GL_ZERO, ""},
  };
  forget();
  for (const auto& step : steps) {
    // The fourth step shows that only the pair is compared: glEnable is sent again although
    // blending is already on.
    ccGLBlendFunc(step.source, step.destination);
    EXPECT_EQ(driverSaw(), step.driver) << step.source << "," << step.destination;
  }
}

TEST_F(StateCacheTest, AttributesChangeOneByOneAsTheirFlagsDo) {
  const struct {
    uint32_t flags;
    std::string driver;
  } steps[] = {
      {kCCVertexAttribFlagPosition, "glEnableVertexAttribArray(0)"},
      {kCCVertexAttribFlagPosColorTex, "glEnableVertexAttribArray(1) glEnableVertexAttribArray(2)"},
      {kCCVertexAttribFlagPosColorTex, ""},
      {kCCVertexAttribFlagPosition | kCCVertexAttribFlagTexCoords, "glDisableVertexAttribArray(1)"},
      {kCCVertexAttribFlagColor,
       "glDisableVertexAttribArray(0) glEnableVertexAttribArray(1) glDisableVertexAttribArray(2)"},
      {kCCVertexAttribFlagNone, "glDisableVertexAttribArray(1)"},
  };
  forget();
  for (const auto& step : steps) {
    // Steps are compared in index order. Going from all three flags to position plus texture
    // coordinates disables only index 1. Then going to colour alone changes all three.
    ccGLSetVertexAttribs(step.flags);
    EXPECT_EQ(driverSaw(), step.driver) << "flags " << step.flags;
  }
}

TEST_F(StateCacheTest, ATextureIsBoundOnUnitZeroOnlyWhenItChanges) {
  const GLuint a = newTexture(), b = newTexture();
  const std::string unit0 = "glActiveTexture(" + std::to_string(GL_TEXTURE0) + ")";
  ccGLBindTexture2D(a);
  ccGLBindTexture2D(a);
  EXPECT_EQ(driverSaw(), unit0 + " glBindTexture");
  // Deleting another texture keeps the binding; deleting the bound one
  // makes binding its name again reach the driver.
  ccGLDeleteTexture(b);
  // a is still bound on unit 0, so only the delete of b appears.
  ccGLBindTexture2D(a);
  EXPECT_EQ(driverSaw(), "glDeleteTextures");
  ccGLDeleteTexture(a);
  // Marked after the delete, so only the calls made by the next bind are counted.
  const size_t mark = gl().calls.size();
  ccGLBindTexture2D(a);
  EXPECT_EQ(countSince(mark, "glActiveTexture"), 1);
  EXPECT_EQ(countSince(mark, "glBindTexture"), 1);
}

TEST_F(StateCacheTest, AfterAResetEveryKindOfCallReachesTheDriverAgain) {
  const GLuint program = glCreateProgram(), texture = newTexture();
  ccGLUseProgram(program);
  ccGLBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  ccGLBindTexture2D(texture);
  ccGLSetVertexAttribs(kCCVertexAttribFlagPosColorTex);
  forget();

  // The reset comes after forget(), so the expectation holds exactly the calls made after it.
  ccGLResetStateCache();
  ccGLUseProgram(program);
  ccGLBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  ccGLBindTexture2D(texture);
  // The cache believes every attribute disabled.
  ccGLSetVertexAttribs(kCCVertexAttribFlagPosColorTex);
  EXPECT_EQ(driverSaw(), "glUseProgram glEnable(" + std::to_string(GL_BLEND) + ") glBlendFunc(770,771)" +
                             " glActiveTexture(" + std::to_string(GL_TEXTURE0) + ") glBindTexture" +
                             " glEnableVertexAttribArray(0) glEnableVertexAttribArray(1) glEnableVertexAttribArray(2)");
}

}  // namespace
}  // namespace scene2d
