#include "module/game/screens/menus/option_dialog.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "module/engine/ext/ext_stubs.h"
#include "module/framework/base/cc_set.h"
#include "module/framework/director/cc_director.h"
#include "module/framework/input/cc_touch.h"
#include "module/framework/menu/cc_menu.h"
#include "module/framework/menu/cc_menu_item_sprite_bn.h"
#include "module/framework/menu/menu_item_sprite_animated.h"
#include "module/framework/nodes/cc_scene.h"
#include "module/framework/nodes/cc_transition_fade.h"
#include "module/framework/platform/cc_egl_view.h"
#include "module/framework/platform/cc_log.h"
#include "module/framework/sprites/cc_sprite.h"
#include "module/framework/sprites/cc_sprite_batch_node.h"
#include "module/framework/sprites/cc_sprite_frame_cache.h"
#include "module/framework/text/cc_label_ttf.h"
#include "module/game/base/build_config.h"
#include "module/game/screens/localization.h"
#include "module/game/screens/menus/credits.h"
#include "module/game/screens/menus/main_scene.h"
#include "module/game/screens/menus/option_dialog_layout.h"
#include "module/game/screens/palette.h"
#include "module/game/screens/placement.h"
#include "module/game/screens/screen_assets.h"
#include "module/game/screens/screen_frame.h"
#include "module/game/screens/screen_keys.h"
#include "module/game/screens/screen_scene.h"
#include "module/game/screens/ui_sound.h"
#include "module/game/screens/widgets/drop_down.h"
#include "module/game/screens/widgets/info_plate.h"
#include "module/game/services/player/user_record.h"
#include "module/game/services/sound/sound_manager.h"

using namespace scene2d;

namespace {

constexpr float kRefreshInterval = 0.02f;
constexpr int32_t kMinModeWidth = 640;

// The label with the key's text, or null when the font is missing.
CCLabelTTF* caption(const char* key, float size) {
  return screenLabel(Localization::instance()->getString(key), size);
}

}  // namespace

CCScene* OptionDialog::createScene() { return sceneHolding(new OptionDialog); }

CCPoint OptionDialog::at(float dx, float dy) const { return CCPoint(width_ / 2 + dx / graphicsScale_, height_ / 2 + dy / graphicsScale_); }

std::string OptionDialog::frame(const char* base) const { return base + suffix_ + ".png"; }

std::vector<qvoDisplayMode> OptionDialog::offeredModes() {
  int32_t count = 0;
  std::vector<qvoDisplayMode> all;
  if (qvoWindowListDisplayModes(nullptr, &count) == 0 && count > 0) {
    all.resize(size_t(count));
    if (qvoWindowListDisplayModes(all.data(), &count) != 0) count = 0;
    all.resize(size_t(std::clamp(count, 0, int32_t(all.size()))));
  }
  std::vector<qvoDisplayMode> kept;
  std::copy_if(all.begin(), all.end(), std::back_inserter(kept),
               [](const qvoDisplayMode& mode) { return mode.width >= kMinModeWidth; });
  return kept;
}

int32_t OptionDialog::currentModeIndex(const std::vector<qvoDisplayMode>& modes) {
  const bool fullscreen = isFullscreenSetting();
  const int32_t width = fullscreen ? qvoWinAPIFullscreenWidth() : qvoWinAPIWindowWidth();
  const int32_t height = fullscreen ? qvoWinAPIFullscreenHeight() : qvoWinAPIWindowHeight();
  for (size_t i = 0; i < modes.size(); ++i)
    if (modes[i].width == width && modes[i].height == height) return int32_t(i);
  return 0;
}

