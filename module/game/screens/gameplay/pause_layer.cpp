/*
 * Builds and runs the pause overlay of a gameplay scene: a dimming layer, a tricks window, and a
 * row of six buttons driven by the kButtons table. init loads the sprite sheets, copies the sound
 * manager's mute states and the record's volumes into members, and places the buttons and mute
 * marks; it must run before any other method. The toggles change only these copies, and effects
 * also reach the sound manager at once. applySoundSettings writes the copies out whenever play
 * resumes, restarts or leaves. setVisible swaps the keypad between layer and scene, pauses or
 * resumes audio and starts the dim fade.
 */
#include "module/game/screens/gameplay/pause_layer.h"

#include "module/framework/base/cc_array.h"
#include "module/framework/director/cc_director.h"
#include "module/framework/menu/cc_menu.h"
#include "module/framework/menu/menu_item_sprite_animated.h"
#include "module/framework/nodes/cc_layer_color.h"
#include "module/framework/sprites/cc_sprite.h"
#include "module/framework/sprites/cc_sprite_batch_node.h"
#include "module/framework/sprites/cc_sprite_frame_cache.h"
#include "module/framework/text/cc_label_ttf.h"
#include "module/game/base/build_config.h"
#include "module/game/base/device_model.h"
#include "module/game/base/frame_sprite.h"
#include "module/game/screens/dialogs/dialog_end_game.h"
#include "module/game/screens/gameplay/pause_layer_layout.h"
#include "module/game/screens/gameplay/scene.h"
#include "module/game/screens/localization.h"
#include "module/game/screens/menus/track_loader.h"
#include "module/game/screens/menus/tricks_window.h"
#include "module/game/screens/palette.h"
#include "module/game/screens/placement.h"
#include "module/game/screens/screen_assets.h"
#include "module/game/screens/screen_scene.h"
#include "module/game/screens/ui_sound.h"
#include "module/game/screens/widgets/info_plate.h"
#include "module/game/services/catalogue/game_catalogue.h"
#include "module/game/services/catalogue/track_data.h"
#include "module/game/services/player/user_record.h"
#include "module/game/services/sound/sound_manager.h"
#include "module/game/stage/game_settings.h"

using namespace scene2d;

namespace {

constexpr float kLabelSize = 60.0f;
// Negative tags mark the toggles: makeButton gives them no tag and its own handlers, so
// onMenuButton's switch never sees them.
constexpr int32_t kEffectsToggle = -1;
constexpr int32_t kMusicToggle = -2;
// The shown opacity must stay a multiple of the step, because the fades stop only on exact
// equality: 0 to 200 takes 20 steps.
constexpr uint8_t kDimShown = 200;
constexpr uint8_t kDimStep = 10;

struct ButtonSpec {
  int32_t tag;
  const char* images[3];
  // The toggles' images while muted.
  const char* mutedImages[3];
  const char* labelKey;
  // The point of the window the button's place counts from, and its
  // distance across from there in design units.
  CCPoint from;
  float x;
  // Where the label stands, as a share of the normal image's width.
  float labelX;
};

// The row, left to right: normal, pressed and active images.
const ButtonSpec kButtons[] = {
    {kPauseExit, {"exit", "exit_pressed", "exit_activ"}, {}, "ctrl_exit", box::kLeft, 460, 0.5f},
    {kPauseBack, {"backButton", "backButton_pressed", "backButton_activ"}, {}, "msg_pause_quit", box::kLeft, 230, 0.8f},
    {kEffectsToggle,
     {"soundButton", "soundButton", "soundButton_activ"},
     {"soundButtonOff", "soundButtonOff", "soundButtonOff_activ"},
     "options_sound",
     box::kCentre,
     kPauseEffectsX,
     0.5f},
    {kMusicToggle,
     {"musicButton", "musicButton", "musicButton_activ"},
     {"musicButtonOff", "musicButtonOff", "musicButtonOff_activ"},
     "options_music",
     box::kCentre,
     kPauseMusicX,
     0.5f},
    {kPausePlay, {"playButton", "playButton_pressed", "playButton_activ"}, {}, "ctrl_play", box::kRight, -230, 0.5f},
    {kPauseRestart, {"reloadButton", "reloadButton_pressed", "reloadButton_activ"}, {}, "ctrl_restart", box::kRight,
     -460, 0.5f},
};
// Six rows; items_ is indexed by the same row.
constexpr size_t kRows = sizeof kButtons / sizeof kButtons[0];

size_t rowOf(int32_t tag) {
  for (size_t row = 0; row < kRows; ++row)
    if (kButtons[row].tag == tag) return row;
  // An unknown tag yields kRows, which button turns into null.
  return kRows;
}

// The converted key codes the layer answers, and the button each presses.
const struct {
  int32_t code;
  // Several codes may press the same button; keyAction ignores any code not listed here.
  int32_t tag;
} kKeyActions[] = {{4, kPausePlay}, {96, kPausePlay}, {107, kPausePlay}, {97, kPauseBack}, {99, kPauseRestart}};

// The localised text, with the Back button's first "?" taken out.
std::string labelText(const ButtonSpec& spec) {
  std::string text = Localization::instance()->getString(spec.labelKey);
  // Only the first mark goes: a text "A?B?" becomes "AB?".
  if (spec.tag == kPauseBack)
    if (const size_t mark = text.find('?'); mark != std::string::npos) text.erase(mark, 1);
  return text;
}

}  // namespace

