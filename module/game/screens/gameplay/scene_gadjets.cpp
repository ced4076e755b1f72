#include "module/game/screens/gameplay/scene_gadjets.h"

#include <string>

#include "module/framework/director/cc_director.h"
#include "module/framework/menu/cc_menu.h"
#include "module/framework/menu/menu_item_sprite_animated.h"
#include "module/framework/sprites/cc_sprite.h"
#include "module/framework/text/cc_label_ttf.h"
#include "module/game/base/frame_sprite.h"
#include "module/game/screens/localization.h"
#include "module/game/screens/menus/cheat_console.h"
#include "module/game/screens/palette.h"
#include "module/game/screens/screen_assets.h"
#include "module/game/services/player/user_record.h"
#include "module/game/world/arbiter/main_game.h"
#include "module/game/world/gadgets/run_gadget_list.h"

using namespace scene2d;

namespace {

constexpr const char* kForceBlaster = "GADGET_FORCEBLASTER";
constexpr int32_t kCountTag = 1010101;
constexpr uint8_t kDimmed = 70;

// The picture of the file, else of the sheet's frame, else an empty sprite.
CCSprite* pictureOrEmpty(const std::string& path) {
  if (CCSprite* sprite = screenSprite(path)) return sprite;
  return frameSpriteOrEmpty(path);
}

void addAt(CCNode* parent, CCNode* child, const CCPoint& at, int32_t z = 0) {
  if (!child) return;
  child->setPosition(at);
  parent->addChildZ(child, z);
}

}  // namespace

bool SceneGadjets::init() {
  if (!CCLayer::init()) return false;
  windowSize_ = CCDirector::shared()->getWinSize();
  return true;
}

void SceneGadjets::build() {
  if (!container_) {
    container_ = CCLayer::create();
    addChildZ(container_, 0);
    slotY_[0] = 120;
    slotY_[1] = 360;
    slotY_[2] = 600;
  }
  // The buttons of the call before go: one set of buttons at a time.
  container_->removeAllChildrenCleanup(true);
  menu_ = CCMenu::createEmpty();
  forceBlaster_ = nullptr;
  UserRecord* record = UserRecord::current();
  if (gadgets_ && record) {
    for (const std::string& name : gadgets_->names()) {
      const int32_t slot = record->gadgetEntryValue(name);
      const int32_t owned = record->countGadget(name);
      if (slot < 0 || slot > 2 || owned < 1) continue;
      const float y = slotY_[slot];
      if (CCLabelTTF* count = screenLabel(std::to_string(owned) + " ", 80)) {
        count->setAnchorPoint(CCPoint(0.0f, 0.5f));
        count->setTag(kCountTag);
        addAt(container_, count, CCPoint(200, y), 11);
      }
      CCSprite* images[3];
      for (CCSprite*& image : images) {
        image = pictureOrEmpty(name + ".png");
        container_->addChildZ(image, 10);
      }
      CCSprite* hover = images[2];
      const float width = hover->getContentSize().width;
      const float middle = hover->getContentSize().height / 2;
      if (CCSprite* hint = screenSprite("Graphics/GUI/GadgetHint.png")) {
        hint->setScale(2.3f);
        addAt(hover, hint, CCPoint(3.8f * width, middle));
      }
      if (CCSprite* plate = screenSprite("Graphics/GUI/GadgetBtn.png")) {
        plate->setColor(palette::kLightGrey);
        plate->setScale(2.3f);
        addAt(hover, plate, CCPoint(2.6f * width, middle));
      }
      addAt(hover, screenLabel("Z", 65), CCPoint(2.6f * width, middle), 1);
      addAt(hover, screenLabel(Localization::instance()->getString("store_blaster"), 50), CCPoint(3.1f * width, middle),
            1);
      MenuItemSpriteAnimated* button = MenuItemSpriteAnimated::create(
          images[0], images[1], images[2], ccMenuSel(&SceneGadjets::useForceBlaster), this);
      button->setPosition(CCPoint(120, y));
      menu_->addChild(button);
      if (name == kForceBlaster) forceBlaster_ = button;
    }
  }
  menu_->setPosition(CCPoint(0, 0));
  container_->addChildZ(menu_, 10);
}

void SceneGadjets::useForceBlaster(CCObject*) {
  if (!MainGame::instance()->isInputActive()) return;
  UserRecord* record = UserRecord::current();
  const bool unlimited = CheatConsole::instance()->hasUnlimitedGadgets();
  if (!unlimited && !(record && record->hasShopItem(kForceBlaster, "GADGETS"))) return;
  if (!gadgets_ || !gadgets_->activateGadgetByName(kForceBlaster)) return;
  if (unlimited || !record) return;
  record->removeGadget(kForceBlaster);
  const int32_t left = record->countGadget(kForceBlaster);
  auto* count = container_ ? dynamic_cast<CCLabelTTF*>(container_->getChildByTag(kCountTag)) : nullptr;
  if (count) count->setString((std::to_string(left) + " ").c_str());
  if (left > 0) return;
  if (forceBlaster_)
    if (auto* image = dynamic_cast<CCSprite*>(forceBlaster_->getNormalImage())) image->setOpacity(kDimmed);
  if (count) count->setOpacity(kDimmed);
  record->removeGadgetEntry(kForceBlaster);
}
