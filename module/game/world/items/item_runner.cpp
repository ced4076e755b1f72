/*
 * Implements a track item built from an XML element, whose sprite is made later by buildSprite.
 * The sprite loops its sheet's frames at 100 x 100, and a row of hidden "+N" digit sprites sits
 * beside it. moveBy places the sprite in screen coordinates and records the touch centre in world
 * coordinates; before a first move no touch can happen. touchTest compares a human body's COM with
 * that centre. A take plays the digits' rise and the "off" animation, then calls the virtual
 * pickup, which coins override. restart hides the digits and starts the loop again.
 */
#include "module/game/world/items/item_runner.h"

#include <cmath>

#include "module/framework/actions/cc_animate.h"
#include "module/framework/actions/cc_hide.h"
#include "module/framework/actions/cc_move_by.h"
#include "module/framework/actions/cc_repeat_forever.h"
#include "module/framework/actions/cc_sequence.h"
#include "module/framework/director/cc_director.h"
#include "module/framework/sprites/cc_sprite.h"
#include "module/framework/sprites/cc_sprite_frame_cache.h"
#include "module/game/base/plist_animation.h"
#include "module/game/base/rounding.h"
#include "module/game/base/text_utils.h"
#include "module/game/base/xml_attributes.h"
#include "module/game/body/human/model_human.h"
#include "module/game/body/model_node.h"
#include "module/game/body/participants/participant_descriptor.h"
#include "module/game/services/sound/sound_manager.h"
#include "module/game/stage/runner_kind.h"

using scene2d::CCSprite;

namespace {

constexpr float kFrameDelay = 0.06f;
constexpr float kDigitScale = 0.6f;
// With kDigitRiseSeconds: the digits rise 200 points over one second.
constexpr float kDigitRise = 200.0f;
constexpr float kDigitRiseSeconds = 1.0f;
constexpr char kDigitSheet[] = "bonus_num.plist";

Point3D elementPoint(const pugi::xml_node& element) {
  // Items lie in the plane z = 0.
  return Point3D{readFloat(element.attribute("X")), readFloat(element.attribute("Y")), 0.0};
}

}  // namespace

ItemRunner::ItemRunner(const pugi::xml_node& element)
    : Runner(elementPoint(element)),
      type_(readInt(element.attribute("Type"))),
      score_(readFloat(element.attribute("Score"))) {
  // Set after the Runner base is built.
  kind_ = kRunnerItem;
}

ItemRunner::~ItemRunner() {
  if (sprite_) {
    sprite_->stopAllActions();
    // Balances the retain in buildSprite.
    sprite_->release();
  }
  for (CCSprite* digit : digitSprites_) {
    digit->stopAllActions();
    // Balances the retain in buildDigits.
    digit->release();
  }
}

void ItemRunner::moveBy(const Point3D& delta) {
  // Without a sprite the runner does not move either, and no touch centre is set.
  if (!sprite_) return;
  Runner::moveBy(delta);
  const float winHeight = scene2d::CCDirector::shared()->getWinSize().height;
  // Screen y is flipped: with a 768-high window, world y 100 lands at 668.
  sprite_->setPosition(scene2d::CCPoint(float(position_.x), winHeight - float(position_.y)));
  // Created on the first move; until then touchTest refuses.
  if (!touchCentre_) touchCentre_.emplace();
  // Kept in world coordinates, as the COM compared against it is.
  touchCentre_->setXY(float(position_.x), float(position_.y));
  placeDigits();
}

void ItemRunner::placeDigits() {
  if (!sprite_) return;
  const scene2d::CCPoint at = sprite_->getPosition();
  for (size_t i = 0; i < digitSprites_.size(); ++i)
    digitSprites_[i]->setPosition(scene2d::CCPoint(at.x + digitOffsets_[i], at.y));
}

void ItemRunner::runLoop() {
  sprite_->runAction(scene2d::CCRepeatForever::create(makePlistAnimation(sheetName_, "", kFrameDelay)), true);
}