PauseLayer::PauseLayer(Scene* scene) : scene_(scene) {}

bool PauseLayer::init() {
  if (!CCLayer::init()) return false;
  setKeypadEnabled(true);

  CCDirector* director = CCDirector::shared();
  windowSize_ = director->getWinSize();
  selectGraphicsSet();
  suffix_ = getGraphicsSuffix();
  graphicsScale_ = getGraphicsScale();
  // Content scale: a 768-high window at graphics scale 1 gives 0.5.
  const float k = windowSize_.height / 1536.0f * graphicsScale_;

  SoundManager* sound = SoundManager::instance();
  musicMuted_ = sound->isMusicMuted();
  effectsMuted_ = sound->isSoundMuted();
  // Without a current record, the volume members are left as they were.
  if (UserRecord* record = UserRecord::current()) {
    musicVolume_ = record->getMusicVolume();
    effectsVolume_ = record->getSoundVolume();
  }

  static const char* const kSheets[] = {"pause_content", "scene_buttons", "common_content2"};
  for (const char* sheet : kSheets)
    CCSpriteFrameCache::shared()->addFramesWithFile((sheet + suffix_ + ".plist").c_str());

  contentLayer_ = CCLayer::create();
  contentLayer_->setScale(k);
  addChildZ(contentLayer_, 0);
  for (const char* sheet : kSheets)
    if (CCSpriteBatchNode* batch = CCSpriteBatchNode::create((sheet + suffix_ + ".png").c_str(), 29)) {
      batch->setPosition(CCPoint(0, 0));
      contentLayer_->addChild(batch);
    }

  dimLayer_ = CCLayerColor::create(palette::blackAt(201));
  dimLayer_->setScale(5.0f);
  // z -2 keeps the dim behind the content layer and the tricks window.
  addChildZ(dimLayer_, -2);

  // Without the track in the catalogue the window shows no tricks.
  const TrackData* track = GameCatalogue::instance()->findTrack(GameSettings::instance()->getTrackName());
  tricksWindow_ = new TricksWindow("", track ? &track->getTricks() : nullptr, true, scene_);
  tricksWindow_->init();
  addChild(tricksWindow_);
  // After this release, the child list's hold is what keeps the window alive.
  tricksWindow_->release();
  tricksWindow_->setHostLayer(this);

  CCArray* items = CCArray::create();
  // makeButton needs contentLayer_ and suffix_ set above, and it fills items_ row by row.
  for (size_t row = 0; row < kRows; ++row) items->addObject(makeButton(row));
  CCNode* const sheets[] = {contentLayer_};
  const PlacementTarget target = contentTarget(sheets);
  const PlacedSprites layout = place(pauseLayout(), target);
  // showMarks dereferences all four marks, so the layout must name each one.
  soundOff_ = layout["sound off mark"];
  soundOn_ = layout["sound on mark"];
  musicOff_ = layout["music off mark"];
  musicOn_ = layout["music on mark"];
  showMarks();

  buttonMenu_ = CCMenu::createWithArray(items);
  buttonMenu_->setPosition(CCPoint(0, 0));
  contentLayer_->addChildZ(buttonMenu_, 1001);
  emptyMenu_ = CCMenu::createEmpty();
  // The empty menu sits at the row's centre; its touch is switched together with the button
  // menu's.
  emptyMenu_->setPosition(target.pointAt(box::kCentre, 0, kPauseRowY));
  contentLayer_->addChildZ(emptyMenu_, 1001);

  tricksWindow_->setControlsEnabled(!isIPad1());
  // Keys go to this layer, not to the tricks window.
  tricksWindow_->setKeypadEnabled(false);
  dialogOpen_ = false;
  return true;
}

