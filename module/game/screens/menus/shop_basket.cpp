/*
 * Builds the basket of one shop group and carries out its purchases and equipment. The constructor
 * picks up the group's remembered plate name; init builds a scaled content layer with two batches,
 * the placed frame, back and buy, the coin plate and a scroller with one plate per catalogue item,
 * adds the gadget slots for gadgets, and scrolls to the remembered plate. Buy opens a
 * ShopModalDialog with the controls off, and the dialog reports back through onPurchaseConfirmed
 * and onDialogClosed. Back stores the current plate name and the equipped gadgets or clothes
 * before leaving, while Esc leaves without storing either.
 */
#include "module/game/screens/menus/shop_basket.h"

#include <algorithm>

#include "module/framework/director/cc_director.h"
#include "module/framework/menu/cc_menu.h"
#include "module/framework/menu/menu_item_sprite_animated.h"
#include "module/framework/nodes/cc_scene.h"
#include "module/framework/sprites/cc_sprite.h"
#include "module/framework/text/cc_label_ttf.h"
#include "module/game/base/build_config.h"
#include "module/game/screens/dialogs/shop_modal_dialog.h"
#include "module/game/screens/localization.h"
#include "module/game/screens/menus/gadjet_slots.h"
#include "module/game/screens/menus/shop.h"
#include "module/game/screens/menus/shop_basket_layout.h"
#include "module/game/screens/screen_assets.h"
#include "module/game/screens/screen_frame.h"
#include "module/game/screens/screen_keys.h"
#include "module/game/screens/screen_scene.h"
#include "module/game/screens/selection_memory.h"
#include "module/game/screens/ui_sound.h"
#include "module/game/screens/widgets/horizontal_scroller.h"
#include "module/game/screens/widgets/info_plate.h"
#include "module/game/screens/widgets/scroller_plate.h"
#include "module/game/services/catalogue/catalogue_names.h"
#include "module/game/services/catalogue/game_catalogue.h"
#include "module/game/services/catalogue/purchase_request.h"
#include "module/game/services/player/user_record.h"

using namespace scene2d;

namespace {

bool isGroup(const std::string& group, const char* name) { return group == name; }

// The scroller's title by group: gear, tricks, gadgets, else none.
std::string titleOf(const std::string& group) {
  const char* key = isGroup(group, kCategoryClothing) ? "store_gear"
                    : isGroup(group, kCategoryTrick)  ? "store_tricks"
                    : isGroup(group, kCategoryGadgets) ? "store_gadgets_but"
                                                       : nullptr;
  return key ? Localization::instance()->getString(key) : std::string();
}

}  // namespace

CCScene* ShopBasket::createScene(const std::string& group, bool fromShop) {
  auto* basket = new ShopBasket(group);
  // Set outside init; only leave reads it.
  basket->fromShop_ = fromShop;
  return sceneHolding(basket);
}

ShopBasket::ShopBasket(std::string group) : group_(std::move(group)) {
  const SelectionMemory* memory = SelectionMemory::instance();
  // Tricks, clothing and gadgets each read their own remembered name; any other group leaves
  // remembered_ empty, so init does not scroll.
  if (isGroup(group_, kCategoryTrick))
    remembered_ = memory->getTrickSelection();
  else if (isGroup(group_, kCategoryClothing))
    remembered_ = memory->getClothingSelection();
  else if (isGroup(group_, kCategoryGadgets))
    remembered_ = memory->getGadgetSelection();
}

ShopBasket::~ShopBasket() = default;

