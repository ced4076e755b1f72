/*
 * Holds the node a camera follows, marks it as a camera target, and deletes it on release only
 * when owned, clearing the pointer.
 */
#include "module/game/body/camera_target.h"

#include "module/game/body/model_node.h"

void CameraTarget::init(ModelNode* node, bool owned) {
  node_ = node;
  owned_ = owned;
  if (node_) node_->setKind(kNodeKindCameraTarget);
}

Point3D CameraTarget::getPosition() const { return node_ ? node_->position() : Point3D{}; }

Point3D CameraTarget::getPreviousPosition() const { return node_ ? node_->previousPosition() : Point3D{}; }

void CameraTarget::release() {
  if (owned_ && node_) {
    delete node_;
    node_ = nullptr;
  }
}