void ItemRunner::restart() {
  taken_ = false;
  if (sprite_) {
    sprite_->setVisible(true);
    // Ends any running "off" sequence before the loop starts again.
    sprite_->stopAllActions();
    runLoop();
  }
  // Brings risen digits back beside the sprite.
  placeDigits();
  for (CCSprite* digit : digitSprites_) {
    digit->stopAllActions();
    digit->setVisible(false);
  }
}

void ItemRunner::buildSprite() {
  scene2d::CCSpriteFrameCache* cache = scene2d::CCSpriteFrameCache::shared();
  // Both the loop sheet and its "off" sheet are registered.
  cache->addFramesWithFile((sheetName_ + ".plist").c_str());
  cache->addFramesWithFile((sheetName_ + "_off.plist").c_str());
  // A rebuild releases the earlier sprite.
  if (sprite_) sprite_->release();
  // The first frame, such as "bonus_v4_1.png" or "credits_1.png".
  sprite_ = CCSprite::createWithFrameName((sheetName_ + "_1.png").c_str());
  // A missing sheet leaves the item without a sprite: never placed, shown
  // or taken.
  if (!sprite_) return;
  sprite_->retain();
  const scene2d::CCSize content = sprite_->getContentSize();
  // Scaled to width_ x height_: a 50 x 50 frame gets scale 2.
  sprite_->setScaleX(width_ / content.width);
  sprite_->setScaleY(height_ / content.height);
  runLoop();
  buildDigits();
}

void ItemRunner::buildDigits() {
  // Every digit of the score is shown, however many.
  const std::string text = "+" + intToText(truncateToInt32(score_));
  scene2d::CCSpriteFrameCache::shared()->addFramesWithFile(kDigitSheet);
  float offset = 0.0f;
  for (char c : text) {
    // Frame names such as "num_+.png" and "num_2.png".
    CCSprite* digit = CCSprite::createWithFrameName((std::string("num_") + c + ".png").c_str());
    if (!digit) continue;  // a character the sheet lacks is left out
    digit->retain();
    digit->setScale(kDigitScale);
    digit->setVisible(false);
    digitOffsets_.push_back(offset);
    digitSprites_.push_back(digit);
    // Digits 40 wide at scale 0.6 give offsets 0, 24, 48.
    offset += digit->getContentSize().width * kDigitScale;
  }
}

void ItemRunner::touchTest(ModelHuman* body) {
  // Already taken, never placed, or a bot: no touch.
  if (taken_ || !touchCentre_ || body->participant()->isBot()) return;
  const ModelNode* com = body->findNode("COM");
  if (!com) return;
  const float dx = float(com->position().x) - touchCentre_->x;
  const float dy = float(com->position().y) - touchCentre_->y;
  // The negated strict test also refuses a NaN distance; at radius 80, dx 48 and dy 64 give
  // exactly 80, which is not taken.
  if (!(std::sqrt(dx * dx + dy * dy) < touchRadius_)) return;
  playPickup();
  // Set before pickup, so a second test in the same frame refuses.
  taken_ = true;
  // Virtual: a coin's pickup also credits the profile.
  pickup(body);
}

void ItemRunner::pickup(ModelHuman* body) {
  SoundManager::instance()->playSound(kPickupSound, false);
  body->addItem(this);
}

void ItemRunner::playPickup() {
  for (CCSprite* digit : digitSprites_) {
    digit->setVisible(true);
    digit->runAction(scene2d::CCSequence::createWithTwo(
        scene2d::CCMoveBy::create(kDigitRiseSeconds, scene2d::CCPoint(0.0f, kDigitRise)), scene2d::CCHide::create()));
  }
  // Digits fly even when there is no sprite.
  if (!sprite_) return;
  // Stops the loop so that the "off" animation plays alone.
  sprite_->stopAllActions();
  sprite_->runAction(scene2d::CCSequence::createWithTwo(makePlistAnimation(sheetName_ + "_off", "", kFrameDelay),
                                                        scene2d::CCHide::create()));
}
