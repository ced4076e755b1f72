/*
 * Builds the hub menu screen. createScene wraps the layer in a scene, may schedule a one-shot
 * texture purge and starts the menu music if none is playing. init scales a content layer to the
 * window, places the backdrops on the layer itself and loads the sheets; buildMenu then puts five
 * animated buttons on the captions of a placed column. Keys move one selected_ pointer round
 * buttons_ in a cycle, and activating a button runs its action, which mostly fades to another
 * screen. Exit and the back key open the end-game dialog with the controls off, until
 * onQuestionCancelled turns them back on.
 */
#include "module/game/screens/menus/main_scene.h"

#include "module/framework/base/cc_set.h"
#include "module/framework/director/cc_director.h"
#include "module/framework/menu/cc_menu.h"
#include "module/framework/menu/menu_item_sprite_animated.h"
#include "module/framework/nodes/cc_scene.h"
#include "module/framework/transitions/cc_transition_fade.h"
#include "module/framework/base/cc_log.h"
#include "module/framework/sprites/cc_sprite.h"
#include "module/framework/sprites/cc_sprite_batch_node.h"
#include "module/framework/sprites/cc_sprite_frame_cache.h"
#include "module/framework/textures/cc_texture_cache.h"
#include "module/game/base/build_config.h"
#include "module/game/screens/dialogs/dialog_end_game.h"
#include "module/game/screens/menus/cheat_console.h"
#include "module/game/screens/menus/main_scene_layout.h"
#include "module/game/screens/menus/option_dialog.h"
#include "module/game/screens/menus/shop.h"
#include "module/game/screens/menus/track_scene.h"
#include "module/game/screens/menus/users_profile.h"
#include "module/game/screens/placement.h"
#include "module/game/screens/screen_assets.h"
#include "module/game/screens/screen_keys.h"
#include "module/game/screens/screen_scene.h"
#include "module/game/screens/ui_sound.h"
#include "module/game/screens/widgets/animated_button.h"
#include "module/game/services/sound/sound_manager.h"

using namespace scene2d;

namespace {

// Pairs a caption's text key, which is also the layout element the button is placed on, with the
// member handler bound as that button's selector.
struct MenuButtonSpec {
  const char* key;
  void (MainScene::*action)(CCObject*);
};

// Exact float comparison, so only a window of exactly these sizes matches, such as 1280 by 1024.
bool is(float w, float h, float ww, float hh) { return w == ww && h == hh; }

// The order matters: init builds its batch from the first entry's texture, and pictures() lists
// the textures in this order.
constexpr const char* kSheets[] = {"main_menu_content", "common_content1", "pause_content"};

}  // namespace

// If init fails, the layer is deleted and the empty scene is still returned, with no purge
// scheduled and no music started.
CCScene* MainScene::createScene(int32_t, bool purgeTextures) {
  CCScene* scene = CCScene::create();
  auto* layer = new MainScene;
  if (layer->init()) {
    layer->autorelease();
    scene->addChild(layer);
  } else {
    delete layer;
    return scene;
  }
  if (purgeTextures) layer->scheduleInterval(&MainScene::purgeTextures, 0.5f);
  // These names match no loaded texture; kept as the screen always did.
  CCTextureCache::shared()->removeTextureForKey("rack_preloader_bg.png");
  CCTextureCache::shared()->removeTextureForKey("preloader.png");
  SoundManager* sound = SoundManager::instance();
  if (!sound->isMusicPlaying()) sound->playMusic("menu.mp3", true);
  return scene;
}

void MainScene::purgeTextures(float) {
  unschedule(&MainScene::purgeTextures);
  CCTextureCache::shared()->removeUnusedTextures();
}

// Joins the base name, the graphics set's suffix and the extension.
std::string MainScene::sheet(const char* base, const char* extension) const { return base + suffix_ + extension; }