// placeOf calls this with no sheets; only the window, scale, suffix and layer matter for its
// points.
PlacementTarget PauseLayer::contentTarget(std::span<CCNode* const> sheets) const {
  return {.window = windowSize_,
          .graphicsScale = graphicsScale_,
          .suffix = suffix_,
          .sheets = sheets,
          .elsewhere = contentLayer_,
          .layerScale = contentLayer_->getScale()};
}

CCPoint PauseLayer::placeOf(size_t row) const {
  const ButtonSpec& spec = kButtons[row];
  return contentTarget().pointAt(spec.from, spec.x, kPauseRowY);
}

std::array<CCSprite*, 3> PauseLayer::makeImages(size_t row, bool muted) {
  const ButtonSpec& spec = kButtons[row];
  std::array<CCSprite*, 3> images{};
  for (size_t i = 0; i < 3; ++i) {
    // The name is built as the frame name, the suffix and ".png". muted is true only for toggle
    // rows, whose muted names are set; the other rows leave them null.
    images[i] = frameSpriteOrEmpty((muted ? spec.mutedImages[i] : spec.images[i]) + suffix_ + ".png");
    contentLayer_->addChild(images[i]);
  }
  const CCSize size = images[0]->getContentSize();
  // The label stands above the image: a 200 by 100 image at 0.5 gives (100, 130), and Back's 0.8
  // gives x 160.
  const CCPoint at(spec.labelX * size.width, 1.3f * size.height);
  const std::string text = labelText(spec);
  const bool toggle = spec.tag < 0;
  // Every row labels its active image; the toggles label their pressed image too.
  for (CCSprite* image : {images[2], toggle ? images[1] : nullptr}) {
    if (!image) continue;
    if (CCLabelTTF* label = CCLabelTTF::create(text.c_str(), kScreenFont, kLabelSize)) {
      label->setAnchorPoint(CCPoint(0.5f, 0.5f));
      label->setPosition(at);
      image->addChild(label);
    }
  }
  return images;
}

MenuItemSpriteAnimated* PauseLayer::makeButton(size_t row) {
  const ButtonSpec& spec = kButtons[row];
  ccMenuHandler handler = ccMenuSel(&PauseLayer::onMenuButton);
  if (spec.tag == kEffectsToggle) handler = ccMenuSel(&PauseLayer::onSoundButton);
  if (spec.tag == kMusicToggle) handler = ccMenuSel(&PauseLayer::onMusicButton);
  // The effects row takes effectsMuted_, the music row musicMuted_, and every other row false.
  const bool muted = spec.tag == kEffectsToggle ? effectsMuted_ : spec.tag == kMusicToggle && musicMuted_;
  const std::array<CCSprite*, 3> images = makeImages(row, muted);
  MenuItemSpriteAnimated* item = MenuItemSpriteAnimated::create(images[0], images[1], images[2], handler, this);
  item->setAnchorPoint(CCPoint(0.5f, 0.5f));
  // Back gets the wider margin, 160 divided by the graphics scale (80 at scale 2); the rest get
  // 38.
  item->setTouchMargin(spec.tag == kPauseBack ? 160.0f / graphicsScale_ : 38.0f);
  if (spec.tag >= 0) item->setTag(spec.tag);
  item->setPosition(placeOf(row));
  items_[row] = item;
  return item;
}

