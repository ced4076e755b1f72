/*
 * Builds a trick trigger's two retained sprites and posts its trick events. The constructor
 * registers both relays to the game settings, reads ID, ItemName and Score, looks the item up in
 * the catalogue and asks the current profile whether it owns it; that answer picks the idle
 * animation or the disabled picture, and the lock sprite's picture. deactivate closes an owned
 * trick, can play the icons out and posts the shown event when Score is positive; restart asks the
 * profile again and, if the trick is owned, reopens it and restores the icons.
 */
#include "module/game/world/triggers/trigger_runner_trick.h"

#include "module/engine/api/api_stubs.h"
#include "module/framework/actions/cc_animate.h"
#include "module/framework/actions/cc_hide.h"
#include "module/framework/actions/cc_repeat_forever.h"
#include "module/framework/actions/cc_sequence.h"
#include "module/framework/director/cc_director.h"
#include "module/framework/base/cc_log.h"
#include "module/framework/sprites/cc_sprite.h"
#include "module/framework/sprites/cc_sprite_frame_cache.h"
#include "module/framework/textures/cc_texture2d.h"
#include "module/framework/textures/cc_texture_cache.h"
#include "module/game/base/plist_animation.h"
#include "module/game/base/xml_attributes.h"
#include "module/game/services/catalogue/game_catalogue.h"
#include "module/game/services/catalogue/shop_item.h"
#include "module/game/services/player/user_record.h"
#include "module/game/stage/game_settings.h"
#include "module/game/world/triggers/trick_event.h"

namespace {

// Per-frame delays for the idle loop and for the activation play-out; the play-out uses the
// shorter one.
constexpr float kIdleDelay = 0.06f;
constexpr float kActiveDelay = 0.04f;
EventListener shownRelay() { return EventListener::of<&GameSettings::relayTrickShown>(GameSettings::instance()); }
EventListener hiddenRelay() { return EventListener::of<&GameSettings::relayTrickHidden>(GameSettings::instance()); }

bool profileOwns(const std::string& itemName) {
  UserRecord* record = UserRecord::current();
  // With no current profile, the trick counts as not owned.
  return record && record->hasTrick(itemName);
}

// Kept while the trigger holds it; null stays null.
scene2d::CCSprite* kept(scene2d::CCSprite* sprite) {
  if (sprite) sprite->retain();
  return sprite;
}

}  // namespace

TriggerRunnerTrick::TriggerRunnerTrick(const std::string& name, int32_t type, double x, double y, double width,
                                       double height, const pugi::xml_node& element, ElementSet* set)
    : TriggerRunnerAnimation(name, type, x, y, width, height, element, set) {
  addListener(kEventShown, shownRelay());
  addListener(kEventHidden, hiddenRelay());
  id_ = readInt(element.attribute("ID"));
  itemName_ = readText(element.attribute("ItemName"));
  // Looked up before the icons, which show its picture.
  trick_ = GameCatalogue::instance()->findTrick(itemName_);
  available_ = profileOwns(itemName_);
  if (available_) {
    // The animation is built before the sprite, and it is run only when the sprite could be made.
    scene2d::CCAnimate* idle = makePlistAnimation("trick_idle_up", "", kIdleDelay);
    icon_ = kept(scene2d::CCSprite::createWithFrameName("trick_idle_up_1.png"));
    if (icon_) icon_->runAction(scene2d::CCRepeatForever::create(idle));
  } else {
    icon_ = kept(scene2d::CCSprite::create("trick_disabled_up.png"));
  }
  // lockPicture reads trick_ and available_, so this call must come after both are set.
  lockIcon_ = kept(scene2d::CCSprite::create(lockPicture().c_str()));
  // Open even when the trick is not owned, whereas refreshIcons reopens only an owned trick.
  open_ = true;
  score_ = readInt(element.attribute("Score"));
}

TriggerRunnerTrick::~TriggerRunnerTrick() {
  // A running animation holds its sprite, which holds the action manager:
  // stopped, the icon goes with its last holder.
  for (scene2d::CCSprite* sprite : {icon_, lockIcon_}) {
    if (!sprite) continue;
    sprite->stopAllActions();
    sprite->release();
  }
  removeListener(kEventShown, shownRelay());
  removeListener(kEventHidden, hiddenRelay());
}

std::string TriggerRunnerTrick::lockPicture() const {
  // Without a catalogue entry the name is a single space before ".png"; either way the picture is
  // used only for an owned trick whose file exists, else "lock.png".
  const std::string picture = (trick_ ? trick_->getTrackImage() : std::string(" ")) + ".png";
  return available_ && qkapi::qvoFileCheckExists(picture.c_str()) ? picture : "lock.png";
}

void TriggerRunnerTrick::runIdleAnimation() {
  if (icon_) icon_->runAction(scene2d::CCRepeatForever::create(makePlistAnimation("trick_idle_up", "", kIdleDelay)));
}

void TriggerRunnerTrick::moveBy(const Point3D& delta) {
  QuadRunner::moveBy(delta);
  const float windowHeight = scene2d::CCDirector::shared()->getWinSize().height;
  const scene2d::CCRect& area = bounds();
  // Scene y runs the other way from the quad's: with a window 640 high and bounds at y 100 with
  // height 40, the icon sits at 640 − 120 = 520 and the lock picture 23 lower, at 497.
  const scene2d::CCPoint at(area.origin.x + area.size.width / 2,
                            windowHeight - (area.origin.y + area.size.height / 2));
  if (icon_) icon_->setPosition(at);
  if (lockIcon_) {
    lockIcon_->setPosition(scene2d::CCPoint(at.x, at.y - kLockIconDrop));
    lockIcon_->setScale(kLockIconScale);
  }
}

// Only the icons are refreshed here; TriggerRunner::restart is not called.
void TriggerRunnerTrick::restart() { refreshIcons(); }

void TriggerRunnerTrick::queueTrickEvent() {
  dispatch(kEventShown, new TrickEvent{trick_, !available_, score_, name(), available_});
}

void TriggerRunnerTrick::deactivate(bool animate) {
  // An unowned trick stays open and posts nothing.
  if (!available_) return;
  open_ = false;
  scene2d::ccLog("DEACTIV!!! ---- %s", name().c_str());
  // The frames go into the cache before the animation that names them is made.
  scene2d::CCSpriteFrameCache::shared()->addFramesWithFile("trick_active_up.plist");
  if (animate) {
    if (icon_)
      icon_->runAction(scene2d::CCSequence::createWithTwo(makePlistAnimation("trick_active_up", "", kActiveDelay),
                                                          scene2d::CCHide::create()));
    if (lockIcon_) lockIcon_->setVisible(false);
  }
  if (score_ > 0) queueTrickEvent();
}

void TriggerRunnerTrick::withdraw() { dispatch(kEventHidden, nullptr); }

void TriggerRunnerTrick::refreshIcons() {
  available_ = profileOwns(itemName_);
  if (!available_) return;
  open_ = true;
  if (icon_) {
    // Stopping first drops any play-out or earlier idle loop before a new loop starts; setVisible
    // then undoes the CCHide that ended a play-out.
    icon_->stopAllActions();
    runIdleAnimation();
    icon_->setVisible(true);
  }
  if (lockIcon_) {
    // The picture is looked up again because ownership, and with it the picture, can differ from
    // construction time; the texture is swapped only when the cache returns one.
    const std::string picture = lockPicture();
    if (scene2d::CCTexture2D* texture = scene2d::CCTextureCache::shared()->addImage(picture.c_str()))
      lockIcon_->setTexture(texture);
    lockIcon_->setVisible(true);
  }
}