bool ShopBasket::init() {
  if (!CCLayer::init()) return false;
  // 1.
  setKeypadEnabled(false);
  const CCSize& win = CCDirector::shared()->getWinSize();
  width_ = win.width;
  height_ = win.height;
  graphicsClass_ = selectGraphicsSet();
  suffix_ = getGraphicsSuffix();
  graphicsScale_ = getGraphicsScale();
  // Worked: graphics scale 1 on a 1024x768 window gives 0.5.
  const float K = graphicsScale_ * height_ / 1536;
  // 2. The sheets are the opening screen's.
  CCLayer* content = CCLayer::create();
  content->setScale(K);
  addChildZ(content, 0);
  CCNode* common1 = batchOf("common_content1" + suffix_ + ".png");
  CCNode* common2 = batchOf("common_content2" + suffix_ + ".png");
  common1->setPosition(CCPoint(0, 0));
  common2->setPosition(CCPoint(0, 0));
  content->addChildZ(common1, 0);
  content->addChildZ(common2, 1);
  // 3, 5-7. The lines, back and buy with their captions. The edges lie
  // where the narrower of the window's two scales puts them.
  CCNode* const sheets[] = {common1, common2, content};
  const PlacedSprites placed =
      place(basketLayout(), {.window = win, .graphicsScale = graphicsScale_, .suffix = suffix_, .sheets = sheets,
                             .elsewhere = content, .layerScale = std::min(K, graphicsScale_ * width_ / 2048)});
  stretchFrameLines(placed, width_, height_);
  // The names must match the "back" and "buy" entries of the basket layout.
  back_ = placed.button("back", this, ccMenuSel(&ShopBasket::onBackButton));
  buy_ = placed.button("buy", this, ccMenuSel(&ShopBasket::onBuyButton));
  CCMenu* menu = CCMenu::create({back_, buy_});
  menu->setPosition(CCPoint(0, 0));
  content->addChildZ(menu, 1);
  // 4.
  plate_ = new InfoPlate(this);
  addChildZ(plate_, 2);
  plate_->init();
  // 8-9. The scroller.
  scroller_ = new HorizontalScroller;
  scroller_->create(HorizontalScroller::kShopBasket, titleOf(group_), group_);
  scroller_->autorelease();
  content->addChildZ(scroller_, 3);
  scroller_->setTouchEnabled(true);
  // A little above the centre, by the window's shape.
  scroller_->setPosition(CCPoint(width_ / 2, height_ / 2 + 27 * height_ / width_));
  // 10. One plate per item of the group; a free trick is the profile's.
  UserRecord* record = UserRecord::current();
  Localization* texts = Localization::instance();
  for (ShopItem* item : GameCatalogue::instance()->getCategoryItems(group_)) {
    const std::string name = item->getName();
    const bool locked = item->isLocked();
    // With no current record every plate starts unowned.
    bool owned = record && record->hasShopItem(name, group_);
    // A free trick is written into the record the first time its basket opens, so it counts as
    // owned without a purchase and stays in the profile.
    if (isGroup(group_, kCategoryTrick) && item->getPrice() == 0 && record) {
      record->addShopItem(name, group_, false);
      owned = true;
    }
    scroller_->addShopPlate(name, texts->getItemName(name), texts->getItemDescription(name), item->getPrice(), owned, 0,
                            locked, 0, isEquipped(name));
  }
  // 11.
  if (isGroup(group_, kCategoryGadgets)) {
    scroller_->refreshEquipButton();
    slots_ = new GadjetSlots(scroller_);
    slots_->autorelease();
    slots_->init();
    addChildZ(slots_, 1);
  } else if (isGroup(group_, kCategoryClothing)) {
    scroller_->refreshEquipButton();
  }
  // 12.
  if (!remembered_.empty()) scroller_->scrollToPlateByName(remembered_);
  return true;
}

bool ShopBasket::isEquipped(const std::string& name) const {
  const UserRecord* record = UserRecord::current();
  if (!record) return false;
  // Only gadgets and clothing are looked up; for any other group held stays empty and the answer
  // is false.
  std::vector<std::string> held;
  if (isGroup(group_, kCategoryGadgets))
    held = record->getGadgetIds();
  else if (isGroup(group_, kCategoryClothing))
    held = record->getClothes();
  return std::find(held.begin(), held.end(), name) != held.end();
}

void ShopBasket::onEnterSceneDone() {
  CCLayer::onEnterSceneDone();
  plate_->refreshCoins();
  setKeypadEnabled(true);
}

