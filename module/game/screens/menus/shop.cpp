/*
 * Builds the shop front and routes its input. init reads the window and graphics set, loads four
 * sheets, and puts three batches, the placed lines, a title, back and three group buttons into one
 * scaled content layer, with the coin plate beside it; it highlights the first group button. A
 * touch on a group button and the keyboard's activate both end in onGroupButton, which fades to
 * that group's basket with the keys off. moveSelection cycles the highlight through groupButtons_
 * in gadgets, tricks, clothing order. Back and Esc both fade to the main menu and drop the shop
 * sheet's frames; Esc also resets every group's remembered basket plate.
 */
#include "module/game/screens/menus/shop.h"

#include "module/framework/director/cc_director.h"
#include "module/framework/menu/cc_menu.h"
#include "module/framework/menu/menu_item_sprite_animated.h"
#include "module/framework/nodes/cc_scene.h"
#include "module/framework/sprites/cc_sprite.h"
#include "module/framework/sprites/cc_sprite_frame_cache.h"
#include "module/framework/text/cc_label_ttf.h"
#include "module/game/base/build_config.h"
#include "module/game/screens/localization.h"
#include "module/game/screens/menus/main_scene.h"
#include "module/game/screens/menus/shop_basket.h"
#include "module/game/screens/menus/shop_layout.h"
#include "module/game/screens/palette.h"
#include "module/game/screens/screen_assets.h"
#include "module/game/screens/screen_frame.h"
#include "module/game/screens/screen_keys.h"
#include "module/game/screens/screen_scene.h"
#include "module/game/screens/selection_memory.h"
#include "module/game/screens/ui_sound.h"
#include "module/game/screens/widgets/info_plate.h"
#include "module/game/services/catalogue/catalogue_names.h"
#include "module/game/services/sound/sound_manager.h"

using namespace scene2d;

namespace {

// The group of a button's tag.
const char* groupOfTag(int32_t tag) {
  // Tags 0 and 1 are gadgets and clothing; every other tag, 2 included, falls to tricks.
  switch (tag) {
    case 0: return kCategoryGadgets;
    case 1: return kCategoryClothing;
    default: return kCategoryTrick;
  }
}

}  // namespace

CCScene* Shop::createScene() { return sceneHolding(new Shop); }

Shop::~Shop() = default;

CCPoint Shop::at(float dx, float dy) const {
  // Offsets are design units from the window's centre, divided by the graphics scale; e.g.
  // graphics scale 2 on a 1024x768 window puts at(0, 410) at (512, 589).
  return CCPoint(window_.width / 2 + dx / graphicsScale_, window_.height / 2 + dy / graphicsScale_);
}

// E.g. base "shop_content" with suffix "_2048" and ".plist" gives "shop_content_2048.plist".
std::string Shop::sheet(const char* base, const char* extension) const { return base + suffix_ + extension; }

CCSprite* Shop::inBatch(CCNode* batch, const std::string& frame, int z) const {
  return batchFrameSprite(frame, batch, content_, z);
}

