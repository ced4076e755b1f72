/*
 * Blasts the first active pursuer away from the player. The constructor records the current scene,
 * keeps a frame array alive for the gadget's life, registers the blast sheet and binds at once.
 * Binding caches the player body, the first pursuer and the player's COM node. canUse looks for
 * the pursuer again on every call, so activate then blasts that same body. The blast calls the
 * pursuer's activate, pushes each of its constraints radially out from the player's COM and starts
 * a one-shot sprite animation there.
 */
#include "module/game/world/gadgets/gadjet_kill_bot.h"

#include <cmath>

#include "module/framework/actions/cc_animate.h"
#include "module/framework/sprites/cc_animation.h"
#include "module/framework/actions/cc_hide.h"
#include "module/framework/actions/cc_sequence.h"
#include "module/framework/base/cc_array.h"
#include "module/framework/director/cc_director.h"
#include "module/framework/base/cc_log.h"
#include "module/framework/sprites/cc_sprite.h"
#include "module/framework/sprites/cc_sprite_frame.h"
#include "module/framework/sprites/cc_sprite_frame_cache.h"
#include "module/game/base/build_config.h"
#include "module/game/base/device_model.h"
#include "module/game/body/human/model_human.h"
#include "module/game/body/model_edge.h"
#include "module/game/body/model_node.h"
#include "module/game/body/model_object.h"
#include "module/game/body/participants/participant_descriptor.h"
#include "module/game/world/arbiter/main_game.h"
#include "module/game/world/run/run_scene.h"

using scene2d::CCSpriteFrameCache;

namespace {

// Ten frames at 0.016 s each, so the animation lasts about 0.16 s.
constexpr int kBlastFrames = 10;
constexpr float kBlastFrameSeconds = 0.016f;
// Size of each push, applied along the unit vector from the player's COM.
constexpr double kBlastForce = 20.0;
constexpr int32_t kBlastZOrder = 400;

bool lowDetail() { return isLowEndDevice() || isLowGraphicsDetail(); }

}  // namespace

// Scene order decides; bodies without a participant, human bodies and finished bots are passed
// over.
ModelHuman* firstActivePursuer(const RunScene* scene) {
  if (!scene) return nullptr;
  for (ModelHuman* body : scene->bodies())
    if (body->participant() && body->participant()->isBot() && !body->isFinished()) return body;
  return nullptr;
}

Gadjet_KillBot::Gadjet_KillBot()
    : Gadjet("GADGET_FORCEBLASTER", kGadgetKillBot), scene(RunScene::current), blastFrames(scene2d::CCArray::create()) {
  // Paired with the release in the destructor.
  blastFrames->retain();
  CCSpriteFrameCache::shared()->addFramesWithFile(lowDetail() ? "antibot_low.plist" : "antibot.plist");
  // Binding here lets canUse work before the first bindAll.
  bind();
}

Gadjet_KillBot::~Gadjet_KillBot() { blastFrames->release(); }

void Gadjet_KillBot::bind() {
  // With no scene, human and humanCom stay null and canUse refuses.
  human = scene ? scene->playerBody() : nullptr;
  pursuer = firstActivePursuer(scene);
  humanCom = human ? human->comNode() : nullptr;
}

bool Gadjet_KillBot::canUse() {
  const MainGame* arbiter = MainGame::instance();
  if (arbiter->isEnded() || arbiter->isFinished()) return false;
  // Refreshed on every test, so a pursuer finished since bind is replaced by the next active one.
  pursuer = firstActivePursuer(scene);
  if (!human || !pursuer || human->isEndCodeRecorded() || pursuer->isFinished() || !pursuer->isStarted())
    return false;
  // Strict: a distance of exactly 300 against the default range of 300 is refused.
  return modelNodeDistance(human, "COM", pursuer, "COM") < double(range);
}

// Expects a passing canUse just before, since blast dereferences pursuer.
void Gadjet_KillBot::activate() {
  active = true;
  blast();
  deactivate();
}

void Gadjet_KillBot::blast() {
  // Called both before and after the pushes.
  pursuer->activate();
  scene2d::ccLog("BOT IS DIE!");
  showBlast();
  if (humanCom && pursuer->body()) {
    const Point3D centre = humanCom->position();
    // One hit per constraint, applied at its midpoint.
    for (ModelEdge* constraint : pursuer->body()->constraints()) {
      ModelHit hit;
      hit.edge = constraint;
      hit.point = constraint->midpoint();
      const double dx = hit.point.x - centre.x, dy = hit.point.y - centre.y, dz = hit.point.z - centre.z;
      // Example: midpoint (3, 4, 0) with the centre at the origin gives length 5 and force (12,
      // 16, 0).
      const double length = std::sqrt(dx * dx + dy * dy + dz * dz);
      // A part lying exactly on the centre has no way away from it: it gets
      // no push rather than a force of NaNs.
      if (length > 0.0) hit.force.set(dx / length * kBlastForce, dy / length * kBlastForce, dz / length * kBlastForce);
      // Applied even when the length is zero, with the force left as the hit was built.
      pursuer->applyImpulse(hit);
    }
  }
  pursuer->activate();
}

void Gadjet_KillBot::showBlast() {
  CCSpriteFrameCache* cache = CCSpriteFrameCache::shared();
  // Cleared so that repeated blasts do not pile up frames.
  blastFrames->removeAllObjects();
  // A frame the sheet lacks is left out; without the first there is no
  // picture at all.
  for (int i = 0; i < kBlastFrames; ++i) {
    // Gives "antibot_v2.0000.png" through "antibot_v2.0009.png"; the four-digit form only holds
    // while i stays below 10.
    const std::string frameName = "antibot_v2.000" + std::to_string(i) + ".png";
    if (scene2d::CCSpriteFrame* frame = cache->frameByName(frameName.c_str())) blastFrames->addObject(frame);
  }
  // A new sprite on each blast; the pointer to the last one is simply replaced.
  blastSprite = scene2d::CCSprite::createWithFrame(cache->frameByName("antibot_v2.0000.png"));
  // Frames are gathered even when the sprite or the player's COM is missing; nothing is placed
  // then.
  if (!blastSprite || !humanCom) return;
  // The low sheet's frames are drawn at double size.
  if (lowDetail()) blastSprite->setScale(2.0f);
  const float windowHeight = scene2d::CCDirector::shared()->getWinSize().height;
  const Point3D& at = humanCom->position();
  // World y grows downward while screen y grows upward: with a 768-high window, y 100 lands at
  // 668.
  blastSprite->setPosition(scene2d::CCPoint(float(at.x), windowHeight - float(at.y)));
  // Attached only when the pursuer has a parent node.
  if (scene2d::CCNode* parent = pursuer->parentNode()) parent->addChildZ(blastSprite, kBlastZOrder);
  scene2d::CCAnimation* animation = scene2d::CCAnimation::createWithFrames(blastFrames, kBlastFrameSeconds);
  animation->setDelayPerUnit(kBlastFrameSeconds);
  // Plays once, then hides; the sprite stays in its parent, hidden.
  blastSprite->runAction(
      scene2d::CCSequence::create(scene2d::CCAnimate::create(animation), scene2d::CCHide::create(), nullptr), true);
}
