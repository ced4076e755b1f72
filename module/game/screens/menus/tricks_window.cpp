/*
 * Shows the current track's tricks for viewing and buying, either as its own screen or embedded,
 * which is the case when a paused run is passed. init builds scaled layers, places the texts and,
 * when not embedded, the back and play buttons. It then lays out one to three tricks as fixed
 * plates, or four or more in a HorizontalScroller, recording free tricks as owned on the way.
 * Touches on fixed plates match the plate under the press with the plate under the release; an
 * unowned plate opens a ShopModalDialog, which reports back through onPurchaseConfirmed and
 * onDialogClosed. setControlsEnabled switches every input together and leaves the keys to
 * hostLayer_ when one is set.
 */
#include "module/game/screens/menus/tricks_window.h"

#include <algorithm>
#include <cmath>

#include "module/engine/api/api_stubs.h"
#include "module/framework/actions/cc_ease_sine_in_out.h"
#include "module/framework/actions/cc_scale_to.h"
#include "module/framework/actions/cc_sequence.h"
#include "module/framework/base/cc_set.h"
#include "module/framework/director/cc_director.h"
#include "module/framework/input/cc_touch.h"
#include "module/framework/menu/cc_menu.h"
#include "module/framework/menu/menu_item_sprite_animated.h"
#include "module/framework/nodes/cc_scene.h"
#include "module/framework/base/cc_log.h"
#include "module/framework/sprites/cc_sprite.h"
#include "module/framework/sprites/cc_sprite_batch_node.h"
#include "module/framework/text/cc_label_ttf.h"
#include "module/game/base/build_config.h"
#include "module/game/base/frame_sprite.h"
#include "module/game/screens/dialogs/shop_modal_dialog.h"
#include "module/game/screens/first_touch.h"
#include "module/game/screens/localization.h"
#include "module/game/screens/menus/gadjet_slots.h"
#include "module/game/screens/menus/select_track_scene.h"
#include "module/game/screens/menus/track_loader.h"
#include "module/game/screens/menus/tricks_window_layout.h"
#include "module/game/screens/palette.h"
#include "module/game/screens/screen_assets.h"
#include "module/game/screens/screen_keys.h"
#include "module/game/screens/screen_scene.h"
#include "module/game/screens/ui_sound.h"
#include "module/game/screens/widgets/animated_button.h"
#include "module/game/screens/widgets/horizontal_scroller.h"
#include "module/game/screens/widgets/info_plate.h"
#include "module/game/services/catalogue/game_catalogue.h"
#include "module/game/services/catalogue/purchase_request.h"
#include "module/game/services/player/user_record.h"
#include "module/game/services/sound/sound_manager.h"
#include "module/game/stage/game_settings.h"

using namespace scene2d;

namespace {

// Shop group name for tricks, used for ownership records, purchases and the scroller.
constexpr char kTrick[] = "TRICK";

// The plate and its title take the owned tint.
void tintOwned(const TrickPlate& plate) {
  if (plate.plate) plate.plate->setColor(palette::kGreyTeal);
  if (plate.titleLabel) plate.titleLabel->setColor(palette::kGreyTeal);
}

// Up to 1.12 and back, 0.1 s each way.
void pulse(CCNode* node) {
  if (!node)
    return;
  node->runAction(CCSequence::createWithTwo(CCEaseSineInOut::create(CCScaleTo::create(0.1f, 1.12f)),
                                            CCEaseSineInOut::create(CCScaleTo::create(0.1f, 1.0f))));
}

}  // namespace

CCScene* TricksWindow::createScene(const std::string& text, const std::vector<std::string>* trickNames,
                                   bool fromSelection, Scene* pausedRun) {
  // The layer is wrapped in its scene before the music check, so the menu music only starts when
  // nothing is already playing.
  CCScene* scene = sceneHolding(new TricksWindow(text, trickNames, fromSelection, pausedRun));
  SoundManager* sound = SoundManager::instance();
  if (!sound->isMusicPlaying()) sound->playMusic("menu.mp3", true);
  return scene;
}

TricksWindow::TricksWindow(const std::string&, const std::vector<std::string>* trickNames, bool fromSelection,
                           Scene* pausedRun)
    : trickNames_(trickNames ? *trickNames : std::vector<std::string>{}),
      pausedRun_(pausedRun), embedded_(pausedRun != nullptr), fromSelection_(fromSelection) {
  // Keys stay off until onEnterSceneDone decides who owns them.
  setKeypadEnabled(false);
  title_ = Localization::instance()->getItemName(GameSettings::instance()->getTrackName());
}