bool Shop::init() {
  if (!CCLayer::init()) return false;
  // 1.
  setKeypadEnabled(false);
  window_ = CCDirector::shared()->getWinSize();
  graphicsClass_ = selectGraphicsSet();
  suffix_ = getGraphicsSuffix();
  graphicsScale_ = getGraphicsScale();
  // Worked: graphics scale 1 on a 768-high window gives 768 / 1536 = 0.5.
  designFactor_ = graphicsScale_ * window_.height / 1536;
  // 2.
  addScreenSheets({"shop_content", "pause_content", "common_content1", "common_content2"}, suffix_);
  // 3.
  content_ = CCLayer::create();
  content_->setScale(designFactor_);
  addChildZ(content_, 0);
  common1_ = batchOf(sheet("common_content1", ".png"));
  common2_ = batchOf(sheet("common_content2", ".png"));
  shopContent_ = batchOf(sheet("shop_content", ".png"));
  // The depths order the batches: the first common sheet draws beneath the second, and the shop's
  // own sheet above both.
  const std::pair<CCNode*, int> batches[] = {{common1_, -2}, {common2_, -1}, {shopContent_, 0}};
  for (const auto& [batch, z] : batches) {
    batch->setPosition(CCPoint(0, 0));
    content_->addChildZ(batch, z);
  }
  // 4. The lines and the title's underline.
  CCNode* const sheets[] = {common1_};
  // The shop pictures are placed with common1_ as their only sheet; the frame lines among them are
  // then stretched to the window.
  const PlacedSprites pictures = place(shopPictures(), {window_, graphicsScale_, suffix_, sheets, content_});
  stretchFrameLines(pictures, window_.width, window_.height);
  // 5.
  plate_ = new InfoPlate(this);
  addChildZ(plate_, 10);
  plate_->init();
  // 6.
  if (CCLabelTTF* title = screenLabel(Localization::instance()->getString("store_title"), 100)) {
    title->setPosition(at(0, 410));
    title->setColor(palette::kWhite);
    // Scaling by 1 / graphicsScale_ cancels the graphics part of content_'s scale, leaving the
    // title at the window's height over 1536.
    title->setScale(1 / graphicsScale_);
    content_->addChildZ(title, 2);
  }
  // 7. Back, 230 units inside the visible left edge.
  const float left = window_.width / 2 - window_.width / (2 * designFactor_);
  back_ = MenuItemSpriteAnimated::createAnimated(
      inBatch(common2_, sheet("backButton", ".png")), inBatch(common2_, sheet("backButton_pressed", ".png")),
      inBatch(common2_, sheet("backButton_activ", ".png")), ccMenuSel(&Shop::onBackButton), nullptr, this);
  back_->setPosition(CCPoint(left + 230 / graphicsScale_, window_.height / 2 - 614 / graphicsScale_));
  back_->setTouchMargin(160 / graphicsScale_);
  if (CCLabelTTF* label = screenLabel(Localization::instance()->getString("ctrl_back"), 60)) {
    label->setAnchorPoint(CCPoint(0, 0.5f));
    label->setPosition(CCPoint(left + 350 / graphicsScale_, window_.height / 2 - 614 / graphicsScale_));
    label->setScale(1 / graphicsScale_);
    content_->addChildZ(label, 1);
  }
  CCMenu* backMenu = CCMenu::create({back_});
  backMenu->setPosition(CCPoint(0, 0));
  content_->addChildZ(backMenu, 1);
  // 8. The group buttons, in the order of the keyboard's cycle.
  struct GroupSpec {
    int32_t tag;
    CCPoint button, label;
    const char* key;
    CCPoint icon;
    const char* iconFrame;
  } const groups[] = {
      {0, {-448, 110}, {-580, 108}, "store_gadgets_but", {-648, 110}, "shop_gadgets"},
      {2, {448, 110}, {318, 108}, "store_tricks", {248, 110}, "shop_tricks"},
      {1, {-1, -142}, {-131, -144}, "store_gear", {-199, -142}, "shop_clothes"},
  };
  for (const GroupSpec& g : groups)
    groupButtons_.push_back(makeGroupButton(at(g.button.x, g.button.y), at(g.label.x, g.label.y),
                                            Localization::instance()->getString(g.key), at(g.icon.x, g.icon.y),
                                            g.iconFrame, g.tag));
  // The menu receives the buttons as gadgets, clothing, tricks, while groupButtons_ keeps the
  // creation order gadgets, tricks, clothing that moveSelection cycles through.
  CCMenu* groupMenu = CCMenu::create({groupButtons_[0], groupButtons_[2], groupButtons_[1]});
  groupMenu->setPosition(CCPoint(0, 0));
  content_->addChildZ(groupMenu, 1);
  // 9.
  highlighted_ = groupButtons_.front();
  highlighted_->selected();
  return true;
}