bool OptionDialog::init() {
  if (!CCLayer::init()) return false;
  // 1. The edited values and the measures.
  UserRecord* record = UserRecord::current();
  soundPercent_ = record ? record->getSoundVolume() * 100 : 100;
  musicPercent_ = record ? record->getMusicVolume() * 100 : 100;
  setTouchEnabled(true);
  setKeypadEnabled(false);
  language_ = Localization::instance()->getType();
  draggingMusic_ = draggingSound_ = false;
  selectGraphicsSet();
  graphicsScale_ = getGraphicsScale();
  suffix_ = getGraphicsSuffix();
  const CCSize& win = CCDirector::shared()->getWinSize();
  width_ = win.width;
  height_ = win.height;
  designFactor_ = height_ / 1536 * graphicsScale_;
  trackLeft_ = width_ / 2 - 36 / graphicsScale_;
  const float left = -(width_ / designFactor_ - width_) / 2, right = width_ + (width_ / designFactor_ - width_) / 2;
  const float bottomY = height_ / 2 - 614 / graphicsScale_;

  // 2. The container, the sheets and five batches.
  container_ = CCLayer::create();
  container_->setScale(designFactor_);
  addChildZ(container_, 1);
  CCSpriteFrameCache* frames = CCSpriteFrameCache::shared();
  for (const std::string& sheet : {"option_dialog_content" + suffix_ + ".plist", std::string("./Graphics/soundProgress.plist"),
                                   "common_content1" + suffix_ + ".plist", "common_content2" + suffix_ + ".plist"})
    frames->addFramesWithFile(sheet.c_str());
  struct BatchSpec {
    std::string image;
    int z;
  } const batchSpecs[] = {{"option_dialog_content" + suffix_ + ".png", 1}, {"option_dialog_content" + suffix_ + ".png", 3},
                          {"common_content1" + suffix_ + ".png", 1},       {"common_content2" + suffix_ + ".png", 2},
                          {"./Graphics/soundProgress.png", 2}};
  CCNode* batches[5];
  for (size_t i = 0; i < 5; ++i) {
    CCSpriteBatchNode* batch = CCSpriteBatchNode::create(batchSpecs[i].image.c_str(), 29);
    // Without its sheet a batch is a plain node: the sprites still work.
    batches[i] = batch ? static_cast<CCNode*>(batch) : CCNode::create();
    batches[i]->setPosition(CCPoint(0, 0));
    container_->addChildZ(batches[i], batchSpecs[i].z);
  }
  CCNode *batchA = batches[kOptionIcons], *batchB = batches[kOptionKnobs], *batchD = batches[kOptionCommon2],
         *batchE = batches[kOptionFills];

  // 3. The elements.
  auto framed = [&](const char* base, CCNode* batch, CCPoint where, int z = 0) {
    CCSprite* sprite = batchFrameSprite(frame(base), batch, container_, z);
    sprite->setPosition(where);
    return sprite;
  };
  auto label = [&](const char* key, float size, CCPoint where, CCPoint anchor, ccColor3B colour, int z) {
    CCLabelTTF* made = caption(key, size);
    if (!made) return made;
    made->setAnchorPoint(anchor);
    made->setPosition(where);
    made->setColor(colour);
    made->setScale(1 / graphicsScale_);
    container_->addChildZ(made, z);
    return made;
  };
  titleLabel_ = label("options_tit", 100, at(0, 410), CCPoint(0.5f, 0.5f), palette::kWhite, 2);

  CCSprite* backNormal = framed("backButton", batchD, CCPoint());
  CCSprite* backPressed = framed("backButton_pressed", batchD, CCPoint());
  CCSprite* backHover = framed("backButton_activ", batchD, CCPoint());
  backItem_ = MenuItemSpriteAnimated::createAnimated(backNormal, backPressed, backHover,
                                                     ccMenuSel(&OptionDialog::onBack), nullptr, this);
  backItem_->setPosition(CCPoint(left + 230 / graphicsScale_, bottomY));
  backItem_->setTouchMargin(160 / graphicsScale_);
  CCSprite* creditImages[3];
  const char* creditFiles[3] = {"Graphics/GUI/Options_CreditsBtnNormal.png", "Graphics/GUI/Options_CreditsBtnPressed.png",
                                "Graphics/GUI/Options_CreditsBtnActivate.png"};
  for (size_t i = 0; i < 3; ++i) {
    creditImages[i] = orEmpty(screenSprite(creditFiles[i]));
    container_->addChildZ(creditImages[i], 3);
  }
  creditsItem_ = MenuItemSpriteAnimated::createAnimated(creditImages[0], creditImages[1], creditImages[2],
                                                        ccMenuSel(&OptionDialog::onCredits), nullptr, this);
  creditsItem_->setPosition(CCPoint(right - 230 / graphicsScale_, bottomY));
  creditsItem_->setTouchMargin(160 / graphicsScale_);
  creditsLabel_ = label("options_credits", 60, CCPoint(right - 350 / graphicsScale_, bottomY), CCPoint(1, 0.5f), palette::kWhite, 1);
  backLabel_ = label("ctrl_back", 60, CCPoint(left + 350 / graphicsScale_, bottomY), CCPoint(0, 0.5f), palette::kWhite, 1);
  CCMenu* buttons = CCMenu::create({backItem_, creditsItem_});
  buttons->setPosition(CCPoint(0, 0));
  container_->addChildZ(buttons, 1);

  musicToggle_ = CCMenuItemSpriteBN::create(framed("options_musicIcon", batchA, CCPoint()), nullptr, this,
                                            ccMenuSel(&OptionDialog::onMusicToggle));
  musicToggle_->setPosition(at(-740, -110));
  soundToggle_ = CCMenuItemSpriteBN::create(framed("options_soundIcon", batchA, CCPoint()), nullptr, this,
                                            ccMenuSel(&OptionDialog::onSoundToggle));
  soundToggle_->setPosition(at(-740, -300));
  const PlacedSprites pictures = place(optionPictures(), {win, graphicsScale_, suffix_, batches, container_});
  stretchFrameLines(pictures, width_, height_);
  if (CCSprite* resolutionIcon = screenSprite("Graphic_q.png")) {
    resolutionIcon->setPosition(at(-740, 210));
    container_->addChild(resolutionIcon);
  }
  musicLabel_ = label("options_music", 70, at(-660, -110), CCPoint(0, 0.5f), palette::kSkyBlue, 1);
  soundLabel_ = label("options_sound", 70, at(-660, -300), CCPoint(0, 0.5f), palette::kSkyBlue, 1);
  languageLabel_ = label("options_lang", 70, at(-660, 50), CCPoint(0, 0.5f), palette::kSkyBlue, 1);
  resolutionLabel_ = label("options_resolution", 70, at(-660, 210), CCPoint(0, 0.5f), palette::kSkyBlue, 1);

  // The two sliders over their tracks: the fill with its caps, the knob.
  struct Fill {
    CCSprite** begin;
    CCSprite** middle;
    CCSprite** end;
    CCSprite** knob;
    float fillY, percent;
  } const fills[] = {{&musicLineBegin_, &musicLineMid_, &musicLineEnd_, &musicKnob_, -114, musicPercent_},
                     {&soundLineBegin_, &soundLineMid_, &soundLineEnd_, &soundKnob_, -304, soundPercent_}};
  for (const Fill& fill : fills) {
    const float y = height_ / 2 + fill.fillY / graphicsScale_;
    *fill.begin = batchFrameSprite("soundLine_b.png", batchE, container_);
    (*fill.begin)->setPosition(CCPoint(trackLeft_, y));
    (*fill.begin)->setScale(1 / graphicsScale_);
    (*fill.begin)->setVisible(false);
    *fill.end = batchFrameSprite("soundLine_e.png", batchE, container_);
    (*fill.end)->setPosition(CCPoint(trackLeft_ + 784 / graphicsScale_, y));
    (*fill.end)->setScale(1 / graphicsScale_);
    (*fill.end)->setVisible(false);
    *fill.middle = batchFrameSprite("soundLine_m.png", batchE, container_, 5);
    (*fill.middle)->setPosition(CCPoint(trackLeft_ + 10 / graphicsScale_, y));
    (*fill.middle)->setAnchorPoint(CCPoint(0, 0.5f));
    (*fill.middle)->setScaleY(1 / graphicsScale_);
    *fill.knob = framed("options_slider", batchB, CCPoint(trackLeft_ + fill.percent * 7.84f / graphicsScale_, y));
  }

  languageDropDown_ = DropDown::create(Localization::instance()->getLanguageNames(), language_, this,
                                       DropDown::kLanguage, CCPoint(500, 50));
  container_->addChildZ(languageDropDown_, 4);
  // 4. The resolutions offered.
  modes_ = offeredModes();
  std::vector<std::string> texts;
  for (const qvoDisplayMode& mode : modes_) texts.push_back(std::to_string(mode.width) + "x" + std::to_string(mode.height));
  resolutionDropDown_ = DropDown::create(texts, modes_.empty() ? -1 : currentModeIndex(modes_), this,
                                         DropDown::kResolution, CCPoint(500, 210));
  container_->addChildZ(resolutionDropDown_, 5);
  CCMenu* toggles = CCMenu::create({musicToggle_, soundToggle_});
  toggles->setPosition(CCPoint(0, 0));
  container_->addChildZ(toggles, 1);
  plate_ = new InfoPlate(this);
  addChildZ(plate_, 2);
  plate_->init();

  // 5. The mute flags as the sound manager has them.
  SoundManager* sound = SoundManager::instance();
  musicMuted_ = sound->isMusicMuted();
  soundMuted_ = sound->isSoundMuted();
  if (musicMuted_) musicKnob_->setPosition(CCPoint(trackLeft_, musicRowY()));
  if (soundMuted_) soundKnob_->setPosition(CCPoint(trackLeft_, soundRowY()));
  // 6. The slider refreshes.
  scheduleInterval(&OptionDialog::refreshMusic, kRefreshInterval);
  scheduleInterval(&OptionDialog::refreshSound, kRefreshInterval);
  keyboardRowSound_ = true;
  return true;
}

