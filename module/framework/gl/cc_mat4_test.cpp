// Matrix, point and direction arithmetic against values worked out by hand
// or by an independent calculation, and the conversion of affine
// transforms.
#include <gtest/gtest.h>

#include "module/framework/base/cc_affine_transform.h"
#include "module/framework/gl/cc_affine_gl.h"
#include "module/framework/gl/cc_mat4.h"

namespace scene2d {
namespace {

// The expected matrix in the order it is written on paper: row by row.
ccMat4 rows(std::initializer_list<float> values) {
  ccMat4 m{};
  int i = 0;
  for (float v : values) {
    // Value i goes to row i / 4, column i % 4. For example, the fourth value (i = 3) lands at
    // index 12, the x translation.
    m.mat[4 * (i % 4) + i / 4] = v;
    ++i;
  }
  return m;
}

void expectMatrix(const ccMat4& got, const ccMat4& want, float tolerance = 1e-5f) {
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(got.mat[i], want.mat[i], tolerance) << "element " << i;
}

// Used as a sentinel: a call that must write nothing keeps every element, and one that must write
// everything shows any element it skips.
ccMat4 filled(float value) {
  ccMat4 m;
  for (float& e : m.mat) e = value;
  return m;
}

void expectVec(const ccVec3& v, float x, float y, float z, float tolerance = 1e-5f) {
  EXPECT_NEAR(v.x, x, tolerance);
  EXPECT_NEAR(v.y, y, tolerance);
  EXPECT_NEAR(v.z, z, tolerance);
}

ccVec3 transformed(const ccMat4& m, ccVec3 v) {
  // v is both input and output of the transform.
  ccVec3TransformCoord(&v, &v, &m);
  return v;
}

TEST(Mat4Test, OrthoOfTheDirectorsDesignSize) {
  ccMat4 m;
  // 2/1024 = 0.001953125, 2/768 = 0.0026041667 and -2/2048 = -0.0009765625. The symmetric depth
  // range leaves 0 as the z translation.
  EXPECT_EQ(ccMat4Ortho(&m, 0, 1024, 0, 768, -1024, 1024), &m);
  expectMatrix(m, rows({0.001953125f, 0, 0, -1,  //
                        0, 0.0026041667f, 0, -1,  //
                        0, 0, -0.0009765625f, 0,  //
                        0, 0, 0, 1}),
               1e-9f);
}

TEST(Mat4Test, PerspectiveUsesTheFrameworksDegreeFactor) {
  ccMat4 m;
  ASSERT_EQ(ccMat4Perspective(&m, 60, 1024.0f / 768.0f, 0.1f, 1328.03f), &m);
  // cot(30 x 0.017453) = 1.732086, where the exact factor would give
  // sqrt(3) = 1.732051.
  expectMatrix(m, rows({1.2990644f, 0, 0, 0,  //
                        0, 1.7320859f, 0, 0,  //
                        0, 0, -1.0001506f, -0.20001506f,  //
                        0, 0, -1, 0}),
               2e-6f);
  EXPECT_NEAR(ccDegreesToRadians(180), 3.14154f, 1e-6f);
}

TEST(Mat4Test, PerspectiveThatCannotBeMadeLeavesTheMatrixAlone) {
  const struct {
    float fov, aspect, nearZ, farZ;
  } cases[] = {
      {60, 1.5f, 10, 10},    // near = far
      {0, 1.5f, 0.1f, 100},  // sine of the half angle 0
      {60, 0, 0.1f, 100},    // aspect 0
  };
  for (const auto& c : cases) {
    // Refilled for each case, so every case checks that nothing was written.
    ccMat4 m = filled(7);
    EXPECT_EQ(ccMat4Perspective(&m, c.fov, c.aspect, c.nearZ, c.farZ), nullptr) << c.fov << " " << c.aspect;
    expectMatrix(m, filled(7), 0);
  }
}

TEST(Mat4Test, LookAtTheDirectorsEyeIsATranslation) {
  // With the eye straight above the centre and up along y, the rotation is the identity and only
  // the translation by -eye remains.
  const ccVec3 eye{512, 384, 664.015f}, centre{512, 384, 0}, up{0, 1, 0};
  ccMat4 m;
  EXPECT_EQ(ccMat4LookAt(&m, &eye, &centre, &up), &m);
  ccMat4 translation;
  expectMatrix(m, *ccMat4Translation(&translation, -512, -384, -664.015f), 1e-4f);
}

TEST(Mat4Test, LookAtPutsTheEyeAtTheOriginLookingDownMinusZ) {
  const ccVec3 eye{1, 2, 3}, centre{4, 6, 3}, up{0, 0, 2};
  ccMat4 m;
  ccMat4LookAt(&m, &eye, &centre, &up);
  // (1, 2, 4) is one unit from the eye along the normalised up direction (0, 0, 1). The centre
  // lies at distance sqrt(9 + 16) = 5.
  const ccVec3 e = transformed(m, eye), c = transformed(m, centre), u = transformed(m, {1, 2, 4});
  expectVec(e, 0, 0, 0);
  // The centre is 5 away straight ahead; "up" from the eye is +y.
  expectVec(c, 0, 0, -5);
  expectVec(u, 0, 1, 0);
}

TEST(Mat4Test, MultiplyAppliesTheRightFactorFirstAndMayWriteOverEitherInput) {
  ccMat4 translate, scale;
  ccMat4Translation(&translate, 1, 2, 3);
  ccMat4Identity(&scale);
  scale.mat[0] = scale.mat[5] = scale.mat[10] = 2;

  ccMat4 product;
  ccMat4Multiply(&product, &translate, &scale);
  const ccVec3 p = transformed(product, {1, 1, 1});  // scaled, then moved
  expectVec(p, 3, 4, 5);

  ccMat4 a = translate;
  // Each product below writes over one of its inputs, or over both, and must still equal product.
  EXPECT_EQ(ccMat4Multiply(&a, &a, &scale), &a);
  expectMatrix(a, product, 0);
  ccMat4 b = scale;
  ccMat4Multiply(&b, &translate, &b);
  expectMatrix(b, product, 0);
  ccMat4 square = translate;
  // Translating by (1, 2, 3) twice is translating by (2, 4, 6).
  ccMat4Multiply(&square, &square, &square);
  ccMat4 twice;
  expectMatrix(square, *ccMat4Translation(&twice, 2, 4, 6), 0);
}

TEST(Mat4Test, AMatrixTimesItsInverseIsTheIdentity) {
  // Each case is checked both as m times its inverse and as the inverse times m.
  const ccMat4 cases[] = {
      rows({2, -1, 0, 4, 1, 3, -2, 0, 0, 5, 1, -3, 1, 0, 2, 1}),
      // Zeros on the diagonal: only pivoting finds the inverse.
      rows({0, 1, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0, 1}),
      rows({0, 0, 3, 1, 2, 0, 0, 0, 0, 0.5f, 0, 0, 1, 1, 1, 1}),
  };
  ccMat4 identity;
  ccMat4Identity(&identity);
  for (const ccMat4& m : cases) {
    ccMat4 inverse, product;
    ASSERT_EQ(ccMat4Invert(&inverse, &m), &inverse);
    expectMatrix(*ccMat4Multiply(&product, &m, &inverse), identity);
    expectMatrix(*ccMat4Multiply(&product, &inverse, &m), identity);
  }
}

TEST(Mat4Test, AMatrixWithoutInverseGivesNullAndLeavesTheResultAlone) {
  const ccMat4 cases[] = {
      rows({1, 2, 3, 4, 0, 0, 0, 0, 5, 6, 7, 8, 1, 0, 0, 1}),  // a zero row
      rows({1, 2, 3, 4, 2, 4, 6, 8, 0, 1, 0, 0, 0, 0, 1, 0}),  // two rows alike
      filled(0),
  };
  for (const ccMat4& m : cases) {
    ccMat4 out = filled(7);
    EXPECT_EQ(ccMat4Invert(&out, &m), nullptr);
    expectMatrix(out, filled(7), 0);
  }
}

TEST(Vec3Test, DirectionsAndPoints) {
  ccVec3 v;
  const ccVec3 x{1, 0, 0}, y{0, 1, 0}, zero{0, 0, 0};
  ccVec3Cross(&v, &x, &y);
  expectVec(v, 0, 0, 1, 0);
  // (3, 0, 4) has length 5.
  ccVec3Normalize(&v, ccVec3Fill(&v, 3, 0, 4));
  expectVec(v, 0.6f, 0, 0.8f);
  // A direction of length zero stays zero, never NaN.
  ccVec3Normalize(&v, &zero);
  expectVec(v, 0, 0, 0, 0);
  const ccVec3 a{5, 7, 9}, b{1, 2, 3};
  ccVec3Subtract(&v, &a, &b);
  expectVec(v, 4, 5, 6, 0);
  EXPECT_EQ(ccSquare(-3), 9);
}

TEST(Vec3Test, TransformCoordDividesByW) {
  ccMat4 m;
  ccMat4Translation(&m, 2, 0, 0);
  // (4, 6, 8) moved by 2 in x is (6, 6, 8) with w = 2. Dividing by w gives (3, 3, 4).
  m.mat[15] = 2;  // w doubles
  const ccVec3 p = transformed(m, {4, 6, 8});
  expectVec(p, 3, 3, 4);
  ccVec4 v{1, 2, 3, 1}, out;
  // ccVec4Transform does not divide: (1, 2, 3, 1) becomes (3, 2, 3, 2).
  ccVec4Transform(&out, &v, &m);
  expectVec({out.x, out.y, out.z}, 3, 2, 3, 0);
  EXPECT_EQ(out.w, 2);
}

TEST(AffineToGLTest, TheMatrixMovesPointsAsTheTransformDoes) {
  const CCAffineTransform t = ccAffineMake(0.5f, 2, -1, 3, 10, -20);
  ccMat4 m = filled(9);
  ccAffineToGLMatrix(t, &m);
  // ccAffineMake(a, b, c, d, tx, ty) maps x to a x + c y + tx and y to b x + d y + ty, as the
  // first two rows show. The 9s must all be overwritten.
  expectMatrix(m, rows({0.5f, -1, 0, 10,  //
                        2, 3, 0, -20,  //
                        0, 0, 1, 0,  //
                        0, 0, 0, 1}),
               0);
  // Each point, the origin included, is compared with the transform's own mapping.
  for (const CCPoint point : {CCPoint{0, 0}, CCPoint{1, 0}, CCPoint{-3, 7.5f}}) {
    const CCPoint want = ccPointApplyAffine(point, t);
    expectVec(transformed(m, {point.x, point.y, 0}), want.x, want.y, 0);
  }
}

}  // namespace
}  // namespace scene2d
