/*
 * Builds and combines 4x4 column-major matrices: elementary transforms and projections are written
 * straight into `out`. Products and inverses are built in a local matrix and copied to `out` only
 * at the end, so `out` may alias an input. A failed inverse or perspective leaves `out` as it was.
 * Inversion runs a full-pivoting Gauss-Jordan elimination on a copy of the matrix.
 */
#include "module/framework/gl/cc_mat4.h"

#include <utility>

#include "module/engine/qkcrt/qkcrt.h"

namespace scene2d {
namespace {

// Element (row, column).
float& at(ccMat4* m, int row, int column) { return m->mat[4 * column + row]; }

}  // namespace

ccMat4* ccMat4Identity(ccMat4* out) {
  *out = {};
  out->mat[0] = out->mat[5] = out->mat[10] = out->mat[15] = 1.0f;
  return out;
}

ccMat4* ccMat4Assign(ccMat4* out, const ccMat4* in) {
  *out = *in;
  return out;
}

ccMat4* ccMat4Multiply(ccMat4* out, const ccMat4* a, const ccMat4* b) {
  ccMat4 product;
  for (int column = 0; column < 4; ++column) {
    for (int row = 0; row < 4; ++row) {
      float sum = 0.0f;
      // Row of a times column of b: a's element (row, k) is at 4k + row, and b's element (k,
      // column) is at 4 * column + k.
      for (int k = 0; k < 4; ++k) sum += a->mat[4 * k + row] * b->mat[4 * column + k];
      product.mat[4 * column + row] = sum;
    }
  }
  *out = product;
  return out;
}

ccMat4* ccMat4Translation(ccMat4* out, float x, float y, float z) {
  ccMat4Identity(out);
  out->mat[12] = x;
  out->mat[13] = y;
  out->mat[14] = z;
  return out;
}

ccMat4* ccMat4Ortho(ccMat4* out, float left, float right, float bottom, float top, float nearZ, float farZ) {
  ccMat4Identity(out);
  // Example for left 0, right 1024: mat[0] = 2/1024 = 0.001953125 and mat[12] = -(1024/1024) = -1.
  // This maps x = 0 to -1 and x = 1024 to 1.
  out->mat[0] = 2.0f / (right - left);
  out->mat[5] = 2.0f / (top - bottom);
  out->mat[10] = -2.0f / (farZ - nearZ);
  out->mat[12] = -((right + left) / (right - left));
  out->mat[13] = -((top + bottom) / (top - bottom));
  out->mat[14] = -((farZ + nearZ) / (farZ - nearZ));
  return out;
}

ccMat4* ccMat4Perspective(ccMat4* out, float fieldOfViewY, float aspect, float nearZ, float farZ) {
  const float half = ccDegreesToRadians(fieldOfViewY / 2.0f);
  const float sine = qkcrt::sinf(half);
  const float depth = farZ - nearZ;
  // Checked before `out` is touched, so a failure leaves it as it was. The sine, depth and aspect
  // are all divisors below.
  if (depth == 0.0f || sine == 0.0f || aspect == 0.0f) return nullptr;
  const float cotangent = qkcrt::cosf(half) / sine;
  *out = {};
  out->mat[0] = cotangent / aspect;
  out->mat[5] = cotangent;
  out->mat[10] = -(farZ + nearZ) / depth;
  out->mat[11] = -1.0f;
  out->mat[14] = -2.0f * nearZ * farZ / depth;
  return out;
}

ccMat4* ccMat4LookAt(ccMat4* out, const ccVec3* eye, const ccVec3* centre, const ccVec3* up) {
  ccVec3 f, upward, s, u;
  // f points from the eye to the centre. s is perpendicular to f and up, and u is perpendicular to
  // s and f.
  ccVec3Normalize(&f, ccVec3Subtract(&f, centre, eye));
  ccVec3Normalize(&upward, up);
  ccVec3Normalize(&s, ccVec3Cross(&s, &f, &upward));
  ccVec3Cross(&u, &s, &f);

  // Rows s, u and -f.
  ccMat4 rotation;
  ccMat4Identity(&rotation);
  const ccVec3 rows[3] = {s, u, {-f.x, -f.y, -f.z}};
  for (int row = 0; row < 3; ++row) {
    at(&rotation, row, 0) = rows[row].x;
    at(&rotation, row, 1) = rows[row].y;
    at(&rotation, row, 2) = rows[row].z;
  }
  ccMat4 translation;
  ccMat4Translation(&translation, -eye->x, -eye->y, -eye->z);
  // The translation applies first and moves the eye to the origin. The rotation then sends s to
  // +x, u to +y and f to -z.
  return ccMat4Multiply(out, &rotation, &translation);
}

ccMat4* ccMat4Invert(ccMat4* out, const ccMat4* m) {
  // Elimination works on a copy so that a failure leaves `out` untouched. The identity passed as b
  // is updated alongside but never read back.
  ccMat4 inverse = *m, identity;
  ccMat4Identity(&identity);
  if (!ccMat4GaussJordan(&inverse, &identity)) return nullptr;
  *out = inverse;
  return out;
}

bool ccMat4GaussJordan(ccMat4* a, ccMat4* b) {
  constexpr int n = 4;
  int pivotRows[n], pivotColumns[n];
  bool pivoted[n] = {};
  for (int step = 0; step < n; ++step) {
    // The largest element among the rows and columns not yet pivoted.
    float largest = -1.0f;
    int row = 0, column = 0;
    for (int j = 0; j < n; ++j) {
      if (pivoted[j]) continue;
      for (int k = 0; k < n; ++k) {
        if (pivoted[k]) continue;
        const float size = qkcrt::fabsf(at(a, j, k));
        if (size > largest) {
          largest = size;
          row = j;
          column = k;
        }
      }
    }
    // Rows and columns are both skipped by this one array, and the pivot row is swapped to index
    // `column`. So each index is pivoted at most once over the four steps.
    pivoted[column] = true;
    // The pivot goes onto the diagonal.
    if (row != column) {
      for (int k = 0; k < n; ++k) {
        std::swap(at(a, row, k), at(a, column, k));
        std::swap(at(b, row, k), at(b, column, k));
      }
    }
    pivotRows[step] = row;
    pivotColumns[step] = column;
    // The pivot is the largest remaining magnitude, so a zero here means every remaining element
    // is 0 and no inverse exists.
    if (at(a, column, column) == 0.0f) return false;

    const float scale = 1.0f / at(a, column, column);
    // Setting the pivot to 1 before the row is scaled leaves 1/pivot there, the in-place inverse's
    // entry. Other rows' column entries are zeroed before their update for the same reason.
    at(a, column, column) = 1.0f;
    for (int k = 0; k < n; ++k) {
      at(a, column, k) *= scale;
      at(b, column, k) *= scale;
    }
    for (int other = 0; other < n; ++other) {
      if (other == column) continue;
      const float factor = at(a, other, column);
      at(a, other, column) = 0.0f;
      for (int k = 0; k < n; ++k) {
        at(a, other, k) -= at(a, column, k) * factor;
        at(b, other, k) -= at(b, column, k) * factor;
      }
    }
  }
  // Undo the row swaps as column swaps, last first.
  for (int step = n - 1; step >= 0; --step) {
    if (pivotRows[step] == pivotColumns[step]) continue;
    for (int k = 0; k < n; ++k) std::swap(at(a, k, pivotRows[step]), at(a, k, pivotColumns[step]));
  }
  return true;
}

}  // namespace scene2d