void OptionDialog::onEnterSceneDone() {
  CCLayer::onEnterSceneDone();
  setKeypadEnabled(true);
  InfoPlate::refreshCurrent();
  SoundManager::instance()->playSound("ui_window_options.wav", false);
}

void OptionDialog::refreshSlider(float percent, bool muted, CCSprite* middle, CCSprite* begin, CCSprite* end,
                                 CCSprite* knob) const {
  if (muted) {
    middle->setScaleX(1);
    begin->setVisible(false);
    end->setVisible(false);
    return;
  }
  const float scale = percent * 7.66f / graphicsScale_;
  middle->setScaleX(scale);
  knob->setPositionX(middle->getPositionX() + scale);
  begin->setVisible(percent >= 1);
  end->setVisible(percent > 99);
}

void OptionDialog::refreshMusic(float) {
  refreshSlider(musicPercent_, musicMuted_, musicLineMid_, musicLineBegin_, musicLineEnd_, musicKnob_);
}

void OptionDialog::refreshSound(float) {
  refreshSlider(soundPercent_, soundMuted_, soundLineMid_, soundLineBegin_, soundLineEnd_, soundKnob_);
}

void OptionDialog::touchesBegan(CCSet* touches, CCEvent*) {
  auto* touch = static_cast<CCTouch*>(touches->anyObject());
  if (!touch || touch->getID() != 0 || languageDropDown_->isOpen() || resolutionDropDown_->isOpen()) return;
  languageDropDown_->close();
  resolutionDropDown_->close();
  draggingMusic_ = draggingSound_ = false;
  const CCPoint p = container_->convertTouchToLocalSpace(touch);
  const bool onTrack = trackLeft_ <= p.x && p.x <= trackLeft_ + trackLength();
  const auto near = [&](float a, float b, float distance) { return std::abs(int32_t(a - b)) < int32_t(distance); };
  for (const bool music : {true, false}) {
    const float rowY = music ? musicRowY() : soundRowY();
    if (!onTrack || !near(p.y, rowY, 80 / graphicsScale_)) continue;
    CCSprite* knob = music ? musicKnob_ : soundKnob_;
    (music ? draggingMusic_ : draggingSound_) = true;
    if (!near(knob->getPositionX(), p.x, 100 / graphicsScale_)) {
      knob->setPosition(CCPoint(p.x, rowY));
      dragTo(p.x);
    }
    break;
  }
}

