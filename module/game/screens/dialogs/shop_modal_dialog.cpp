/*
 * Builds the shop's purchase question and answers its buttons and keys. The public constructors
 * forward a request or a trick plate to the private one, which copies the item's values. The owner
 * then calls init, which reads the window size and graphics set, lays everything out in a scaled
 * content layer through at, and highlights buy, or cancel when buy is not offered. Buy compares
 * the profile's coins with the price and either hands the purchase to the owner or switches to the
 * not-enough-coins note, which sets a flag that makes later buys do nothing. Cancel, Esc and back
 * drop the plate's sprite sheet and close.
 */
#include "module/game/screens/dialogs/shop_modal_dialog.h"

#include <utility>

#include "module/engine/api/api_stubs.h"
#include "module/framework/director/cc_director.h"
#include "module/framework/menu/cc_menu.h"
#include "module/framework/menu/menu_item_sprite_animated.h"
#include "module/framework/nodes/cc_layer_color.h"
#include "module/framework/sprites/cc_sprite.h"
#include "module/framework/sprites/cc_sprite_batch_node.h"
#include "module/framework/sprites/cc_sprite_frame_cache.h"
#include "module/framework/text/cc_label_ttf.h"
#include "module/game/base/build_config.h"
#include "module/game/screens/dialogs/modal_dialog_callback.h"
#include "module/game/screens/dialogs/shop_modal_dialog_layout.h"
#include "module/game/screens/localization.h"
#include "module/game/screens/palette.h"
#include "module/game/screens/placement.h"
#include "module/game/screens/screen_assets.h"
#include "module/game/screens/screen_keys.h"
#include "module/game/screens/ui_sound.h"
#include "module/game/screens/widgets/animated_button.h"
#include "module/game/screens/widgets/trick_plate.h"
#include "module/game/services/catalogue/purchase_request.h"
#include "module/game/services/player/user_record.h"
#include "module/game/services/sound/sound_manager.h"

using namespace scene2d;

namespace {

// The one group whose items can be bought again while the dialog stays open, with a count corner.
constexpr char kGadgets[] = "GADGETS";
// A not-enough-coins caption longer than this shrinks to fit the dialog.
constexpr size_t kLongestFullSizeCaption = 25;
// A long caption's font size is this divided by its byte length, using integer division.
constexpr int32_t kCaptionWidthBudget = 2150;

// Numbers carry a trailing space, e.g. 30 gives "30 ".
std::string counted(int32_t value) { return std::to_string(value) + " "; }

}  // namespace

ShopModalDialog::ShopModalDialog(ModalDialogCallback* owner, std::string itemName, std::string group,
                                 std::string title, std::string description, std::string pictureName,
                                 int32_t price, bool owned)
    : owner_(owner),
      owned_(owned),
      price_(price),
      itemName_(std::move(itemName)),
      group_(std::move(group)),
      title_(std::move(title)),
      pictureName_(std::move(pictureName)),
      descriptionText_(std::move(description)) {
  // Only the base layer is set up here; this class's own init, which builds the content, is left
  // to the owner.
  CCLayer::init();
  autorelease();
}

ShopModalDialog::ShopModalDialog(ModalDialogCallback* owner, const PurchaseRequest& request)
    : ShopModalDialog(owner, request.itemName, request.group, request.caption, request.description,
                      request.imageName, request.price, request.owned) {}

ShopModalDialog::ShopModalDialog(ModalDialogCallback* owner, const TrickPlate& plate)
    : ShopModalDialog(owner, plate.name, plate.group, plate.title, plate.description, plate.image, plate.price,
                      plate.owned) {}

ShopModalDialog::~ShopModalDialog() = default;

// Design units are divided by the graphics scale and counted from the window's centre, e.g. on a
// 1024 x 768 window at scale 1, (-330, -320) becomes (182, 64).
CCPoint ShopModalDialog::at(float dx, float dy) const {
  return CCPoint(windowSize_.width / 2 + dx / graphicsScale_, windowSize_.height / 2 + dy / graphicsScale_);
}

// A base B with suffix S gives "BS.png".
std::string ShopModalDialog::frameName(const char* base) const { return base + suffix_ + ".png"; }

CCLabelTTF* ShopModalDialog::addLabel(const std::string& text, float size, float dx, float dy, int z) {
  CCLabelTTF* label = screenLabel(text, size);
  if (!label) return nullptr;
  label->setColor(palette::kWhite);
  label->setScale(1.0f / graphicsScale_);
  label->setPosition(at(dx, dy));
  content_->addChildZ(label, z);
  return label;
}