std::vector<std::string> MainScene::pictures() {
  std::vector<std::string> names;
  for (const Placement& backdrop : mainMenuBackdrops()) names.push_back(backdrop.shows.names[0]);
  for (const char* name : kSheets) names.push_back(name + getGraphicsSuffix() + ".png");
  return names;
}

// The keypad stays off until buildMenu turns it on, so no key reaches keyAction before buttons_ is
// filled. selectGraphicsSet must run before the suffix and scale are read.
bool MainScene::init() {
  if (!CCLayer::init()) return false;
  setTouchEnabled(true);
  setKeypadEnabled(false);
  cheatTouches_ = true;

  const CCSize& win = CCDirector::shared()->getWinSize();
  width_ = win.width;
  height_ = win.height;
  selectGraphicsSet();
  suffix_ = getGraphicsSuffix();
  graphicsScale_ = getGraphicsScale();
  // For example, a width of 1024 with a graphics scale of 1 gives 0.5, so the content scale is
  // 0.415. The 1280 by 1024 window ignores the graphics scale and gets 0.83 × 1024 / 1536, about
  // 0.553.
  const float scaleX = width_ / 2048 * graphicsScale_;
  const bool square = is(width_, height_, 1280, 1024);

  content_ = CCLayer::create();
  content_->setScale(square ? 0.83f * height_ / 1536 : 0.83f * scaleX);
  addChildZ(content_, 10);

  CCNode* const screen[] = {this};
  const PlacedSprites backdrops = place(mainMenuBackdrops(), {win, graphicsScale_, suffix_, screen});
  for (const Placement& row : mainMenuBackdrops())
    if (CCSprite* backdrop = backdrops[row.element]) backdrop->setScale(square ? height_ / 1536 : width_ / 2048);
  // It fills the view: the frames need no colour clear under it.
  if (CCSprite* back = backdrops["back"]) CCDirector::shared()->setViewCover(back);

  menu_ = CCMenu::createEmpty();
  menu_->setPosition(CCPoint(0, 0));
  content_->addChildZ(menu_, 10);

  // The sheets are added before the batch is made from the first one's texture and before
  // buildMenu places frames.
  addScreenSheets({std::begin(kSheets), std::end(kSheets)}, suffix_);
  batch_ = CCSpriteBatchNode::create(sheet(kSheets[0], ".png").c_str(), 29);
  if (batch_) {
    batch_->setPosition(CCPoint(0, 0));
    content_->addChildZ(batch_, 4);
  }
  buildMenu();
  return true;
}

void MainScene::buildMenu() {
  // Only the 1024 by 768 and 1280 by 1024 windows get full-size buttons and the large column;
  // every other window gets 0.8 and the wide column.
  const bool large = is(width_, height_, 1024, 768) || is(width_, height_, 1280, 1024);
  const float buttonScale = large ? 1.0f : 0.8f;
  // The column's places are the content layer's own units, which carry the
  // graphics set's scale already.
  CCNode* const sheets[] = {this, batch_, content_};
  // The layout's sheet indices select this layer, the batch or the content layer. The scale of 1
  // works because content_ is already scaled.
  const PlacedSprites column = place(mainMenuColumn(large), {CCSize(width_, height_), 1, suffix_, sheets});
  if (CCSprite* logo = column["logo"]) logo->setScale(1.2f);

  // Each button sits on its caption, found by its text's key.
  static const MenuButtonSpec kButtons[] = {
      {"home_play", &MainScene::onPlay},       {"profile_tit", &MainScene::onProfiles},
      {"home_options", &MainScene::onOptions}, {"home_store", &MainScene::onShop},
      {"ctrl_caps_exit", &MainScene::onExit},
  };
  for (const MenuButtonSpec& spec : kButtons) {
    // Every button uses the same frame and differs only in its selector.
    MenuItemSpriteAnimated* button =
        makeAnimatedButton(batch_, "mainMenu_shop", suffix_, this, ccMenuSel(spec.action));
    button->setScale(buttonScale);
    // The position comes from the layout entry with the same key, so the button lands on its
    // caption.
    button->setPosition(column.at(spec.key));
    menu_->addChild(button);
    buttons_.push_back(button);
    if (CCSprite* caption = column[spec.key]) caption->setScale(buttonScale);
  }
  // The first button (play) starts highlighted.
  selected_ = buttons_.front();
  selected_->selected();
  setKeypadEnabled(true);
}

