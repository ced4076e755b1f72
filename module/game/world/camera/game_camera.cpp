/*
 * Implements the follow camera. update() adds to the camera's own motion the target's last motion,
 * less the camera's own, and a 15 % pull toward the target. It scales that correction down to
 * cameraStepLimit and caps the whole move from the previous position at 50, then pushToLayers()
 * hands the point to every LayerCameraLink and to the running scene. Targets are raw pointers;
 * when ownsTarget_ is set, replacing the target releases and deletes the old one. That is how the
 * fixed points made by setPosition and detachTarget are freed.
 */
#include "module/game/world/camera/game_camera.h"

#include <cmath>

#include "module/framework/nodes/cc_layer.h"
#include "module/framework/base/cc_log.h"
#include "module/game/body/camera_target.h"
#include "module/game/world/camera/layer_camera_link.h"
#include "module/game/world/run/run_scene.h"

float cameraStepLimit = defaultCameraStepLimit;

namespace {

// Share of the gap to the target closed each frame; the most the camera
// moves in one frame; how many frames ahead a detached camera stops.
constexpr double kGapShare = 0.15;
constexpr double kMaxFrameMove = 50.0;
constexpr double kDetachFrames = 20.0;
constexpr float kMinZoom = 0.1f;
constexpr float kMaxZoom = 1.3f;

// A fixed point, owned by its target.
CameraTarget* fixedTarget(const Point3D& point) {
  // Heap-allocated and freed only by setTarget when owned, so both callers pass owned as true.
  auto* target = new CameraTarget();
  target->init(new ModelNode(point), true);
  return target;
}

}  // namespace

// Constructing makes the newest camera current even before activate; following_ stays false until
// activate or reset.
GameCamera::GameCamera() : node_(Point3D{}) { makeCurrent(); }

GameCamera::~GameCamera() {
  // Stops being current first, then setTarget(nullptr) frees an owned fixed point; the links go
  // last.
  stopBeingCurrent();
  setTarget(nullptr, false);
  clearLayers();
}

// Every view is a game camera.
GameCamera* GameCamera::current() { return static_cast<GameCamera*>(CameraView::current()); }

void GameCamera::activate() {
  node_.setAttenuation(0.0);
  makeCurrent();
  following_ = true;
}

void GameCamera::addLayer(scene2d::CCNode* node, float factor) {
  auto link = std::make_unique<LayerCameraLink>();
  link->clear();
  link->init(node, factor);
  layerLinks_.push_back(std::move(link));
}

void GameCamera::clearLayers() { layerLinks_.clear(); }

void GameCamera::setTarget(CameraTarget* target, bool owned) {
  // The target_ != target test keeps re-setting the same owned target from deleting the object
  // just stored.
  if (ownsTarget_ && target_ && target_ != target) {
    target_->release();
    delete target_;
  }
  target_ = target;
  ownsTarget_ = owned;
}

void GameCamera::setPosition(const Point3D& point) {
  scene2d::ccLog("SP = %f %f", point.x, point.y);
  CameraTarget* target = fixedTarget(point);
  setTarget(target, true);
  // Copies the fixed node, so position and previous are both the point and the next update has no
  // motion to carry.
  node_.assign(*target->node());
}

void GameCamera::detachTarget() {
  const Point3D t = target_ ? target_->getPosition() : Point3D{};
  const Point3D tp = target_ ? target_->getPreviousPosition() : Point3D{};
  // Extrapolates 20 frames of last motion: a target at (14, 4) that came from (10, 5) gives (14 +
  // 4 × 20, 4 − 1 × 20) = (94, −16). With no target, the point is the origin.
  setTarget(fixedTarget(Point3D{t.x + (t.x - tp.x) * kDetachFrames, t.y + (t.y - tp.y) * kDetachFrames,
                                t.z + (t.z - tp.z) * kDetachFrames}),
            true);
}

void GameCamera::reset() {
  node_.setPositionXYZExact(0, 0, 0);
  node_.stop();
  following_ = true;
  setTarget(nullptr, false);
  pushToLayers();
}

void GameCamera::update() {
  if (!following_) return;
  node_.step(0.0);
  const Point3D tp = target_ ? target_->getPreviousPosition() : Point3D{};
  const Point3D t = target_ ? target_->getPosition() : Point3D{};
  const Point3D cp = node_.previousPosition();
  const Point3D c = node_.position();
  // Algebraically, the target's motion (t − tp) minus the camera's own (c − cp), plus 15 % of the
  // gap. A camera at rest whose target jumps by 100 gets 100 + 15 = 115.
  double sx = (cp.x + (t.x - tp.x)) - c.x + kGapShare * (t.x - c.x);
  double sy = (cp.y + (t.y - tp.y)) - c.y + kGapShare * (t.y - c.y);
  const double limit = cameraStepLimit;
  const double stepLength = std::sqrt(sx * sx + sy * sy);
  // Scales the vector, keeping its direction: 115 becomes 2 under the default limit, or 80 under a
  // limit of 80.
  if (stepLength > limit) {
    sx = sx * limit / stepLength;
    sy = sy * limit / stepLength;
  }
  double nx = c.x + sx;
  double ny = c.y + sy;
  const double dx = nx - cp.x;
  const double dy = ny - cp.y;
  const double moved = std::sqrt(dx * dx + dy * dy);
  // Measured from cp, so the camera's own motion counts toward the 50 along with the correction;
  // the 80 step above ends as 50.
  if (moved > kMaxFrameMove) {
    nx = cp.x + dx * kMaxFrameMove / moved;
    ny = cp.y + dy * kMaxFrameMove / moved;
  }
  node_.setPosition(Point3D{nx, ny, 0.0});
  pushToLayers();
}

void GameCamera::setZoom(float zoom, bool immediate) {
  // Compared before clamping, so asking for 2.0 while at 1.3 still reaches the links again with
  // 1.3; only an exactly equal request is skipped.
  if (zoom == zoom_) return;
  if (zoom < kMinZoom) zoom = kMinZoom;
  if (zoom > kMaxZoom) zoom = kMaxZoom;
  zoom_ = zoom;
  for (const std::unique_ptr<LayerCameraLink>& link : layerLinks_) link->setZoom(zoom, immediate);
}

void GameCamera::pushToLayers() {
  const Point3D& at = node_.position();
  for (const std::unique_ptr<LayerCameraLink>& link : layerLinks_) link->follow(float(at.x), float(at.y));
  // Only when a run scene is current.
  if (RunScene::current) RunScene::current->onCameraMoved(at);
}