CCMenuItem* ShopModalDialog::addButton(ccMenuHandler action, float dx, float dy) {
  // The button is drawn through the batch; init gathers the buttons into one menu.
  MenuItemSpriteAnimated* button = makeAnimatedButton(batch_, "button1", suffix_, this, action);
  button->setPosition(at(dx, dy));
  return button;
}

bool ShopModalDialog::init() {
  notEnoughCoins_ = false;
  windowSize_ = CCDirector::shared()->getWinSize();
  graphicsClass_ = selectGraphicsSet();
  suffix_ = getGraphicsSuffix();
  graphicsScale_ = getGraphicsScale();

  content_ = CCLayer::create();
  // Content is designed for a 1536-unit-tall screen, e.g. a 768-high window at graphics scale 1
  // draws it at 0.5.
  content_->setScale(graphicsScale_ * windowSize_.height / 1536.0f);
  addChildZ(content_, 1);

  // The plate sheet loaded here is removed again by the cancel path.
  CCSpriteFrameCache::shared()->addFramesWithFile(("info_plate_content" + suffix_ + ".plist").c_str());
  batch_ = CCSpriteBatchNode::create(frameName("common_content2").c_str(), 29);
  if (batch_) {
    batch_->setPosition(CCPoint(0, 0));
    content_->addChildZ(batch_, 1);
  }

  // A dim layer, scaled five times, lies under everything at z -2.
  CCLayerColor* dim = CCLayerColor::create(palette::blackAt(201));
  dim->setScale(5.0f);
  content_->addChildZ(dim, -2);

  if (CCSprite* background = screenSprite(frameName("modalDialog_bg"))) {
    background->setPosition(at(0, 134));
    content_->addChildZ(background, 0);
  }

  caption_ = addLabel(title_, 86, 0, 380, 1);

  Localization* texts = Localization::instance();
  // Buy is offered unless the item is owned, and always for gadgets.
  if (!owned_ || group_ == kGadgets) {
    buyButton_ = addButton(ccMenuSel(&ShopModalDialog::onBuyButton), -330, -320);
    buyLabel_ = addLabel(texts->getString("ctrl_buy"), 58, -320, -322, 2);
  }
  cancelButton_ = addButton(ccMenuSel(&ShopModalDialog::onCancelButton), 330, -320);
  cancelLabel_ = addLabel(texts->getString("ctrl_cancel"), 58, 336, -322, 2);
  // An owned trick or piece of clothing cannot be bought again.
  if (!buyButton_) centreCancel();

  // The menu holds only the buttons that exist, with cancel first.
  CCMenu* menu = buyButton_ ? CCMenu::create({cancelButton_, buyButton_}) : CCMenu::create({cancelButton_});
  menu->setPosition(CCPoint(0, 0));
  content_->addChildZ(menu, 1);

  CCNode* const sheets[] = {content_};
  const PlacementTarget target{windowSize_, graphicsScale_, suffix_, sheets};
  coinIcon_ = place(shopDialogPictures(), target)["coin icon"];
  priceLabel_ = addLabel(counted(price_), 86, 20, 174, 2);
  // The left anchor makes a longer price grow rightward, away from the coin placed just left of
  // it.
  if (priceLabel_) priceLabel_->setAnchorPoint(CCPoint(0, 0.5f));

  // The description wraps inside a 650 by 300 box.
  description_ = CCLabelTTF::createWithDimensions(descriptionText_.c_str(), kScreenFont, 50, CCSize(650, 300), 0);
  if (description_) {
    description_->setColor(palette::kLavender);
    description_->setScale(1.0f / graphicsScale_);
    description_->setPosition(at(290, -38));
    content_->addChildZ(description_, 2);
  }

  addPicture();

  UserRecord* record = UserRecord::current();
  // No active profile counts as zero owned.
  gadgetCountValue_ = record ? record->countGadget(itemName_) : 0;
  if (group_ == kGadgets) {
    greenCorner_ = place(shopDialogGadgetPictures(), target)["green corner"];
    if (greenCorner_) greenCorner_->setScale(1.22f);
    gadgetCount_ = addLabel(counted(gadgetCountValue_), 71, 562, 384, 3);
  }

  highlight_.setButtons(buyButton_, cancelButton_);
  highlight_.highlight(buyButton_ ? buyButton_ : cancelButton_);
  setKeypadEnabled(true);
  return true;
}