TricksWindow::~TricksWindow() = default;

void TricksWindow::setKeypadEnabled(bool enabled) { CCLayer::setKeypadEnabled(enabled); }

bool TricksWindow::init() {
  if (!CCLayer::init()) return false;
  setTouchEnabled(true);
  setKeypadEnabled(false);

  selectGraphicsSet();
  suffix_ = getGraphicsSuffix();
  graphicsScale_ = getGraphicsScale();
  const float s = graphicsScale_;
  // Plate size in plate-layer units; with s = 2, 386 x 346 becomes 193 x 173. plateAt tests
  // touches against half of these values.
  plateWidth_ = int32_t(386 / s);
  plateHeight_ = int32_t(346 / s);
  touchedPlate_ = -1;
  windowSize_ = CCDirector::shared()->getWinSize();
  const float w = windowSize_.width, h = windowSize_.height;
  // With a 768 pixel high window, s = 1 gives 0.5 and s = 2 gives 1.0.
  contentScale_ = h / 1536 * s;
  const float k = contentScale_;

  // The layers take the window's scale: the backdrop's stretched to its
  // width, the others to its height.
  CCLayer* background = CCLayer::create();
  // Only the backdrop's x scale uses the width, so it fills a wide window while keeping the height
  // scale k.
  background->setScaleX(w / 2048 * s);
  background->setScaleY(k);
  addChildZ(background, 1);
  textLayer_ = CCLayer::create();
  textLayer_->setScale(k);
  addChildZ(textLayer_, 2);
  plateLayer_ = CCLayer::create();
  plateLayer_->setScale(k);
  addChildZ(plateLayer_, 3);

  addScreenSheets({"shop_content", "common_content2"}, suffix_);
  CCSpriteBatchNode* batch = CCSpriteBatchNode::create(("common_content2" + suffix_ + ".png").c_str(), 29);
  if (batch) {
    batch->setPosition(CCPoint(0, 0));
    textLayer_->addChildZ(batch, 1);
  }

  // The plate's init hands it to the autorelease pool; the window keeps it.
  infoPlate_ = new InfoPlate(this);
  addChildZ(infoPlate_, 3);
  infoPlate_->init();

  // The edges are the text layer's, at its scale.
  CCNode* const sheets[] = {background, textLayer_, batch};
  const GivenText title[] = {{"title", title_}};
  const PlacementTarget target{.window = windowSize_, .graphicsScale = s, .suffix = suffix_, .sheets = sheets,
                               .layerScale = k, .texts = title};
  const PlacedSprites texts = place(tricksTexts(), target);
  // Embedded, the title moves to its spot over the run and no buttons are built, so buttonMenu_
  // stays unset.
  if (embedded_) {
    if (CCLabelTTF* label = texts.label("title")) label->setPosition(texts.at("title over run"));
  } else {
    buildButtons(place(tricksFrame(), target));
  }

  traceForeignNames();
  const size_t n = trickNames_.size();
  {
    // Free tricks granted by the plates land in one save.
    UserRecord::ChangeSet change(UserRecord::current());
    // Only one to three names get fixed plates. Offsets are computed from each name's position in
    // the list, so a name missing from the catalogue leaves an empty slot rather than closing the
    // row. With n = 3 and s = 1, the centring is -400 and the offsets are -400, 0 and 400; with n
    // = 2 and s = 2 they are -100 and 100.
    if (n >= 1 && n <= 3) {
      for (size_t i = 0; i < n; ++i) {
        const std::string& name = trickNames_[i];
        if (!GameCatalogue::instance()->findTrick(name)) continue;
        const float centring = float(int32_t(-200.0f * float(n - 1) / s));
        addTrickPlate(int32_t(400.0f * float(i) / s + centring), 0, name);
      }
    }

    // new gives one reference and addChildZ adds another. The release drops the creator's
    // reference, so the window's child list keeps the panel alive.
    gadgetPanel_ = new GadjetSlots(nullptr);
    gadgetPanel_->setShopMode(true);
    gadgetPanel_->init();
    addChildZ(gadgetPanel_, 300);
    gadgetPanel_->release();
    gadgetPanel_->setVisible(true);

    moved_ = false;
    // With a scroller present, every touch handler below returns at once and the scroller takes
    // the input.
    if (n >= 4) buildTrickScroller();
  }
  return true;
}

