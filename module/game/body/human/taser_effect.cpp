/*
 * Runs a pursuer's taser once per frame through update, which first keeps any paralysis sprites on
 * the struck body's nodes. For a body named in the owner's murders list, it then keeps a
 * per-target frame count while both bodies are started, upright and in range and the owner is not
 * in a locked interval, and calls discharge when the count reaches zero. startCharging and
 * stopCharging show and hide the two hand sprites, which the constructor adds hidden to the
 * owner's parent node along with the flash. Every sprite is retained here and detached by clear or
 * the destructor; a body lacking the needed nodes or parent gets an inert taser.
 */
#include "module/game/body/human/taser_effect.h"

#include <algorithm>
#include <cmath>

#include "module/engine/api/api_stubs.h"
#include "module/engine/qkcrt/qkcrt.h"
#include "module/framework/actions/cc_animate.h"
#include "module/framework/actions/cc_hide.h"
#include "module/framework/actions/cc_repeat.h"
#include "module/framework/actions/cc_repeat_forever.h"
#include "module/framework/actions/cc_sequence.h"
#include "module/framework/director/cc_director.h"
#include "module/framework/nodes/cc_node.h"
#include "module/framework/base/cc_log.h"
#include "module/framework/sprites/cc_sprite.h"
#include "module/framework/sprites/cc_sprite_frame_cache.h"
#include "module/game/base/plist_animation.h"
#include "module/game/base/rounding.h"
#include "module/game/body/human/model_human.h"
#include "module/game/body/model_node.h"
#include "module/game/body/model_object.h"
#include "module/game/body/moves/taser_settings.h"
#include "module/game/body/participants/participant_descriptor.h"
#include "module/game/services/achievements/achievements.h"
#include "module/game/services/sound/sound_manager.h"

namespace {

constexpr int32_t kTaserZ = 400;
constexpr int32_t kParalysisZ = 300;
constexpr float kLightningFrameDelay = 0.01f;
constexpr double kProximitySeconds = 3.0;
constexpr int32_t kVibraLevel = 170;
constexpr int32_t kVibraMilliseconds = 500;
// The target's nodes that carry a paralysis sprite.
constexpr const char* kParalysedNodes[] = {"NNeck", "NPivot", "NKnee_1", "NKnee_2", "NElbow_1", "NElbow_2"};

int32_t frames(double seconds) { return truncateToInt32(seconds * 60.0); }

// Flips y against the window height: a node at y 100 in a 320-high window lands at 220.
scene2d::CCPoint screenPoint(const ModelNode& node) {
  const float height = scene2d::CCDirector::shared()->getWinSize().height;
  return scene2d::CCPoint(float(node.position().x), height - float(node.position().y));
}

// A sprite of a frame of a loaded sheet, else of the image file; retained.
scene2d::CCSprite* lightningSprite(const char* name) {
  // Prefers a frame already in the sprite frame cache and otherwise loads the name as an image
  // file; either way the result may be null, and callers skip it.
  scene2d::CCSprite* sprite = scene2d::CCSpriteFrameCache::shared()->frameByName(name)
                                  ? scene2d::CCSprite::createWithFrameName(name)
                                  : scene2d::CCSprite::create(name);
  // The extra retain keeps the sprite alive apart from its parent; release or detachSprite undoes
  // it.
  if (sprite) sprite->retain();
  return sprite;
}

void release(scene2d::CCSprite*& sprite) {
  if (sprite) sprite->release();
  sprite = nullptr;
}

// Out of its parent, with its actions, and let go.
void detachSprite(scene2d::CCSprite*& sprite) {
  // Passing true also stops the sprite's running actions as it leaves the parent.
  if (sprite) sprite->removeFromParentCleanup(true);
  release(sprite);
}

}  // namespace