void ShopModalDialog::addPicture() {
  // An image file of that name first, else a frame of it; else none.
  if (qkapi::qvoFileCheckExists(pictureName_.c_str())) picture_ = CCSprite::create(pictureName_.c_str());
  else if (CCSpriteFrameCache::shared()->frameByName(pictureName_.c_str()))
    picture_ = CCSprite::createWithFrameName(pictureName_.c_str());
  // When neither a file nor a frame is found, the dialog opens without a picture.
  if (!picture_) return;
  picture_->setPosition(at(-346, 72));
  picture_->setScale(1.32f);
  content_->addChildZ(picture_, 2);
}

void ShopModalDialog::centreCancel() {
  cancelButton_->setPosition(at(0, -320));
  if (cancelLabel_) cancelLabel_->setPosition(at(6, -322));
}

// The owner is told before the dialog leaves its parent with cleanup; nothing may touch the dialog
// after this.
void ShopModalDialog::close() {
  if (owner_) owner_->onDialogClosed(true);
  removeFromParentCleanup(true);
}

void ShopModalDialog::onBuyButton(CCObject*) {
  // Once the note shows, buy does nothing, not even a click.
  if (notEnoughCoins_) return;
  UserRecord* record = UserRecord::current();
  // With no profile the coins count as zero, so any positive price shows the note; coins equal to
  // the price are enough.
  const int64_t coins = record ? record->getCoins() : 0;
  if (coins - price_ < 0) {
    playClick();
    notEnoughCoins_ = true;
    showNotEnoughCoins();
    return;
  }
  SoundManager::instance()->playSound("cash_register.wav", false);
  // The price reaches the owner as a float.
  if (owner_) owner_->onPurchaseConfirmed(itemName_, group_, float(price_));
  if (group_ != kGadgets) {
    close();
    return;
  }
  // Gadgets are bought by the piece: the dialog stays for the next one.
  record = UserRecord::current();
  // The count is read again after the owner has updated the profile, so the corner shows the new
  // total.
  gadgetCountValue_ = record ? record->countGadget(itemName_) : 0;
  if (gadgetCount_) gadgetCount_->setString(counted(gadgetCountValue_).c_str());
}

void ShopModalDialog::showNotEnoughCoins() {
  hide(picture_);
  hide(description_);

  const std::string need = Localization::instance()->getString("store_need1_txt");
  if (caption_) {
    caption_->setString(need.c_str());
    // The size depends on byte length, e.g. a 43-byte caption gets 2150 / 43 = 50, a 26-byte one
    // 82, and 25 bytes or fewer keep 86.
    if (need.size() > kLongestFullSizeCaption) caption_->setFontSize(float(kCaptionWidthBudget / int32_t(need.size())));
  }

  CCLabelTTF* needed = addLabel(Localization::instance()->getString("store_need2_txt"), 58, 0, 86, 2);
  if (needed) needed->setAnchorPoint(CCPoint(0, 0.5f));
  const float w1 = widthOf(needed), w2 = widthOf(priceLabel_);
  // The row of text, coin and price is centred with 100 units for the coin and gaps, e.g. widths
  // 300 and 100 give x0 -250, the coin at 50 and the price at 126.
  const float x0 = -(w1 + w2 + 100) / 2;
  if (needed) needed->setPosition(at(x0, 86));
  if (coinIcon_) {
    coinIcon_->setAnchorPoint(CCPoint(0, 0.5f));
    coinIcon_->setPosition(at(x0 + w1, 86));
  }
  if (priceLabel_) {
    priceLabel_->setAnchorPoint(CCPoint(0, 0.5f));
    priceLabel_->setPosition(at(x0 + w1 + 76, 86));
    priceLabel_->setScale(0.76f / graphicsScale_);
  }

  hide(greenCorner_);
  hide(gadgetCount_);

  // Cancel becomes the only button, in the middle.
  centreCancel();
  // The highlight leaves the buy button before it hides: taking the
  // highlight away shows the button's normal picture again.
  highlight_.highlight(cancelButton_);
  hide(buyButton_);
  hide(buyLabel_);
}

void ShopModalDialog::onCancelButton(CCObject*) {
  playClick();
  // The plate sheet is dropped only here, not when a purchase closes the dialog.
  CCSpriteFrameCache::shared()->removeFramesFromFile(("info_plate_content" + suffix_ + ".plist").c_str());
  close();
}

void ShopModalDialog::keyBackClicked() { onCancelButton(nullptr); }

void ShopModalDialog::keyAction(int32_t code) {
  traceDialogKey(code);
  // The back code cancels; every other code goes to the highlight.
  if (code == kNavBack) keyBackClicked();
  else highlight_.keyAction(code);
}

// Raw key codes are converted with the shop dialog's table before they reach keyAction.
void ShopModalDialog::keyDown(int32_t code) { keyDownToKeyAction(this, code, KeyConversion::kShopDialog); }
