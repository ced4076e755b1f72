/*
 * Builds a one-slot gadget panel. init scales a child layer to the window, puts the slot's button
 * and a hidden icon at one point on it, then fills the slot from the active profile. selectSlot
 * only swaps the button frame and records hasSelection_ and selectedIndex_; placeGadget reads
 * those to choose where a gadget goes. Displaced gadgets go back to the scroller through giveBack.
 * A tap highlights the slot and scrolls the plates, or, with shopMode_ set, pushes the gadget
 * basket.
 */
#include "module/game/screens/menus/gadjet_slots.h"

#include <algorithm>

#include "module/framework/director/cc_director.h"
#include "module/framework/menu/cc_menu.h"
#include "module/framework/menu/cc_menu_item_sprite.h"
#include "module/framework/transitions/cc_transition_fade.h"
#include "module/framework/sprites/cc_sprite.h"
#include "module/framework/sprites/cc_sprite_frame.h"
#include "module/framework/sprites/cc_sprite_frame_cache.h"
#include "module/game/base/build_config.h"
#include "module/game/base/frame_sprite.h"
#include "module/game/screens/menus/shop_basket.h"
#include "module/game/screens/widgets/horizontal_scroller.h"

using namespace scene2d;

const char* const kClearedGadgetName = "\xFF";

namespace {

// Whatever the gadget, its icon is this frame.
constexpr const char* kGadgetIconFrame = "4_18_white.png";

// Leaves the sprite's frame unchanged when the cache has no frame of that name.
void showFrame(CCSprite* sprite, const std::string& name) {
  if (CCSpriteFrame* frame = CCSpriteFrameCache::shared()->frameByName(name.c_str())) sprite->setDisplayFrame(frame);
}

}  // namespace

GadjetSlots::GadjetSlots(HorizontalScroller* scroller) : scroller_(scroller) {}

// With the suffix "_2048", "shop_gadget_icon3" becomes "shop_gadget_icon3_2048.png".
std::string GadjetSlots::frameName(const char* base) const { return base + suffix_ + ".png"; }

bool GadjetSlots::init() {
  if (!CCLayer::init()) return false;
  const CCSize win = CCDirector::shared()->getWinSize();
  winWidth_ = win.width;
  winHeight_ = win.height;
  graphicsSet_ = selectGraphicsSet();
  suffix_ = getGraphicsSuffix();
  graphicsScale_ = getGraphicsScale();

  // At 1024 x 768 with graphics scale 1, both terms are 0.5, so the panel is drawn at half size.
  const float f = std::min(winWidth_ * graphicsScale_ / 2048.0f, winHeight_ * graphicsScale_ / 1536.0f);
  panel_ = CCLayer::create();
  addChild(panel_);
  panel_->setScale(f);

  hasSelection_ = false;
  selectedIndex_ = -1;
  // Everything below reads slots_.front(), so this single slot must exist before any other method
  // runs.
  slots_.push_back(GadgetSlot{});

  CCSpriteFrameCache::shared()->addFramesWithFile(("common_content1" + suffix_ + ".plist").c_str());
  GadgetSlot& slot = slots_.front();
  const std::string plain = frameName("shop_gadget_icon3");
  slot.button = CCMenuItemSprite::create(frameSpriteOrEmpty(plain), frameSpriteOrEmpty(plain), this,
                                         ccMenuSel(&GadjetSlots::onSlotClick));
  // With the numbers above, x = 160 - (2048 - 1024) * 0.5 = -352 and y = 624 + 384 = 1008.
  const CCPoint at(160.0f / graphicsScale_ - (winWidth_ / f - winWidth_) * 0.5f,
                   624.0f / graphicsScale_ + winHeight_ * 0.5f);
  slot.button->setPosition(at);
  CCMenu* menu = CCMenu::create({slot.button});
  menu->setPosition(CCPoint(0, 0));
  panel_->addChildZ(menu, 1);

  // Same point as the button but under the menu (z 0 against 1), and hidden until showIcon finds
  // its frame.
  slot.icon = frameSpriteOrEmpty(plain);
  slot.icon->setScale(1.0f);
  slot.icon->setVisible(false);
  slot.icon->setPosition(at);
  slot.icon->setAnchorPoint(CCPoint(0.5f, 0.5f));
  panel_->addChildZ(slot.icon, 0);

  fillFromProfile();
  return true;
}

GadgetSlot* GadjetSlots::slotAt(int32_t index) {
  return index >= 0 && size_t(index) < slots_.size() ? &slots_[size_t(index)] : nullptr;
}

