/*
 * Builds a coin from an item element, adding a group id and the "credits" sheet. After its sprite
 * is built and after every restart the coin is hidden, marked taken and inactive. Only putOnShow
 * makes it visible and takeable. Picking it up credits the profile at once, then hands the coin to
 * the body through addCoin.
 */
#include "module/game/world/items/coin_runner.h"

#include "module/framework/sprites/cc_sprite.h"
#include "module/game/base/rounding.h"
#include "module/game/base/xml_attributes.h"
#include "module/game/body/human/model_human.h"
#include "module/game/services/player/user_record.h"
#include "module/game/services/sound/sound_manager.h"

CoinRunner::CoinRunner(const pugi::xml_node& element)
    : ItemRunner(element), groupId_(readInt(element.attribute("GroupId"))) {
  sheetName_ = "credits";
}

int32_t CoinRunner::value() const { return truncateToInt32(score_); }

void CoinRunner::restart() {
  ItemRunner::restart();
  // Marked taken as well, so even the base touch test would refuse until putOnShow.
  active_ = false;
  taken_ = true;
  if (sprite_) sprite_->setVisible(false);
}

void CoinRunner::buildSprite() {
  ItemRunner::buildSprite();
  if (sprite_) sprite_->setVisible(false);
  active_ = false;
}

void CoinRunner::touchTest(ModelHuman* body) {
  // Inactive coins are never tested against the body.
  if (active_) ItemRunner::touchTest(body);
}

void CoinRunner::pickup(ModelHuman* body) {
  SoundManager::instance()->playSound(kPickupSound, false);
  // With no current profile the coin still goes to the body, uncredited.
  if (UserRecord* record = UserRecord::current()) record->addCoins(value());
  body->addCoin(this);
}

void CoinRunner::putOnShow() {
  active_ = true;
  taken_ = false;
  if (sprite_) sprite_->setVisible(true);
}