void TricksWindow::buildButtons(const PlacedSprites& frame) {
  buttonMenu_ = CCMenu::create({frame.button("back", this, ccMenuSel(&TricksWindow::onBackButton)),
                                frame.button("play", this, ccMenuSel(&TricksWindow::onPlayButton))});
  buttonMenu_->setPosition(CCPoint(0, 0));
  textLayer_->addChildZ(buttonMenu_, 1);
}

// The scroller sits below the window centre by (h / w) * 168 * 1.35 / s. At 1024 x 768 with s = 1
// that is about 170, putting it near y 214.
void TricksWindow::buildTrickScroller() {
  const float s = graphicsScale_, w = windowSize_.width, h = windowSize_.height;
  trickScroller_ = new HorizontalScroller;
  trickScroller_->create(2, " ", kTrick);
  trickScroller_->autorelease();
  textLayer_->addChildZ(trickScroller_, 5);
  trickScroller_->setTouchEnabled(true);
  trickScroller_->setPosition(CCPoint(w / 2, h / 2 - (h / w) * 168 * 1.35f / s));

  Localization* texts = Localization::instance();
  UserRecord* record = UserRecord::current();
  // Catalogue order, whatever the order of the track's list.
  for (const ShopItem* trick : GameCatalogue::instance()->getTricks()) {
    const std::string& name = trick->getName();
    if (!trackHasTrick(name)) continue;
    const bool locked = trick->isLocked();
    bool owned = record && record->hasShopItem(name, kTrick);
    const int32_t price = trick->getPrice();
    if (price == 0) {
      if (record) record->addShopItem(name, kTrick, false);
      owned = true;
    }
    trickScroller_->addShopPlate(name, texts->getItemName(name), texts->getItemDescription(name), price, owned, 0,
                                 locked, 10, false);
  }
  trickScroller_->selectPage(2);
}

void TricksWindow::traceForeignNames() const {
  for (const std::string& name : trickNames_)
    if (!GameCatalogue::instance()->findTrick(name)) ccLog("tricks window: no trick %s in the catalogue", name.c_str());
}

bool TricksWindow::trackHasTrick(const std::string& name) const {
  return std::find(trickNames_.begin(), trickNames_.end(), name) != trickNames_.end();
}

// Places one fixed plate centred 108 / s below the window centre plus the offsets. plateSprites_
// and plates_ both grow only past the catalogue check, so their indexes stay aligned, which
// pulsePlate relies on.
void TricksWindow::addTrickPlate(int32_t xOffset, int32_t yOffset, const std::string& name) {
  const ShopItem* trick = GameCatalogue::instance()->findTrick(name);
  if (!trick) return;
  const float s = graphicsScale_, w = windowSize_.width, h = windowSize_.height;
  Localization* texts = Localization::instance();
  UserRecord* record = UserRecord::current();

  TrickPlate plate;
  plate.name = name;
  plate.title = texts->getItemName(name);
  plate.description = texts->getItemDescription(name);
  plate.price = trick->getPrice();
  plate.owned = record && record->hasShopItem(name, kTrick);
  // A price of 0 counts as owned and is recorded at once, inside init's ChangeSet.
  if (plate.price == 0) {
    if (record) record->addShopItem(name, kTrick, false);
    plate.owned = true;
  }

  const CCPoint centre(w / 2 + float(xOffset), h / 2 - 108 / s + float(yOffset));
  plate.plate = frameSpriteOrEmpty("shopPlate" + suffix_ + ".png");
  plate.plate->setPosition(centre);
  plateLayer_->addChildZ(plate.plate, 0);
  plateSprites_.push_back(plate.plate);

  CCSpriteBatchNode* batch = CCSpriteBatchNode::create(("shop_content" + suffix_ + ".png").c_str(), 29);
  if (batch) {
    batch->setPosition(CCPoint(0, 0));
    plate.plate->addChildZ(batch, 2);
  }
  auto addFrame = [&](const char* base, float x, float y, int z) {
    // Each sprite is placed at plate coordinates divided by s, like every other child of the
    // plate.
    CCSprite* sprite = screenFrameSprite(base + suffix_ + ".png");
    if (sprite) {
      sprite->setPosition(CCPoint(x / s, y / s));
      addIfAny(batch, sprite, z);
    }
    return sprite;
  };
  plate.priceTop = addFrame("shopPlateTop", 192, 288, 1);
  plate.tick = addFrame("tickCorner_down", 329, 55, 4);
  plate.coinIcon = addFrame("shopCoinsIcon", 56, 292, 3);

  plate.priceLabel = screenLabel(std::to_string(plate.price) + " ", 52);
  if (plate.priceLabel) {
    plate.priceLabel->setAnchorPoint(CCPoint(0, 1));
    plate.priceLabel->setPosition(CCPoint(78 / s, 324 / s));
    plate.priceLabel->setScale(1.0f / s);
    plate.plate->addChildZ(plate.priceLabel, 4);
  }
  plate.titleLabel = CCLabelTTF::createWithDimensions(plate.title.c_str(), kScreenFont, 52, CCSize(370, 150), 1);
  if (plate.titleLabel) {
    plate.titleLabel->setPosition(CCPoint(204 / s, -80 / s));
    plate.titleLabel->setScale(1.0f / s);
    plate.plate->addChildZ(plate.titleLabel, 4);
  }

  // An owned plate hides its price, coin and price top, and takes the tint; an unowned one hides
  // the tick.
  if (plate.owned) {
    show(plate.coinIcon, false);
    show(plate.priceLabel, false);
    show(plate.priceTop, false);
    tintOwned(plate);
  } else {
    show(plate.tick, false);
    show(plate.coinIcon, true);
  }

  plate.image = trick->getShopImage() + ".png";
  // The trick's picture is optional and is added only when its file exists; at s = 1 it is
  // enlarged by 1.32.
  if (qkapi::qvoFileCheckExists(plate.image.c_str()))
    if (CCSprite* picture = screenSprite(plate.image)) {
      picture->setPosition(CCPoint(194 / s, 172 / s));
      if (s == 1.0f) picture->setScale(1.32f);
      plate.plate->addChildZ(picture, 1);
    }

  // The centre is truncated to whole units, and hit-testing uses these stored values.
  plate.x = int32_t(centre.x);
  plate.y = int32_t(centre.y);
  plates_.push_back(std::move(plate));
}

