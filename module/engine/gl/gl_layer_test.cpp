#include <gtest/gtest.h>

#include "module/engine/test/fixture_gl.h"

namespace {

class GLLayerTest : public GLTest {};

TEST_F(GLLayerTest, AdoptsTheCurrentContext) {
  ASSERT_TRUE(gl().start());
  EXPECT_TRUE(QkGLInit());
  EXPECT_EQ(g_qkEGL.context, gl().context);
}

}  // namespace
