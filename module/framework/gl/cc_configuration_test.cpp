// The GL configuration from scripted driver answers and from Mesa's own.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "module/engine/gl/gl_forwarders.h"
#include "module/framework/gl/cc_configuration.h"
#include "module/framework/gl/cc_gl_enums.h"
#include "module/framework/test/cc_configuration_access.h"
#include "module/framework/test/framework_gl_fixture.h"

namespace scene2d {
namespace {

using namespace qkgl;

// ---- a scripted driver ----
const char* g_extensions = nullptr;

// Answers GL_EXTENSIONS with the scripted string, even null, and forwards every other name to the
// real driver.
const GLubyte* scriptedGetString(GLenum name) {
  if (name == GL_EXTENSIONS) return reinterpret_cast<const GLubyte*>(g_extensions);
  return qkfake::FakeGL::get().driverAs<const GLubyte* (*)(GLenum)>("glGetString")(name);
}

// Reports 4096 and 12 for the two limits init() reads; other queries reach the driver.
void scriptedGetIntegerv(GLenum name, GLint* values) {
  if (name == GL_MAX_TEXTURE_SIZE) return void(*values = 4096);
  if (name == GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS) return void(*values = 12);
  qkfake::FakeGL::get().driverAs<void (*)(GLenum, GLint*)>("glGetIntegerv")(name, values);
}

class ConfigurationTest : public FrameworkGLTest {
 protected:
  void SetUp() override {
    FrameworkGLTest::SetUp();
    // GL must be running before any case reads it; the assertion stops the test otherwise.
    ASSERT_TRUE(startGL());
  }
};

TEST_F(ConfigurationTest, EachTestIsASubstringOfTheExtensionString) {
  // Both entry points are swapped before any configuration is built, so init() sees only the
  // scripted answers.
  gl().replace("glGetString", reinterpret_cast<void*>(scriptedGetString));
  gl().replace("glGetIntegerv", reinterpret_cast<void*>(scriptedGetIntegerv));
  // Each row gives an extension string and the four flags expected from it. A null and an empty
  // string both clear every flag, and "pvrtc2" still sets PVRTC because the search is by
  // substring.
  const struct {
    const char* extensions;
    bool pvrtc, bgra, discard, vao;
  } cases[] = {
      {nullptr, false, false, false, false},
      {"", false, false, false, false},
      {"GL_OES_vertex_array_object", false, false, false, true},
      {"GL_APPLE_vertex_array_object GL_OES_depth24", false, false, false, true},
      {"GL_IMG_texture_compression_pvrtc GL_IMG_texture_format_BGRA8888 GL_EXT_discard_framebuffer", true, true,
       true, false},
      // The test looks for "..._BGRA888": the IMG name holds it, Mesa's EXT name does not.
      {"GL_EXT_texture_format_BGRA8888", false, false, false, false},
      {"GL_IMG_texture_compression_pvrtc2", true, false, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.extensions ? c.extensions : "(none)");
    g_extensions = c.extensions;
    // Purging before shared() makes init() run again for this case; otherwise the first case's
    // flags would persist.
    CCConfiguration::purgeShared();
    const CCConfiguration* configuration = CCConfiguration::shared();
    EXPECT_EQ(CCConfigurationTestAccess::supportsPVRTC(*configuration), c.pvrtc);
    EXPECT_EQ(configuration->supportsBGRA8888(), c.bgra);
    EXPECT_EQ(CCConfigurationTestAccess::supportsDiscardFramebuffer(*configuration), c.discard);
    EXPECT_EQ(CCConfigurationTestAccess::supportsShareableVAO(*configuration), c.vao);
    EXPECT_TRUE(configuration->supportsNPOT());
    EXPECT_EQ(configuration->getMaxTextureSize(), 4096);
    EXPECT_EQ(CCConfigurationTestAccess::getMaxTextureUnits(*configuration), 12);
    // A null driver string stays null; otherwise the stored copy matches it character for
    // character.
    if (c.extensions)
      EXPECT_STREQ(CCConfigurationTestAccess::getGLExtensions(*configuration), c.extensions);
    else
      EXPECT_EQ(CCConfigurationTestAccess::getGLExtensions(*configuration), nullptr);
  }
}

TEST_F(ConfigurationTest, OnMesaTheLimitsAndStringAreTheDriversAndBGRAIsOff) {
  // The real driver functions are read directly, so the configuration's values can be compared
  // with the driver's own answers.
  const auto driverString = gl().driverAs<const GLubyte* (*)(GLenum)>("glGetString");
  const auto driverInteger = gl().driverAs<void (*)(GLenum, GLint*)>("glGetIntegerv");
  GLint size = 0, units = 0;
  driverInteger(GL_MAX_TEXTURE_SIZE, &size);
  driverInteger(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS, &units);

  const CCConfiguration* configuration = CCConfiguration::shared();
  // A second call returns the same instance rather than building another.
  EXPECT_EQ(CCConfiguration::shared(), configuration);
  EXPECT_EQ(configuration->getMaxTextureSize(), size);
  // 64 and 8 are the smallest values OpenGL ES 2.0 permits for these two limits.
  EXPECT_GE(size, 64);
  EXPECT_EQ(CCConfigurationTestAccess::getMaxTextureUnits(*configuration), units);
  EXPECT_GE(units, 8);
  const char* extensions = reinterpret_cast<const char*>(driverString(GL_EXTENSIONS));
  ASSERT_NE(extensions, nullptr);
  EXPECT_STREQ(CCConfigurationTestAccess::getGLExtensions(*configuration), extensions);
  // Mesa reports the EXT BGRA name, which does not contain the name the configuration searches
  // for, so the flag stays off.
  EXPECT_FALSE(configuration->supportsBGRA8888());
  EXPECT_FALSE(CCConfigurationTestAccess::supportsPVRTC(*configuration));
  EXPECT_TRUE(configuration->supportsNPOT());
}

}  // namespace
}  // namespace scene2d