// Returns the first plate whose box strictly contains the point, or -1 when none does. Half sizes
// use integer division, so a width of 193 gives 96.
int32_t TricksWindow::plateAt(const CCPoint& point) const {
  for (size_t i = 0; i < plates_.size(); ++i)
    if (std::fabs(point.x - float(plates_[i].x)) < float(plateWidth_ / 2) &&
        std::fabs(point.y - float(plates_[i].y)) < float(plateHeight_ / 2))
      return int32_t(i);
  return -1;
}

void TricksWindow::touchesBegan(CCSet* touches, CCEvent*) {
  if (trickScroller_ || !isVisible()) return;
  CCTouch* touch = firstTouch(touches);
  // Only touch id 0 starts a press.
  if (!touch || touch->getID() != 0) return;
  const CCPoint local = plateLayer_->convertTouchToLocalSpace(touch);
  touchDownX_ = touch->getLocation().x;
  moved_ = inPlateRow_ = false;
  touchedPlate_ = plateAt(local);
  // All fixed plates share one y, so the first plate's row decides whether a move can count as a
  // drag.
  if (!plates_.empty() && std::fabs(local.y - float(plates_[0].y)) < float(plateHeight_ / 2)) inPlateRow_ = true;
}

void TricksWindow::touchesMoved(CCSet* touches, CCEvent*) {
  if (trickScroller_ || !isVisible() || !inPlateRow_) return;
  CCTouch* touch = firstTouch(touches);
  // A horizontal move of more than 3 pixels from the press marks the touch as moved.
  if (touch && int32_t(std::fabs(touch->getLocation().x - touchDownX_)) > 3) moved_ = true;
}

void TricksWindow::touchesEnded(CCSet* touches, CCEvent*) {
  if (trickScroller_) return;
  if (getParent() && !getParent()->isVisible()) return;
  CCTouch* touch = firstTouch(touches);
  if (!touch) return;
  const int32_t i = plateAt(plateLayer_->convertTouchToLocalSpace(touch));
  // The release must land on the plate that was pressed; a release elsewhere, or a press that
  // began off every plate, does nothing.
  if (i < 0 || i != touchedPlate_) return;
  // A plate not owned opens the purchase even after a move; an owned one
  // only answers a tap.
  if (!plates_[size_t(i)].owned) openPlatePurchase(size_t(i));
  else if (!moved_) pulsePlate(size_t(i));
}

void TricksWindow::pulsePlate(size_t index) {
  if (index < plateSprites_.size()) pulse(plateSprites_[index]);
}