CCMenuItem* Shop::makeGroupButton(CCPoint buttonAt, CCPoint labelAt, const std::string& label, CCPoint iconAt,
                                  const char* icon, int32_t tag) {
  MenuItemSpriteAnimated* button = MenuItemSpriteAnimated::createAnimated(
      inBatch(common2_, sheet("button2", ".png")), inBatch(common2_, sheet("button2_pressed", ".png")),
      inBatch(common2_, sheet("button2_activ", ".png")), ccMenuSel(&Shop::onGroupButton), nullptr, this);
  button->setPosition(buttonAt);
  button->setTag(tag);
  if (CCLabelTTF* text = screenLabel(label, 64)) {
    text->setAnchorPoint(CCPoint(0, 0.5f));
    text->setPosition(labelAt);
    text->setScale(1 / graphicsScale_);
    content_->addChildZ(text, 2);
  }
  inBatch(shopContent_, sheet(icon, ".png"), 2)->setPosition(iconAt);
  return button;
}

void Shop::onGroupButton(CCObject* sender) {
  playClick();
  const char* group = groupOfTag(static_cast<CCNode*>(sender)->getTag());
  // Keys go off before the fade so no key reaches this front while it is being replaced.
  setKeypadEnabled(false);
  replaceWithFade(kScreenFade, ShopBasket::createScene(group, true));
}

// Up and left step backward, down and right forward; activate fires the highlighted button as a
// touch would, which ends in onGroupButton.
void Shop::keyAction(int32_t code) {
  traceDialogKey(code);
  switch (code) {
    case kNavUp:
    case kNavLeft: moveSelection(-1); break;
    case kNavDown:
    case kNavRight: moveSelection(1); break;
    case kNavActivate:
      if (highlighted_) highlighted_->activate();
      break;
    default: break;
  }
}

void Shop::keyDown(int32_t code) { keyDownToKeyAction(this, code); }

void Shop::moveSelection(int32_t step) {
  size_t at = 0;
  while (at < groupButtons_.size() && groupButtons_[at] != highlighted_) ++at;
  const size_t n = groupButtons_.size();
  highlighted_->unselected();
  // Worked, with 3 buttons: at 0 with step -1, 0 + 3 + size_t(-1) wraps around to 2 and 2 % 3 = 2;
  // at 2 with step +1, (2 + 3 + 1) % 3 = 0.
  highlighted_ = groupButtons_[(at + n + size_t(step)) % n];
  highlighted_->selected();
}

void Shop::leave() {
  replaceWithFade(kScreenFade, MainScene::createScene(0, false));
  // Only the shop sheet's frames are dropped; the common and pause sheets stay cached.
  CCSpriteFrameCache::shared()->removeFramesFromFile(sheet("shop_content", ".plist").c_str());
}

void Shop::onBackButton(CCObject*) {
  playClick();
  leave();
}

void Shop::keyBackClicked() {
  // Unlike the back button, Esc plays no click and also clears each group's remembered basket
  // plate.
  setKeypadEnabled(false);
  leave();
  // A name no item has: every basket opens at its first plate next time.
  for (const char* group : {kCategoryGadgets, kCategoryTrick, kCategoryClothing})
    SelectionMemory::instance()->setShopSelection(group, "\xFF");
}

void Shop::onEnterSceneDone() {
  // The base class runs first; only then are keys enabled, the coin count refreshed and the shop
  // sound played.
  CCLayer::onEnterSceneDone();
  setKeypadEnabled(true);
  plate_->refreshCoins();
  SoundManager::instance()->playSound("ui_window_shop.wav", false);
}

void Shop::setControlsEnabled(bool enabled) {
  // Unlike the basket's version, this leaves the keypad as it is.
  back_->setEnabled(enabled);
  for (CCMenuItem* button : groupButtons_) button->setEnabled(enabled);
}