void PauseLayer::replaceImages(size_t row, bool muted) {
  MenuItemSpriteAnimated* item = items_[row];
  // The item holds its images without retaining them, and hides the old
  // normal image as it takes the new one: the old ones leave the layer (and
  // are freed) only once the item no longer holds them, the extra image
  // included, which is the normal one as the item was made, and which
  // every draw shows or hides.
  CCNode* const old[] = {item->getNormalImage(), item->getSelectedImage(), item->getDisabledImage()};
  // The new images are made before the old ones leave, so the item never points at freed sprites.
  const std::array<CCSprite*, 3> images = makeImages(row, muted);
  item->setNormalImage(images[0]);
  item->setSelectedImage(images[1]);
  item->setDisabledImage(images[2]);
  item->setExtraImage(images[0]);
  item->setPosition(placeOf(row));
  for (CCNode* image : old)
    if (image) image->removeFromParentCleanup(true);
}

MenuItemSpriteAnimated* PauseLayer::button(int32_t tag) const {
  const size_t row = rowOf(tag);
  // An unknown tag gives null, which keyAction skips.
  return row < kRows ? items_[row] : nullptr;
}

CCSprite* PauseLayer::mark(bool music, bool muted) const {
  if (music) return muted ? musicOff_ : musicOn_;
  return muted ? soundOff_ : soundOn_;
}

// Exactly one mark of each pair shows, following the current copies.
void PauseLayer::showMarks() {
  soundOff_->setVisible(effectsMuted_);
  soundOn_->setVisible(!effectsMuted_);
  musicOff_->setVisible(musicMuted_);
  musicOn_->setVisible(!musicMuted_);
}

void PauseLayer::setVisible(bool visible) {
  if (visible) refreshGadgetPanel();
  CCLayer::setVisible(visible);
  // While the overlay shows, the scene's keypad is off, so keys reach only this layer.
  if (scene_) scene_->setKeypadEnabled(!visible);
  setControlsEnabled(visible);
  SoundManager* sound = SoundManager::instance();
  // One fade at a time: a fade still running from the last change would
  // pull the other way for ever.
  unschedule(&PauseLayer::fadeInStep);
  unschedule(&PauseLayer::fadeOutStep);
  if (visible) {
    // Each fade starts from its fixed end: 0 rising to 200, or 200 falling to 0.
    dimLayer_->setOpacity(0);
    sound->pauseEffects();
    sound->pauseMusic();
    schedule(&PauseLayer::fadeInStep);
  } else {
    dimLayer_->setOpacity(kDimShown);
    sound->resumeMusic();
    sound->resumeEffects();
    schedule(&PauseLayer::fadeOutStep);
  }
}

void PauseLayer::fadeInStep(float) {
  // The opacity rises by 10 per tick and this step unschedules itself when it reaches 200.
  dimLayer_->setOpacity(uint8_t(dimLayer_->getOpacity() + kDimStep));
  if (dimLayer_->getOpacity() == kDimShown) unschedule(&PauseLayer::fadeInStep);
}

void PauseLayer::fadeOutStep(float) {
  dimLayer_->setOpacity(uint8_t(dimLayer_->getOpacity() - kDimStep));
  // From 200, the opacity reaches 0 after 20 ticks.
  if (dimLayer_->getOpacity() == 0) unschedule(&PauseLayer::fadeOutStep);
}

void PauseLayer::refreshGadgetPanel() { tricksWindow_->refreshGadgetPanel(); }

void PauseLayer::refreshCoins() {
  if (InfoPlate* plate = tricksWindow_->infoPlate()) plate->refreshCoins();
}

void PauseLayer::setControlsEnabled(bool enabled) {
  // Both menus and the keypad switch together, so a dialog can shut every input at once.
  buttonMenu_->setTouchEnabled(enabled);
  emptyMenu_->setTouchEnabled(enabled);
  setKeypadEnabled(enabled);
}

void PauseLayer::onDialogClosed(bool) {}

void PauseLayer::onUnused() {}