// targets_ copies the participant's murders names; update matches them against the other body's
// descriptor name.
TaserEffect::TaserEffect(ModelHuman* owner) : owner_(owner), targets_(owner->participant()->murders) {
  knuckleNodes_ = {owner->findNode("NKnuckles_1"), owner->findNode("NKnuckles_2")};
  comNode_ = owner->findNode("COM");
  scene2d::CCNode* parent = owner->parentNode();
  // All four are used later without checks: the knuckles for hand positions, COM for range and the
  // flash, and the parent for every sprite. Returning here leaves every sprite pointer null, which
  // the destructor tolerates.
  if (!knuckleNodes_[0] || !knuckleNodes_[1] || !comNode_ || !parent) {
    scene2d::ccLog("TaserEffect: body of '%s' lacks NKnuckles_1, NKnuckles_2, COM or a parent; its taser is inert",
                   owner->participant()->name.c_str());
    inert_ = true;
    return;
  }
  const bool player = owner->isPlayer();
  // The player's pair and each pursuer's pair get different tags, so the layer can tell them
  // apart.
  const int32_t tags[2] = {player ? kTagPlayerHand1 : kTagBotHand1, player ? kTagPlayerHand2 : kTagBotHand2};
  for (size_t i = 0; i < 2; ++i) {
    scene2d::CCAnimate* animate = makePlistAnimation("lightning_hands", "", kLightningFrameDelay);
    handSprites_[i] = lightningSprite("lightning_hands_1.png");
    if (!handSprites_[i]) continue;
    handSprites_[i]->runAction(scene2d::CCRepeatForever::create(animate));
    parent->addChildZTag(handSprites_[i], kTaserZ, tags[i]);
    handSprites_[i]->setVisible(false);
  }
  // Loads the paralysis and flash sheets now, so lightningSprite finds their first frames in the
  // cache.
  scene2d::CCSpriteFrameCache::shared()->addFramesWithFile("lightning_paraliz_v2.plist");
  scene2d::CCSpriteFrameCache::shared()->addFramesWithFile("lightning_expl_v2.plist");
  explosionSprite_ = lightningSprite("lightning_expl_v2_1.png");
  if (explosionSprite_) {
    parent->addChildZTag(explosionSprite_, kTaserZ, kTagTaserFlash);
    explosionSprite_->setVisible(false);
    explosionSprite_->setScale(2.0f);
  }
}

TaserEffect::~TaserEffect() {
  // The sprites go with the body: a restart builds every body anew, and
  // the old ones' hands, flashes and paralysis sprites must not stay in the
  // layer.
  for (scene2d::CCSprite*& sprite : handSprites_) detachSprite(sprite);
  for (scene2d::CCSprite*& sprite : paralysisSprites_) detachSprite(sprite);
  detachSprite(explosionSprite_);
}

// Uses the Euclidean distance between the two COM nodes with the vertical gap scaled by
// heightFactor. With a factor of 2, a gap of 3 across and 2 up counts as 5. A body without a COM
// is never in range.
bool TaserEffect::inRange(const ModelHuman& other) const {
  const ModelNode* theirs = other.body() ? other.body()->comNode() : nullptr;
  if (!comNode_ || !theirs) return false;
  const double dx = std::fabs(theirs->position().x - comNode_->position().x);
  const double dy = std::fabs(theirs->position().y - comNode_->position().y) * taserSettings().heightFactor;
  return std::sqrt(dx * dx + dy * dy) < taserSettings().distance;
}

void TaserEffect::update(ModelHuman* other) {
  // Runs before every early return, so paralysis sprites follow the struck body even when null or
  // a non-target is passed.
  for (size_t i = 0; i < paralysisSprites_.size(); ++i)
    paralysisSprites_[i]->setPosition(screenPoint(*paralysisNodes_[i]));
  if (inert_ || !other) return;
  // A body that is not a target also skips the proximity timer below.
  if (std::find(targets_.begin(), targets_.end(), other->descriptorName()) == targets_.end()) return;

  // The taser is disarmed by any failing condition: either body unstarted or a ragdoll, the
  // owner's locked interval, or distance.
  const bool armed = owner_->isStarted() && other->isStarted() && !owner_->isRagdoll() && !other->isRagdoll() &&
                     !owner_->isInLockedInterval() && inRange(*other);
  const auto charge = chargeFrames_.find(other);
  if (armed) {
    // An entry at -1 restarts the count like a missing one. The hands track the knuckles only
    // while a count runs.
    if (charge != chargeFrames_.end() && charge->second != -1) {
      for (size_t i = 0; i < 2; ++i)
        if (handSprites_[i]) handSprites_[i]->setPosition(screenPoint(*knuckleNodes_[i]));
      // A count of N discharges on the N-th armed call after the call that set it.
      if (--charge->second == 0) discharge(*other);
    } else {
      // The first armed frame sets the count. Charging starts once for all targets, so a second
      // target adds no sound.
      chargeFrames_[other] = frames(taserSettings().time);
      if (!charging_) startCharging();
    }
  } else if (charge != chargeFrames_.end()) {
    chargeFrames_.erase(charge);
    // Drops this target's count and darkens the hands, which all targets share.
    stopCharging();
  }
  updateFriendship(*other);
}