// Controls go off before the dialog opens, and onDialogClosed turns them back on.
void TricksWindow::openPlatePurchase(size_t index) {
  if (index >= plates_.size() || plates_[index].owned) return;
  setControlsEnabled(false);
  auto* dialog = new ShopModalDialog(this, plates_[index]);
  dialog->init();
  addChildZ(dialog, 10);
}

void TricksWindow::openPurchaseDialog(const std::string& name, const std::string& displayName,
                                      const std::string& description, const std::string& imageName, float price,
                                      bool owned) {
  // Builds the request from the plain arguments and tags it with the trick group.
  const PurchaseRequest request =
      PurchaseRequest::fromDialogArguments(name, displayName, description, imageName, price, owned, kTrick);
  setControlsEnabled(false);
  auto* dialog = new ShopModalDialog(this, request);
  dialog->init();
  addChildZ(dialog, 10);
}

// The scroller is marked and ownership is recorded only for the trick group. Fixed plates with a
// matching name are updated whatever the group, and the price is always charged.
void TricksWindow::onPurchaseConfirmed(std::string itemId, std::string group, float price) {
  UserRecord* record = UserRecord::current();
  {
    // The trick and its price land in the file together.
    UserRecord::ChangeSet change(record);
    if (group == kTrick) {
      if (record) record->addShopItem(itemId, kTrick, true);
      if (trickScroller_) trickScroller_->markPlatesByName(itemId);
    }
    for (size_t i = 0; i < plates_.size(); ++i) {
      TrickPlate& plate = plates_[i];
      if (plate.name != itemId) continue;
      show(plate.tick, true);
      show(plate.priceLabel, false);
      show(plate.coinIcon, false);
      show(plate.priceTop, false);
      plate.owned = true;
      tintOwned(plate);
      pulsePlate(i);
    }
    // The price is truncated before it is negated, so 99.9 takes 99 coins.
    if (record) record->addCoins(-int32_t(price));
  }
  // Runs after the ChangeSet's scope has closed.
  if (infoPlate_) infoPlate_->refreshCoins();
}

void TricksWindow::onDialogClosed(bool) {
  setControlsEnabled(true);
  // Re-highlights the scroller's current plate once the dialog has gone.
  if (trickScroller_) trickScroller_->highlightCurrentPlate();
}

void TricksWindow::setControlsEnabled(bool enabled) {
  if (gadgetPanel_) gadgetPanel_->setSlotButtonsEnabled(enabled);
  if (trickScroller_) trickScroller_->setButtonsEnabled(enabled);
  setTouchEnabled(enabled);
  setKeypadEnabled(enabled);
  if (buttonMenu_) buttonMenu_->setTouchEnabled(enabled);
  // With a host, its controls follow this switch, and this window's keys stay off even when
  // enabling.
  if (hostLayer_) {
    // The host keeps the keys.
    hostLayer_->setControlsEnabled(enabled);
    setKeypadEnabled(false);
  }
}

void TricksWindow::refreshGadgetPanel() {
  if (gadgetPanel_) gadgetPanel_->reload();
}

void TricksWindow::onBackButton(CCObject*) {
  // Keys go off before the 0.5 s fade, so a second key press cannot start another replacement
  // during it.
  setKeypadEnabled(false);
  playClick();
  // From the track selection straight back to it; from the end of a run
  // through a loading screen that frees the run's textures first.
  CCScene* next = fromSelection_ ? Select_trackScene::createScene(false) : createTrackLoaderScene(1, 2);
  replaceWithFade(0.5f, next);
}

void TricksWindow::onPlayButton(CCObject*) {
  playClick();
  CCDirector::shared()->replaceScene(createTrackLoaderScene(1, 0));
}

void TricksWindow::keyBackClicked() {
  // Embedded in a host, the back key does nothing here.
  if (!hostLayer_) onBackButton(nullptr);
}

void TricksWindow::keyAction(int32_t code) {
  if (hostLayer_) return;
  traceDialogKey(code);
  // Only the activate key acts, and it does what Play does.
  if (code == kNavActivate) onPlayButton(nullptr);
}

void TricksWindow::keyDown(int32_t code) { keyDownToKeyAction(this, code); }

void TricksWindow::onEnterSceneDone() {
  CCLayer::onEnterSceneDone();
  // Embedded, the host keeps the keys.
  setKeypadEnabled(hostLayer_ == nullptr);
  refreshGadgetPanel();
  if (infoPlate_) infoPlate_->refreshCoins();
}