void PauseLayer::onMenuButton(CCObject* item) {
  playClick();
  switch (static_cast<CCNode*>(item)->getTag()) {
    case kPausePlay:
      // The settings go out before the scene resumes, so play continues with the toggled mute
      // states.
      applySoundSettings();
      if (scene_) scene_->resumeFromPause(true);
      break;
    case kPauseRestart:
      applySoundSettings();
      if (scene_) scene_->resetUpButtontap(nullptr);
      break;
    case kPauseBack:
      openLeaveDialog();
      break;
    case kPauseExit: {
      // The dialog hands itself to the autorelease pool when it opens.
      auto* dialog = new DialogEndGame(this, true);
      addChildZ(dialog, 10);
      dialog->open();
      setControlsEnabled(false);
      dialogOpen_ = true;
      break;
    }
    default:
      break;
  }
}

void PauseLayer::openLeaveDialog() {
  setControlsEnabled(false);
  auto* dialog = new DialogEndGame(this, false);
  // Kept until setDialogOpen(false) clears it.
  leaveDialog_ = dialog;
  addChild(dialog);
  dialog->open();
  dialogOpen_ = true;
}

void PauseLayer::setDialogOpen(bool open) {
  dialogOpen_ = open;
  if (!open) leaveDialog_ = nullptr;
}

// The menu row would still answer taps behind the question.
void PauseLayer::onQuestionOpened() { enableAnimatedItemsIn(this, false); }

void PauseLayer::onLeaveConfirmed() { leaveToTrackSelection(); }

void PauseLayer::onQuestionCancelled() {
  setDialogOpen(false);
  // A cancel restores every input that opening the question shut.
  setControlsEnabled(true);
  enableAnimatedItemsIn(this, true);
}

void PauseLayer::leaveToTrackSelection() {
  // The settings are applied and the music stopped before a half-second fade to the track
  // selection loader.
  applySoundSettings();
  SoundManager::instance()->stopMusic(false);
  replaceWithFade(0.5f, createTrackLoaderScene(true, kLoadTrackSelection));
}

void PauseLayer::keyBackClicked() {
  // While a dialog is open the back key does nothing; otherwise it acts as Play.
  if (dialogOpen_) return;
  applySoundSettings();
  if (scene_) scene_->resumeFromPause(true);
}

void PauseLayer::keyAction(int32_t code) {
  for (const auto& action : kKeyActions)
    if (action.code == code) {
      // A code presses its button as a tap would, and only the first matching entry counts.
      if (MenuItemSpriteAnimated* item = button(action.tag)) item->activate();
      return;
    }
}

void PauseLayer::keyDown(int32_t) {}

void PauseLayer::onSoundButton(CCObject*) {
  SoundManager* sound = SoundManager::instance();
  playClick();
  effectsMuted_ = !effectsMuted_;
  // Effects muting reaches the sound manager at once, unlike music.
  sound->setSoundMuted(effectsMuted_);
  // Ignored while muted.
  if (UserRecord* record = UserRecord::current()) sound->setSoundVolume(record->getSoundVolume());
  showMarks();
  // The row swaps to the muted or unmuted images of the new state.
  replaceImages(rowOf(kEffectsToggle), effectsMuted_);
}

void PauseLayer::onMusicButton(CCObject*) {
  playClick();
  // The sound manager hears of it only when the layer is left.
  musicMuted_ = !musicMuted_;
  showMarks();
  replaceImages(rowOf(kMusicToggle), musicMuted_);
}

void PauseLayer::applySoundSettings() {
  SoundManager* sound = SoundManager::instance();
  UserRecord* record = UserRecord::current();
  // The effects volume written back is the one read at init.
  if (record) record->setSoundVolume(effectsVolume_);
  sound->setSoundMuted(effectsMuted_);
  if (record) record->setSoundMuted(effectsMuted_);
  // On unmute the mute flag clears before the volume read at init returns; on mute the volume
  // drops to zero before the flag is set.
  if (!musicMuted_) {
    sound->setMusicMuted(false);
    sound->setMusicVolume(musicVolume_);
  } else {
    sound->setMusicVolume(0.0f);
    sound->setMusicMuted(true);
  }
  if (record) record->setMusicMuted(musicMuted_);
}