// Whatever the index, only the first slot's button is redrawn.
void GadjetSlots::selectSlot(int32_t index) {
  const std::string name = frameName(index == 0 ? "shop_gadget_icon2" : "shop_gadget_icon3");
  CCMenuItemSprite* button = slots_.front().button;
  button->setNormalImage(frameSpriteOrEmpty(name));
  button->setSelectedImage(frameSpriteOrEmpty(name));
  selectedIndex_ = index;
  hasSelection_ = index >= 0;
}

void GadjetSlots::setSlotButtonsEnabled(bool enabled) {
  for (GadgetSlot& slot : slots_) slot.button->setEnabled(enabled);
}

void GadjetSlots::onSlotClick(CCObject*) {
  if (shopMode_) {
    // Pushed, so that the basket's way back pops to this screen (and to
    // the paused run under it) instead of ending the application.
    CCDirector::shared()->pushScene(CCTransitionFade::create(0.5f, ShopBasket::createScene("GADGETS", false)));
    return;
  }
  // The highlight makes the next added gadget land in this slot through placeGadget.
  selectSlot(0);
  const std::string& name = slots_.front().gadgetName;
  if (!name.empty() && scroller_) scroller_->scrollToPlateByName(name);
}

void GadjetSlots::showIcon(GadgetSlot& slot) {
  // Without this frame a gadget still occupies the slot, only unseen.
  if (!CCSpriteFrameCache::shared()->frameByName(kGadgetIconFrame)) return;
  showFrame(slot.icon, kGadgetIconFrame);
  slot.icon->setVisible(true);
}

void GadjetSlots::giveBack(const std::string& name) {
  if (!scroller_) return;
  scroller_->uncheckPlatesByName(name);
  scroller_->setPlateStateByName(name, false);
}

void GadjetSlots::placeGadget(const std::string& name, bool add) {
  GadgetSlot& first = slots_.front();
  if (!add) {
    if (first.gadgetName == name) {
      showFrame(first.icon, frameName("shop_gadget_icon3"));
      first.icon->setVisible(false);
      first.occupied = false;
      first.gadgetName = kClearedGadgetName;
    }
    if (hasSelection_) selectSlot(-1);
    return;
  }
  // The selection lasts for one placement. The gadget the slot held is given back before it is
  // overwritten.
  if (GadgetSlot* selected = hasSelection_ ? slotAt(selectedIndex_) : nullptr) {
    showIcon(*selected);
    if (selected->occupied) giveBack(selected->gadgetName);
    selected->occupied = true;
    selected->gadgetName = name;
    selectSlot(-1);
    return;
  }
  // With one slot, last is first, so the equipped gadget is replaced and given back.
  if (first.occupied) {
    GadgetSlot& last = slots_.back();
    giveBack(last.gadgetName);
    showIcon(last);
    last.gadgetName = name;
    return;
  }
  showIcon(first);
  first.occupied = true;
  first.gadgetName = name;
}

void GadjetSlots::fillFromProfile() {
  // Each entry goes through select-then-place, so a later entry displaces an earlier one. With no
  // current record nothing is placed.
  if (UserRecord* record = UserRecord::current()) {
    for (const GadgetEntry& entry : record->getGadgets()) {
      // An entry for a slot the panel lacks (the run's gadget bar has
      // three) goes in as if none were selected.
      selectSlot(slotAt(entry.number) ? entry.number : -1);
      placeGadget(entry.itemId, true);
    }
  }
  selectSlot(-1);
}

void GadjetSlots::reload() {
  // Emptying the slot first keeps fillFromProfile from treating the old gadget as one to displace
  // and give back.
  hasSelection_ = false;
  selectedIndex_ = -1;
  GadgetSlot& first = slots_.front();
  const std::string plain = frameName("shop_gadget_icon3");
  first.button->setNormalImage(frameSpriteOrEmpty(plain));
  first.button->setSelectedImage(frameSpriteOrEmpty(plain));
  showFrame(first.icon, plain);
  first.icon->setVisible(false);
  first.occupied = false;
  first.gadgetName = kClearedGadgetName;
  fillFromProfile();
}

std::vector<GadgetEntry> GadjetSlots::getEquippedNames() const {
  // The number is 0 whatever slot the profile entry named.
  const GadgetSlot& first = slots_.front();
  if (!first.occupied) return {};
  return {GadgetEntry{first.gadgetName, 0}};
}