void MainScene::dropMenuFrames() const {
  CCSpriteFrameCache::shared()->removeFramesFromFile(sheet("main_menu_content", ".plist").c_str());
}

void MainScene::onPlay(CCObject*) {
  playClick();
  setKeypadEnabled(false);
  replaceWithFade(kScreenFade, TrackScene::createScene());
  dropMenuFrames();
}

void MainScene::onProfiles(CCObject*) {
  playClick();
  setKeypadEnabled(false);
  replaceWithFade(kScreenFade, UsersProfile::createScene());
}

void MainScene::onOptions(CCObject*) {
  playClick();
  replaceWithFade(kScreenFade, OptionDialog::createScene());
  dropMenuFrames();
}

void MainScene::onShop(CCObject*) {
  playClick();
  setKeypadEnabled(false);
  ccLog("+++++++++");
  ccLog("Start Shop Load");
  replaceWithFade(kScreenFade, Shop::createScene());
  dropMenuFrames();
}

void MainScene::onExit(CCObject*) {
  playClick();
  keyBackClicked();
}

// Buttons and keys are disabled while the dialog is open. onQuestionCancelled turns them back on
// if the player stays.
void MainScene::keyBackClicked() {
  auto* dialog = new DialogEndGame(this, true);
  addChildZ(dialog, 10);
  dialog->open();
  setControlsEnabled(false);
}

void MainScene::onQuestionCancelled() {
  setControlsEnabled(true);
  enableAnimatedItemsIn(this, true);
  reselectButton();
}

void MainScene::keyMenuClicked() { ccLog("MENU"); }

// Raw key codes are converted to navigation codes and arrive at keyAction.
void MainScene::keyDown(int32_t code) { keyDownToKeyAction(this, code, KeyConversion::kMenu); }

void MainScene::keyAction(int32_t code) {
  switch (code) {
    case kNavUp: moveSelection(-1); break;
    case kNavDown: moveSelection(1); break;
    case kNavActivate:
      if (!selected_) break;
      // The exit button loses its highlight before it opens the dialog; reselectButton restores it
      // after a cancel.
      if (selected_ == buttons_.back()) selected_->unselected();
      selected_->activate();
      break;
    default: break;
  }
}

// Worked example with five buttons, the first selected and a step of -1: (0 + 5 + size_t(-1))
// wraps to 4, and 4 % 5 is 4, so the selection moves to exit. If selected_ is not in the list, at
// becomes n and the result is step mod n.
void MainScene::moveSelection(int step) {
  if (buttons_.empty()) return;
  size_t at = 0;
  while (at < buttons_.size() && buttons_[at] != selected_) ++at;
  if (selected_) selected_->unselected();
  const size_t n = buttons_.size();
  selected_ = buttons_[(at + n + size_t(step)) % n];
  selected_->selected();
}

void MainScene::reselectButton() {
  if (selected_) selected_->selected();
}

void MainScene::setControlsEnabled(bool enabled) {
  for (CCMenuItem* button : buttons_) button->setEnabled(enabled);
  setKeypadEnabled(enabled);
}

void MainScene::onDialogClosed(bool) {}

// Each began event passes its touch count to the cheat console; a single-touch end resets its
// first sequence.
void MainScene::touchesBegan(CCSet* touches, CCEvent*) {
  if (cheatTouches_) CheatConsole::instance()->feedTouchCount(int32_t(touches->count()));
}

void MainScene::touchesEnded(CCSet* touches, CCEvent*) {
  if (cheatTouches_ && touches->count() == 1) CheatConsole::instance()->resetFirstSequence();
}
