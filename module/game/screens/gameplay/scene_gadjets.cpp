#include "module/game/screens/gameplay/scene_gadjets.h"

#include <string>

#include "module/framework/menu/cc_menu.h"
#include "module/framework/menu/menu_item_sprite_animated.h"
#include "module/framework/sprites/cc_sprite.h"
#include "module/framework/text/cc_label_ttf.h"
#include "module/game/base/frame_sprite.h"
#include "module/game/screens/localization.h"
#include "module/game/screens/menus/cheat_console.h"
#include "module/game/screens/palette.h"
#include "module/game/screens/placement.h"
#include "module/game/screens/screen_assets.h"
#include "module/game/services/player/user_record.h"
#include "module/game/world/arbiter/main_game.h"
#include "module/game/world/gadgets/run_gadget_list.h"

using namespace scene2d;

namespace {

constexpr const char* kForceBlaster = "GADGET_FORCEBLASTER";
constexpr int32_t kCountTag = 1010101;
constexpr uint8_t kDimmed = 70;

// The slots' heights up the screen's left edge, in the HUD's units.
constexpr float kGadgetSlotY[] = {120, 360, 600};

// A slot's button and the count of copies after it, from the slot's
// height at the left edge.
constexpr Placement kGadgetSlotLayout[] = {
    // element  sheet  shows          x    y  z   from          anchor
    {"button",  0,     shows::spot(), 120, 0, 0},
    {"count",   0,     shows::spot(), 200, 0, 11, box::kCentre, box::kLeft},
};

// What the hover image carries beside it, in shares of its width from its
// left middle: the hint, the key plate with its key, and the name.
constexpr Placement kGadgetHoverLayout[] = {
    // element    sheet  shows                                        x     y  z
    {"hint",      0,     shows::image("Graphics/GUI/GadgetHint.png"), 3.8f, 0, 0},
    {"key plate", 0,     shows::image("Graphics/GUI/GadgetBtn.png"),  2.6f, 0, 0},
    {"key",       0,     shows::text("Z", 65),                        2.6f, 0, 1},
    {"name",      0,     shows::label("store_blaster", 50),           3.1f, 0, 1},
};

// The picture of the file, else of the sheet's frame, else an empty sprite.
CCSprite* pictureOrEmpty(const std::string& path) {
  if (CCSprite* sprite = screenSprite(path)) return sprite;
  return frameSpriteOrEmpty(path);
}

// The hint and key plate beside the hover image.
void addGadgetHint(CCSprite* hover) {
  CCNode* const sheets[] = {hover};
  const CCSize size = hover->getContentSize();
  const PlacedSprites hint =
      place(kGadgetHoverLayout, {.sheets = sheets, .origin = CCPoint(0, size.height / 2), .unit = size.width});
  if (CCSprite* picture = hint["hint"]) picture->setScale(2.3f);
  if (CCSprite* plate = hint["key plate"]) {
    plate->setColor(palette::kLightGrey);
    plate->setScale(2.3f);
  }
}

}  // namespace

bool SceneGadjets::init() { return CCLayer::init(); }

void SceneGadjets::build() {
  if (!container_) {
    container_ = CCLayer::create();
    addChildZ(container_, 0);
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
      CCNode* const sheets[] = {container_};
      const PlacedSprites places =
          place(kGadgetSlotLayout, {.sheets = sheets, .origin = CCPoint(0, kGadgetSlotY[slot])});
      if (CCLabelTTF* count = screenLabel(std::to_string(owned) + " ", 80)) {
        count->setTag(kCountTag);
        places.put("count", count);
      }
      CCSprite* images[3];
      for (CCSprite*& image : images) {
        image = pictureOrEmpty(name + ".png");
        container_->addChildZ(image, 10);
      }
      addGadgetHint(images[2]);
      MenuItemSpriteAnimated* button = MenuItemSpriteAnimated::create(
          images[0], images[1], images[2], ccMenuSel(&SceneGadjets::useForceBlaster), this);
      button->setPosition(places.at("button"));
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
