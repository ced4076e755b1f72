// The view matrix a node creates on demand (CCNode::getCamera): a look-at
// matrix from an eye, a centre and an up direction, multiplied into the
// model-view matrix when the node draws. Nothing moves the eye, so a
// camera applies the identity.
#pragma once

#include "module/framework/base/cc_object.h"
#include "module/framework/gl/cc_mat4.h"
#include "module/framework/gl/cc_vec.h"

namespace scene2d {

class CCCamera : public CCObject {
 public:
  CCCamera();

  // The look-at matrix, rebuilt first when something moved, times the
  // current model-view matrix.
  void locate();
  // Eye (0, 0, FLT_EPSILON), centre at the origin, up along y, identity.
  void restore();

  void setEye(float x, float y, float z);
  void setCenter(float x, float y, float z);
  void setUp(float x, float y, float z);
  const ccVec3& getEye() const { return eye_; }
  const ccVec3& getCenter() const { return center_; }
  const ccVec3& getUp() const { return up_; }
  bool isDirty() const { return dirty_; }
  // Whether locating it changes nothing: its look-at matrix is the
  // identity and nothing moved since.
  bool appliesIdentity() const;

 private:
  ccVec3 eye_;
  ccVec3 center_;
  ccVec3 up_;
  bool dirty_;
  ccMat4 lookAt_;
};

}  // namespace scene2d
