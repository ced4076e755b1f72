/*
 * A level fragment that waits, is thrown once and then falls. The constructor draws the lifetime,
 * rotation and scale from the shared generator, in that order. start builds a fresh ModelNode at
 * the rectangle's centre, places the sprite, throws the node through launch and picks a start
 * frame. frameStep then moves the animation, node and sprite together until the lifetime is used
 * up. started_ blocks a second start until restart clears it, while flying_ alone gates frameStep.
 */
#include "module/game/world/runners/particle_runner.h"

#include <cmath>

#include "module/engine/qkcrt/qkcrt.h"
#include "module/framework/director/cc_director.h"
#include "module/framework/sprites/cc_sprite.h"
#include "module/game/base/frame_rate.h"
#include "module/game/body/model_node.h"
#include "module/game/stage/game_settings.h"
#include "module/game/stage/runner_kind.h"
#include "module/game/world/runners/level_random.h"

namespace {

// The element loader's animation flags: no loop, no hide on stop, the
// third flag off, delay 1, value 1.
constexpr bool kLoop = false;
constexpr bool kHideOnStop = false;
constexpr bool kThirdFlag = false;
constexpr int32_t kDelay = 1;
constexpr int32_t kValue = 1;

// launch divides kThrowSpeed by the root of the time factor, pushes away from a point
// kBehindSource behind the source, and adds up to kJitter on x and y.
constexpr double kThrowSpeed = 10.0;
constexpr double kBehindSource = 100.0;
constexpr float kJitter = 5.0f;

}  // namespace

ParticleRunner::ParticleRunner(float x, float y, float width, float height, const std::string& className,
                               int32_t type, int32_t frame)
    : AnimationRender(className, x, y, width, height, kLoop, kHideOnStop, kThirdFlag, kDelay, kValue),
      originX_(x),
      originY_(y),
      particleType_(type),
      startFrameAttr_(frame),
      lifetime_(int32_t(randomFloat(0.5f, 1.5f) * kFramesPerSecond)),
      halfWidth_(width * 0.5) {
  kind_ = kRunnerParticle;
  // The lifetime was drawn in the initializer, so rotation and scale are the second and third
  // draws; with no sprite, neither is drawn.
  if (scene2d::CCSprite* sprite = getSprite()) {
    sprite->setRotation(float(qkcrt::rand() % 360));
    sprite->setScale(randomFloat(0.5f, 1.0f));
  }
}

ParticleRunner::~ParticleRunner() = default;

void ParticleRunner::restart() {
  node_.reset();
  stop(false);
  if (scene2d::CCSprite* sprite = getSprite()) sprite->setVisible(false);
  flying_ = false;
  started_ = false;
}

void ParticleRunner::start(ModelNode* source) {
  if (started_) return;
  flying_ = true;
  started_ = true;
  frameCounter_ = 0;
  node_ = std::make_unique<ModelNode>(Point3D{});
  node_->setAttenuation(0.0);
  node_->setPositionXYZ(position_.x + width() * 0.5, position_.y + height() * 0.5, 0.0);
  node_->stop();
  if (scene2d::CCSprite* sprite = getSprite()) {
    sprite->setVisible(true);
    sprite->setColor(scene2d::ccColor3B{0, 0, 0});
  }
  // This runs before launch, so the sprite first shows the centre rather than the thrown position.
  syncSprite();
  // Without a source the fragment just falls.
  if (source) launch(*source);
  // A sheet of fewer than two frames collected none: nothing to play (and
  // no frame to draw at random).
  if (frameCount() >= 2) playFrom(qkcrt::rand() % (frameCount() - 1));
}

void ParticleRunner::launch(const ModelNode& source) {
  const double k = kThrowSpeed / std::sqrt(double(GameSettings::instance()->timeFactor));
  const Point3D& p = source.position();
  const Point3D& q = source.previousPosition();
  Point3D back;
  // back = q + 100 * unit(q - p): for p (-10, 0) and q (-20, 0) the unit is (-1, 0) and back is
  // (-120, 0).
  q.subtract(back, p);
  back.normalize();  // a resting source gives no direction: back = q
  back.scale(kBehindSource);
  back.addInPlace(q);
  const Point3D n = node_->position();
  Point3D away;
  // A node at (0, 0) gives away = unit(120, 0) * k = (k, 0); only the position moves, so the throw
  // reads as position minus previous position.
  n.subtract(away, back);
  away.normalize();
  away.scale(k);
  const Point3D jitter{randomFloat(-kJitter, kJitter), randomFloat(-kJitter, kJitter), 0.0};
  node_->setPositionXYZ(n.x + away.x + jitter.x, n.y + away.y + jitter.y, n.z + away.z + jitter.z);
}

void ParticleRunner::frameStep() {
  if (!flying_) return;
  step();
  node_->step(kGravity);
  syncSprite();
  // frameCounter_ starts at 0, so the lifetime-th call hides the particle; started_ stays set, so
  // start does nothing until restart.
  if (++frameCounter_ >= lifetime_) {
    stop(true);
    flying_ = false;
    if (scene2d::CCSprite* sprite = getSprite()) sprite->setVisible(false);
  }
}

void ParticleRunner::syncSprite() {
  scene2d::CCSprite* sprite = getSprite();
  if (!sprite || !node_) return;
  const float winHeight = scene2d::CCDirector::shared()->getWinSize().height;
  // y grows downwards for the node and upwards on screen: node y 210 in a 768-high window draws at
  // 558.
  sprite->setPosition(scene2d::CCPoint(float(node_->position().x), winHeight - float(node_->position().y)));
}