void TaserEffect::updateFriendship(ModelHuman& other) {
  // Only a player owner times proximity.
  const bool near = owner_->isPlayer() && inRange(other);
  const auto entry = friendshipFrames_.find(&other);
  if (!near) {
    if (entry != friendshipFrames_.end()) friendshipFrames_.erase(entry);
  } else if (entry == friendshipFrames_.end() || entry->second == -1) {
    // Starts a 180-frame count that unlocks at zero. After that, the next frame takes the count to
    // -1 and the frame after restarts it.
    friendshipFrames_[&other] = frames(kProximitySeconds);
  } else if (--entry->second == 0) {
    Achievements::unlockFriendship();
  }
}

void TaserEffect::startCharging() {
  SoundManager::instance()->playSound("enemy_charge.wav", false);
  for (scene2d::CCSprite* hand : handSprites_)
    if (hand) hand->setVisible(true);
  charging_ = true;
}

void TaserEffect::stopCharging() {
  // Only while the hands are still the parent's (a torn-down scene has
  // let them go).
  scene2d::CCNode* parent = owner_->parentNode();
  // If any hand has left the owner's parent, the whole call is skipped and charging_ keeps its
  // value.
  for (scene2d::CCSprite* hand : handSprites_)
    if (hand && hand->getParent() != parent) return;
  for (scene2d::CCSprite* hand : handSprites_) {
    if (!hand) continue;
    hand->stopAllActions();
    hand->setVisible(false);
  }
  charging_ = false;
}

void TaserEffect::discharge(ModelHuman& target) {
  stopCharging();
  // A struck player ends the run and gets a vibration; any other body is activated.
  if (target.isPlayer()) {
    target.run().endTasered();
    qkapi::qvoVibraVibrate(kVibraLevel, kVibraMilliseconds);
  } else {
    target.activate();
  }
  // Lets go of the sprites from an earlier strike before building new ones.
  for (scene2d::CCSprite*& sprite : paralysisSprites_) release(sprite);
  paralysisNodes_.clear();
  paralysisSprites_.clear();
  scene2d::CCNode* parent = owner_->parentNode();
  // The order of kParalysedNodes fixes the order of both vectors, which update pairs by index. A
  // missing node or sprite is skipped in both vectors.
  for (const char* name : kParalysedNodes) {
    ModelNode* node = target.findNode(name);
    if (!node) continue;
    scene2d::CCSprite* sprite = lightningSprite("lightning_paraliz_v2_1.png");
    if (!sprite) continue;
    paralysisNodes_.push_back(node);
    paralysisSprites_.push_back(sprite);
    // parent is not checked here, because a taser that is not inert had one at construction.
    parent->addChildZTag(sprite, kParalysisZ, kTagParalysis);
    sprite->setPosition(screenPoint(*node));
    // The game's own generator, which start-up seeds: one seed fixes every draw.
    sprite->setRotation(float(qkcrt::rand() % 360));
    scene2d::CCAnimate* animate = makePlistAnimation("lightning_paraliz_v2", "", kLightningFrameDelay);
    // Plays the paralysis animation twice, then hides the sprite.
    sprite->runAction(scene2d::CCSequence::create(scene2d::CCRepeat::create(animate, 2), scene2d::CCHide::create(),
                                                  nullptr));
  }
  SoundManager::instance()->playSound("enemy_discharge.wav", false);
  if (explosionSprite_) {
    // The flash sits on the owner's COM, not the target's, and plays once before hiding.
    explosionSprite_->setPosition(screenPoint(*comNode_));
    explosionSprite_->setVisible(true);
    scene2d::CCAnimate* animate = makePlistAnimation("lightning_expl_v2", "", kLightningFrameDelay);
    explosionSprite_->runAction(scene2d::CCSequence::create(animate, scene2d::CCHide::create(), nullptr));
  }
}

void TaserEffect::clear() {
  if (inert_) return;
  stopCharging();
  // Unlike discharge, this also takes the sprites out of the parent; the hands stay for the next
  // run.
  for (scene2d::CCSprite*& sprite : paralysisSprites_) detachSprite(sprite);
  paralysisSprites_.clear();
  paralysisNodes_.clear();
}