void OptionDialog::dragTo(float x) {
  x = std::clamp(x, trackLeft_, trackLeft_ + trackLength());
  const float percent = (x - trackLeft_) / trackLength() * 100;
  SoundManager* sound = SoundManager::instance();
  if (draggingMusic_) {
    musicKnob_->setPosition(CCPoint(x, musicRowY()));
    musicPercent_ = percent;
    musicMuted_ = musicPercent_ <= 0.05f;
    sound->setMusicMuted(musicMuted_);
    // The far left mutes, leaving a near-full volume to come back to.
    if (musicMuted_ && musicPercent_ < 0.05f) musicPercent_ = 99.9f;
    sound->setMusicVolume(musicPercent_ / 100);
  } else if (draggingSound_) {
    soundKnob_->setPosition(CCPoint(x, soundRowY()));
    soundPercent_ = std::clamp(percent, 0.5f, 99.8f);
    soundMuted_ = soundPercent_ <= 0.55f;
    sound->setSoundMuted(soundMuted_);
    if (soundMuted_ && soundPercent_ < 0.55f) soundPercent_ = 99.8f;
    sound->setSoundVolume(soundPercent_ / 100);
  }
}

void OptionDialog::touchesMoved(CCSet* touches, CCEvent*) {
  auto* touch = static_cast<CCTouch*>(touches->anyObject());
  if (!touch || languageDropDown_->isOpen()) return;
  if (draggingMusic_ || draggingSound_) dragTo(container_->convertTouchToLocalSpace(touch).x);
}

void OptionDialog::touchesEnded(CCSet* touches, CCEvent*) {
  auto* touch = static_cast<CCTouch*>(touches->anyObject());
  if (touch && touch->getID() == 0 && draggingSound_) playClick();
}

void OptionDialog::onMusicToggle(CCObject*) {
  musicMuted_ = !musicMuted_;
  SoundManager* sound = SoundManager::instance();
  if (!musicMuted_) {
    musicKnob_->setPosition(CCPoint(trackLeft_ + musicPercent_ * 7.84f / graphicsScale_, musicRowY()));
    sound->setMusicMuted(false);
    sound->setMusicVolume(musicPercent_ / 100);
  } else {
    musicKnob_->setPosition(CCPoint(trackLeft_, musicRowY()));
    sound->setMusicVolume(0);
    sound->setMusicMuted(true);
  }
}

