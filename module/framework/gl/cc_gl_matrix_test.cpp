// The matrix stacks without GL: growth, the three stacks and the current
// one, the order of products, set-up on first use and the refusals.
#include <gtest/gtest.h>

#include "module/framework/gl/cc_gl_matrix.h"
#include "module/framework/gl/cc_gl_state_cache.h"
#include "module/framework/gl/cc_matrix_stack.h"
#include "module/framework/test/framework_fixture.h"

namespace scene2d {
namespace {

using qkgl::GL_MODELVIEW;
using qkgl::GL_PROJECTION;
using qkgl::GL_TEXTURE;

class MatrixStackTest : public FrameworkTest {
 protected:
  void TearDown() override {
    // Freeing after each test makes the next one meet the lazy set-up again.
    ccGLFreeMatrixStacks();
    FrameworkTest::TearDown();
  }
};

ccMat4 translation(float x, float y = 0, float z = 0) {
  ccMat4 m;
  return *ccMat4Translation(&m, x, y, z);
}

ccMat4 scaling(float s) {
  ccMat4 m;
  ccMat4Identity(&m);
  // Elements 0, 5 and 10 are the diagonal scale factors; element 15 stays 1.
  m.mat[0] = m.mat[5] = m.mat[10] = s;
  return m;
}

void multiply(const ccMat4& m) { ccGLMultMatrix(&m); }

ccMat4 top(qkgl::GLenum mode) {
  ccMat4 m;
  ccGLGetMatrix(mode, &m);
  return m;
}

void expectMatrixEq(const ccMat4& got, const ccMat4& want) {
  for (int i = 0; i < 16; ++i) EXPECT_FLOAT_EQ(got.mat[i], want.mat[i]) << "element " << i;
}

ccMat4 identity() {
  ccMat4 m;
  return *ccMat4Identity(&m);
}

TEST_F(MatrixStackTest, ThirtyPushesGrowAFreshStackTo80AndKeepEveryMatrix) {
  ccMatrixStack stack;
  ccMatrixStackInit(&stack);
  // The numbers pinned here are what ccMatrixStackInit and the growth in ccMatrixStackPush give:
  // 30 slots at first, 80 after 30 pushes and 130 after 81.
  EXPECT_EQ(stack.capacity, 30u);
  EXPECT_EQ(stack.count, 0);
  EXPECT_EQ(stack.top, nullptr);
  for (int i = 0; i < 30; ++i) {
    const ccMat4 m = translation(float(i));
    ccMatrixStackPush(&stack, &m);
  }
  EXPECT_EQ(stack.capacity, 80u);
  EXPECT_EQ(stack.count, 30);
  for (int i = 29; i >= 0; --i) {
    ASSERT_NE(stack.top, nullptr);
    // Element 12 holds the x move, so it tells which push is on top; the pops bring the matrices
    // back in reverse order.
    EXPECT_EQ(stack.top->mat[12], float(i));
    ccMatrixStackPop(&stack);
  }
  EXPECT_EQ(stack.top, nullptr);
  ccMatrixStackPop(&stack);  // empty: nothing
  EXPECT_EQ(stack.count, 0);
  // Refilled past 80, so a second growth happens on a stack that was emptied but not released.
  for (int i = 0; i < 81; ++i) {
    const ccMat4 m = translation(float(i));
    ccMatrixStackPush(&stack, &m);
  }
  EXPECT_EQ(stack.capacity, 130u);
  EXPECT_EQ(stack.top->mat[12], 80);
  ccMatrixStackRelease(&stack);
  EXPECT_EQ(stack.capacity, 0u);
  EXPECT_EQ(stack.count, 0);
  EXPECT_EQ(stack.items, nullptr);
}

TEST_F(MatrixStackTest, EachStackStartsAsTheIdentity) {
  for (qkgl::GLenum mode : {GL_MODELVIEW, GL_PROJECTION, GL_TEXTURE}) expectMatrixEq(top(mode), identity());
  ccMat4 untouched = translation(5);
  ccGLGetMatrix(0x1703, &untouched);  // no such stack
  expectMatrixEq(untouched, translation(5));
}

TEST_F(MatrixStackTest, TheModeChoosesTheStackThatLaterCallsChange) {
  // Model-view is current at first.
  multiply(translation(1));
  ccGLMatrixMode(GL_PROJECTION);
  multiply(translation(2));
  ccGLMatrixMode(0x1234);  // not a mode: projection stays current
  multiply(translation(2));
  ccGLMatrixMode(GL_TEXTURE);
  multiply(translation(3));
  expectMatrixEq(top(GL_MODELVIEW), translation(1));
  // Both moves of 2 went to projection, so its top moves by 4; the ignored mode sent nothing to
  // another stack.
  expectMatrixEq(top(GL_PROJECTION), translation(4));
  expectMatrixEq(top(GL_TEXTURE), translation(3));
  // Load identity touches only the current stack, which is texture here.
  ccGLLoadIdentity();
  expectMatrixEq(top(GL_TEXTURE), identity());
  expectMatrixEq(top(GL_PROJECTION), translation(4));
}

TEST_F(MatrixStackTest, ProductsTakeTheNewFactorOnTheRight) {
  multiply(scaling(2));
  ccGLTranslate(1, 2, 3);  // moved in the scaled space
  ccMat4 want = scaling(2);
  // The move is taken in the scaled space: 2 times (1, 2, 3).
  want.mat[12] = 2, want.mat[13] = 4, want.mat[14] = 6;
  expectMatrixEq(top(GL_MODELVIEW), want);
}

TEST_F(MatrixStackTest, PushKeepsACopyThatPopBringsBack) {
  // A scene walk: each node pushes, multiplies its transform in, draws its
  // children and pops.
  ccGLTranslate(0, 0, 0);  // before set-up: nothing, not even the set-up
  ccGLPushMatrix();
  multiply(translation(10));
  ccGLPushMatrix();
  multiply(scaling(3));
  ccGLTranslate(1, 0, 0);
  // 10 comes from the outer node, plus 3 times 1 from the scaled inner one.
  EXPECT_FLOAT_EQ(top(GL_MODELVIEW).mat[12], 13);
  ccGLPopMatrix();
  expectMatrixEq(top(GL_MODELVIEW), translation(10));
  ccGLPopMatrix();
  expectMatrixEq(top(GL_MODELVIEW), identity());
}

TEST_F(MatrixStackTest, TheLastMatrixOfAStackIsNeverPopped) {
  ccGLPopMatrix();  // before set-up: nothing
  multiply(translation(7));
  // The multiply above set the stacks up, so model-view holds one matrix and both pops are
  // refused.
  ccGLPopMatrix();
  ccGLPopMatrix();
  expectMatrixEq(top(GL_MODELVIEW), translation(7));
  multiply(translation(1));  // the stack still works
  expectMatrixEq(top(GL_MODELVIEW), translation(8));
}

TEST_F(MatrixStackTest, TranslateBeforeSetUpChangesNothing) {
  ccGLTranslate(5, 6, 7);
  expectMatrixEq(top(GL_MODELVIEW), identity());
}

TEST_F(MatrixStackTest, AfterTheStateCacheIsResetTheStacksStartAgain) {
  ccGLMatrixMode(GL_PROJECTION);
  multiply(translation(3));
  for (int i = 0; i < 40; ++i) ccGLPushMatrix();
  // Resetting the state cache frees the stacks, as the refused translate after it shows.
  ccGLResetStateCache();
  ccGLTranslate(1, 1, 1);  // freed: nothing
  // The read sets the stacks up afresh, so the move by 3 and the 40 pushes are gone.
  expectMatrixEq(top(GL_PROJECTION), identity());
  // Model-view is current again.
  multiply(translation(2));
  expectMatrixEq(top(GL_MODELVIEW), translation(2));
  expectMatrixEq(top(GL_PROJECTION), identity());
}

}  // namespace
}  // namespace scene2d