void ShopBasket::onBuyButton(CCObject*) {
  playClick();
  Scroller_plate* plate = scroller_->currentPlate();
  scroller_->snapBackIfOutOfBounds();
  // A missing plate, a plate of kind 0 or a locked plate opens no dialog, though the click has
  // already played.
  if (plate && plate->kind != 0 && !plate->locked)
    openPurchaseDialog(plate->getName(), plate->getDisplayName(), plate->getDescription(), plate->getImageName(),
                       plate->price, plate->bought);
}

void ShopBasket::openPurchaseDialog(const std::string& name, const std::string& displayName,
                                    const std::string& description, const std::string& imageName, float price,
                                    bool bought) {
  const PurchaseRequest request =
      PurchaseRequest::fromDialogArguments(name, displayName, description, imageName, price, bought, group_);
  // Controls go off before the dialog is added; onDialogClosed turns them back on.
  setControlsEnabled(false);
  auto* dialog = new ShopModalDialog(this, request);
  dialog->init();
  addChildZ(dialog, 10);
}

void ShopBasket::onPurchaseConfirmed(std::string itemId, std::string group, float price) {
  UserRecord* record = UserRecord::current();
  // With no current record nothing is bought and no plate is marked.
  if (!record) return;
  {
    // The item and the coins in one save.
    UserRecord::ChangeSet changes(record);
    record->addShopItem(itemId, group, isGroup(group, kCategoryGadgets));
    scroller_->markPlatesByName(itemId);
    // The price is truncated toward zero before subtracting: 30.9 costs 30 coins.
    record->addCoins(-int32_t(price));
  }
  // Refreshed after the change set's scope ends; the plate then counts down to the new total over
  // the following frames.
  plate_->refreshCoins();
}

void ShopBasket::onDialogClosed(bool) {
  setControlsEnabled(true);
  // Controls return whatever the dialog's result was.
  scroller_->highlightCurrentPlate();
}

void ShopBasket::equipGadget(const std::string& name, bool add) {
  // Without the slot panel, i.e. in any group but gadgets, the request is ignored.
  if (slots_) slots_->placeGadget(name, add);
}

void ShopBasket::setControlsEnabled(bool enabled) {
  scroller_->setButtonsEnabled(enabled);
  back_->setEnabled(enabled);
  buy_->setEnabled(enabled);
  // The keypad follows the buttons, so keys stay off for as long as a dialog is up.
  setKeypadEnabled(enabled);
  if (slots_) slots_->setSlotButtonsEnabled(enabled);
}

void ShopBasket::keyAction(int32_t code) {
  traceDialogKey(code);
  switch (code) {
    // Up and down are not handled; activate presses buy as a touch would, and back takes the Esc
    // path.
    case kNavLeft: scroller_->scrollToPreviousPage(); break;
    case kNavRight: scroller_->scrollToNextPage(); break;
    case kNavActivate: buy_->activate(); break;
    case kNavBack: keyBackClicked(); break;
    default: break;
  }
}

void ShopBasket::keyDown(int32_t code) { keyDownToKeyAction(this, code, KeyConversion::kShopBasket); }

void ShopBasket::leave() {
  // A basket from the shop fades to a new front; a pushed one pops, so the scene below enters
  // again.
  if (fromShop_)
    replaceWithFade(kScreenFade, Shop::createScene());
  else
    CCDirector::shared()->popScene();
}

void ShopBasket::onBackButton(CCObject*) {
  // The plate name is stored first, even when there is no current record.
  SelectionMemory::instance()->setShopSelection(group_, scroller_->currentPlateName());
  playClick();
  if (UserRecord* record = UserRecord::current()) {
    // Gadgets are saved from the slot panel and clothes from the checked plates; tricks store
    // nothing here.
    if (isGroup(group_, kCategoryGadgets) && slots_)
      record->setGadgets(slots_->getEquippedNames());
    else if (isGroup(group_, kCategoryClothing))
      record->setClothes(scroller_->checkedPlateNames());
  }
  // Keys go off before leaving so no further key reaches the basket.
  setKeypadEnabled(false);
  leave();
}

void ShopBasket::keyBackClicked() {
  // Esc leaves without touching SelectionMemory or the record, so equipment chosen on this visit
  // is dropped.
  setKeypadEnabled(false);
  leave();
}