void OptionDialog::onSoundToggle(CCObject*) {
  soundMuted_ = !soundMuted_;
  SoundManager* sound = SoundManager::instance();
  sound->setSoundMuted(soundMuted_);
  sound->setSoundVolume(soundPercent_ / 100);
  soundKnob_->setPosition(CCPoint(soundMuted_ ? trackLeft_ : trackLeft_ + soundPercent_ * 7.84f / graphicsScale_, soundRowY()));
}

void OptionDialog::stepKeyboardRow(float delta) {
  float& percent = keyboardRowSound_ ? soundPercent_ : musicPercent_;
  percent = delta < 0 ? std::max(0.5f, percent + delta) : std::min(98.0f, percent + delta);
  SoundManager* sound = SoundManager::instance();
  if (keyboardRowSound_) {
    sound->setSoundVolume(percent / 100);
    refreshSound(0);
  } else {
    sound->setMusicVolume(percent / 100);
    refreshMusic(0);
  }
}

void OptionDialog::keyAction(int32_t code) {
  traceDialogKey(code);
  switch (code) {
    case kNavUp:
    case kNavDown:
      keyboardRowSound_ = !keyboardRowSound_;
      if (soundLabel_) soundLabel_->setColor(keyboardRowSound_ ? palette::kYellow : palette::kWhite);
      if (musicLabel_) musicLabel_->setColor(keyboardRowSound_ ? palette::kWhite : palette::kYellow);
      break;
    case kNavLeft: stepKeyboardRow(-10); break;
    case kNavRight: stepKeyboardRow(10); break;
    case kNavActivate:
      if (keyboardRowSound_)
        onSoundToggle(nullptr);
      else
        onMusicToggle(nullptr);
      break;
    default: break;
  }
}

void OptionDialog::keyDown(int32_t code) { keyDownToKeyAction(this, code); }

void OptionDialog::keyBackClicked() { onBack(nullptr); }

void OptionDialog::onBack(CCObject*) {
  setKeypadEnabled(false);
  playClick();
  soundPercent_ = std::clamp(soundPercent_, 0.5f, 99.8f);
  if (UserRecord* record = UserRecord::current()) {
    // The four values in one save.
    UserRecord::ChangeSet changes(record);
    record->setSoundVolume(soundPercent_ / 100);
    record->setMusicVolume(musicPercent_ / 100);
    record->setMusicMuted(musicMuted_);
    record->setSoundMuted(soundMuted_);
  }
  replaceWithFade(0.5f, MainScene::createScene(0, false));
}

void OptionDialog::onCredits(CCObject*) {
  playClick();
  replaceWithFade(0.5f, Credits::createScene(RunResult{}));
}

void OptionDialog::setCaptions() {
  const std::pair<CCLabelTTF*, const char*> captions[] = {
      {titleLabel_, "options_tit"},           {musicLabel_, "options_music"},      {soundLabel_, "options_sound"},
      {languageLabel_, "options_lang"},       {resolutionLabel_, "options_resolution"},
      {creditsLabel_, "options_credits"},     {backLabel_, "ctrl_back"}};
  for (const auto& [label, key] : captions)
    if (label) label->setString(Localization::instance()->getString(key).c_str());
}

void OptionDialog::onLanguageChosen(DropDown*, int32_t index) {
  playClick();
  if (index < 0 || index >= 8) return;
  language_ = index;
  Localization::instance()->setLanguage(index);
  setCaptions();
}

void OptionDialog::onResolutionChosen(DropDown*, int32_t index) {
  if (index < 0 || size_t(index) >= modes_.size()) return;
  const qvoDisplayMode mode = modes_[size_t(index)];
  qvoWindowSetClientSize(mode.width, mode.height);
  CCEGLView* view = CCEGLView::shared();
  view->setFrameSize(float(mode.width), float(mode.height));
  view->setDesignResolutionSize(float(mode.width), float(mode.height), 1);
  const bool fullscreen = isFullscreenSetting();
  if (fullscreen) qvoWindowApplyDisplayMode(&mode);
  qvoWinAPIStoreDisplayMode(mode.width, mode.height, fullscreen ? 1 : 0);
  if (qvoWindow_Probe()) CCDirector::shared()->setOpenGLView(view);
  replaceWithFade(0.2f, createScene());
}

void OptionDialog::setControlsEnabled(bool enabled) {
  setTouchEnabled(enabled);
  backItem_->setEnabled(enabled);
}
