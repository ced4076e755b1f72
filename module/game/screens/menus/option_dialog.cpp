/*
 * Runs the options screen. init reads the volumes from the current profile and the mutes from the
 * sound manager, then loads four sheets into five batches inside a container scaled to the window.
 * It builds every element from optionLayout() and binds the buttons, toggles and lists. Two
 * schedules redraw the sliders every 0.02 s from the percent and mute fields, so touches, keys and
 * toggles change only those fields and the sound manager. Back saves the four values in one change
 * set and fades to the main menu. A language relabels the captions at once, and a resolution
 * resizes the window and rebuilds this screen.
 */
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
#include "module/framework/transitions/cc_transition_fade.h"
#include "module/framework/platform/cc_egl_view.h"
#include "module/framework/base/cc_log.h"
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

// Seconds between slider redraws, shared by both sliders.
constexpr float kRefreshInterval = 0.02f;
// Display modes narrower than this are not offered.
constexpr int32_t kMinModeWidth = 640;

}  // namespace

CCScene* OptionDialog::createScene() { return sceneHolding(new OptionDialog); }

// Asks the extension twice: once for the count with a null buffer, then to fill a buffer of that
// size. A failed second call leaves no modes, and a smaller count trims the buffer, clamped so it
// never grows. Of 320x240, 800x600 and 1024x768, only the last two are kept, in the same order.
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

// Compares the size in use (the fullscreen size when fullscreen is set, otherwise the window's)
// with each mode. It returns the first mode that matches both width and height, and falls back to
// 0, the first offered mode.
int32_t OptionDialog::currentModeIndex(const std::vector<qvoDisplayMode>& modes) {
  const bool fullscreen = isFullscreenSetting();
  const int32_t width = fullscreen ? qvoWinAPIFullscreenWidth() : qvoWinAPIWindowWidth();
  const int32_t height = fullscreen ? qvoWinAPIFullscreenHeight() : qvoWinAPIWindowHeight();
  for (size_t i = 0; i < modes.size(); ++i)
    if (modes[i].width == width && modes[i].height == height) return int32_t(i);
  return 0;
}

// The sheets are added to the frame cache before place() builds the elements. trackLeft_ and
// graphicsScale_ are set before knobX() places the knobs, because it reads both.
bool OptionDialog::init() {
  if (!CCLayer::init()) return false;
  // 1. The edited values and the measures.
  UserRecord* record = UserRecord::current();
  // Volumes are stored as fractions and edited as percents. Without a profile both start at 100.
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
  // A 768-high window with graphics scale 1 gives a container scale of 768 / 1536 = 0.5.
  designFactor_ = height_ / 1536 * graphicsScale_;
  // The sliders' tracks start 36 left of the window's centre: the touches
  // and the knobs count from there.
  trackLeft_ = width_ / 2 - 36 / graphicsScale_;

  // 2. The container, the sheets and five batches.
  container_ = CCLayer::create();
  container_->setScale(designFactor_);
  addChildZ(container_, 1);
  CCSpriteFrameCache* frames = CCSpriteFrameCache::shared();
  for (const std::string& sheet : {"option_dialog_content" + suffix_ + ".plist", std::string("./Graphics/soundProgress.plist"),
                                   "common_content1" + suffix_ + ".plist", "common_content2" + suffix_ + ".plist"})
    frames->addFramesWithFile(sheet.c_str());
  // The batches by sheet index, with their z order in the container.
  const std::string options = "option_dialog_content" + suffix_ + ".png";
  // The position in this table is the sheet index the layout's rows name. The options sheet
  // appears twice, at z 1 and 3, so its elements can sit both under and over the other batches.
  const std::pair<std::string, int> batches[] = {{options, 1},
                                                 {options, 3},
                                                 {"common_content1" + suffix_ + ".png", 1},
                                                 {"common_content2" + suffix_ + ".png", 2},
                                                 {"./Graphics/soundProgress.png", 2}};
  // Only the first five slots are filled by the loop. The sixth stays the container itself, for
  // rows drawn straight into it.
  CCNode* sheets[] = {nullptr, nullptr, nullptr, nullptr, nullptr, container_};
  for (size_t i = 0; i < 5; ++i) {
    // Without its sheet a batch is a plain node: the sprites still work.
    sheets[i] = batchOf(batches[i].first);
    sheets[i]->setPosition(CCPoint(0, 0));
    container_->addChildZ(sheets[i], batches[i].second);
  }

  // 3. The elements, from the table; what they do is bound here. The
  // container's edges are the window's at its scale.
  const PlacedSprites placed =
      place(optionLayout(), {.window = win, .graphicsScale = graphicsScale_, .suffix = suffix_, .sheets = sheets,
                             .elsewhere = container_, .layerScale = designFactor_});
  // The back and credits buttons go into one menu at the container's origin, so their layout
  // positions stand as placed.
  backItem_ = placed.button("back", this, ccMenuSel(&OptionDialog::onBack));
  creditsItem_ = placed.button("credits", this, ccMenuSel(&OptionDialog::onCredits));
  // Each caption label is stored in its field by its row name. setCaptions() later relabels
  // exactly these.
  for (auto [label, element] : {std::pair{&titleLabel_, "title"}, {&creditsLabel_, "credits caption"},
                                {&backLabel_, "back caption"}, {&musicLabel_, "music caption"},
                                {&soundLabel_, "sound caption"}, {&languageLabel_, "language caption"},
                                {&resolutionLabel_, "resolution caption"}})
    *label = placed.label(element);
  CCMenu* buttons = CCMenu::create({backItem_, creditsItem_});
  buttons->setPosition(CCPoint(0, 0));
  container_->addChildZ(buttons, 1);
  musicToggle_ = placed.item("music toggle", this, ccMenuSel(&OptionDialog::onMusicToggle));
  soundToggle_ = placed.item("sound toggle", this, ccMenuSel(&OptionDialog::onSoundToggle));
  // Stretches the frame lines to the window's width and height.
  stretchFrameLines(placed, width_, height_);

  // The sliders: the caps show by the volume at the first refresh, and the
  // knob stands at the volume along the track.
  for (auto [sprite, element] :
       {std::pair{&musicLineBegin_, "music fill start"}, {&musicLineEnd_, "music fill end"}, {&musicLineMid_, "music fill"},
        {&musicKnob_, "music knob"}, {&soundLineBegin_, "sound fill start"}, {&soundLineEnd_, "sound fill end"},
        {&soundLineMid_, "sound fill"}, {&soundKnob_, "sound knob"}})
    *sprite = placed[element];
  // The caps start hidden. The first refresh shows the start cap from 1 percent and the end cap
  // above 99.
  for (CCSprite* cap : {musicLineBegin_, musicLineEnd_, soundLineBegin_, soundLineEnd_}) cap->setVisible(false);
  // A fill's middle takes the set's scale in height only: its width is the volume's, set at each refresh.
  for (CCSprite* middle : {musicLineMid_, soundLineMid_}) middle->setScaleX(1);
  // At 50 percent and graphics scale 1 a knob stands 50 × 7.84 = 392 right of trackLeft_.
  musicKnob_->setPositionX(knobX(musicPercent_));
  soundKnob_->setPositionX(knobX(soundPercent_));

  // The lists place themselves from their offset in the design's units.
  languageDropDown_ = DropDown::create(Localization::instance()->getLanguageNames(), language_, this,
                                       DropDown::kLanguage, placed.offset("language list"));
  container_->addChildZ(languageDropDown_, placed.z("language list"));
  // 4. The resolutions offered.
  modes_ = offeredModes();
  std::vector<std::string> texts;
  for (const qvoDisplayMode& mode : modes_) texts.push_back(std::to_string(mode.width) + "x" + std::to_string(mode.height));
  // With no offered modes the list gets -1 as its selection. Otherwise it gets the current size's
  // index, or 0 when no mode matches.
  resolutionDropDown_ = DropDown::create(texts, modes_.empty() ? -1 : currentModeIndex(modes_), this,
                                         DropDown::kResolution, placed.offset("resolution list"));
  container_->addChildZ(resolutionDropDown_, placed.z("resolution list"));
  CCMenu* toggles = CCMenu::create({musicToggle_, soundToggle_});
  toggles->setPosition(CCPoint(0, 0));
  container_->addChildZ(toggles, 1);
  // The plate is added at z 2, above the container at z 1, and initialised only after it joins the
  // layer.
  plate_ = new InfoPlate(this);
  addChildZ(plate_, 2);
  plate_->init();

  // 5. The mute flags as the sound manager has them.
  SoundManager* sound = SoundManager::instance();
  musicMuted_ = sound->isMusicMuted();
  soundMuted_ = sound->isSoundMuted();
  // A muted slider's knob starts at the track's left end, whatever volume is stored.
  if (musicMuted_) musicKnob_->setPosition(CCPoint(trackLeft_, musicRowY()));
  if (soundMuted_) soundKnob_->setPosition(CCPoint(trackLeft_, soundRowY()));
  // 6. The slider refreshes.
  scheduleInterval(&OptionDialog::refreshMusic, kRefreshInterval);
  scheduleInterval(&OptionDialog::refreshSound, kRefreshInterval);
  // The keyboard starts on the effects row. Up and Down switch rows.
  keyboardRowSound_ = true;
  return true;
}

// init leaves the keypad off, and only this point, once the scene has fully entered, turns it on,
// refreshes the plate and plays the window sound.
void OptionDialog::onEnterSceneDone() {
  CCLayer::onEnterSceneDone();
  setKeypadEnabled(true);
  InfoPlate::refreshCurrent();
  SoundManager::instance()->playSound("ui_window_options.wav", false);
}

// Muted, the middle goes back to width 1 and both caps hide, while the knob stays where the mute
// put it. Otherwise the middle stretches to percent × 7.66 / graphicsScale_, and the knob moves
// that far right of the middle's x. At 50 percent and scale 1 that is 383.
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

// Only touch id 0 counts, and only while both lists are closed. A touch inside the track's x range
// and within 80 / graphicsScale_ of a row's y starts a drag on that row, trying music first. A
// knob 100 / graphicsScale_ or more away jumps to the touch, and the volume follows at once.
void OptionDialog::touchesBegan(CCSet* touches, CCEvent*) {
  auto* touch = static_cast<CCTouch*>(touches->anyObject());
  if (!touch || touch->getID() != 0 || languageDropDown_->isOpen() || resolutionDropDown_->isOpen()) return;
  languageDropDown_->close();
  resolutionDropDown_->close();
  draggingMusic_ = draggingSound_ = false;
  const CCPoint p = container_->convertTouchToLocalSpace(touch);
  const bool onTrack = trackLeft_ <= p.x && p.x <= trackLeft_ + trackLength();
  // Both the difference and the limit are truncated to integers before comparing, so a distance of
  // 79.9 counts as 79.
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

// Clamps x to the track and converts it to a percent. With scale 1 and trackLeft_ 476, x = 868
// gives (868 - 476) / 784 × 100 = 50.
void OptionDialog::dragTo(float x) {
  x = std::clamp(x, trackLeft_, trackLeft_ + trackLength());
  const float percent = (x - trackLeft_) / trackLength() * 100;
  SoundManager* sound = SoundManager::instance();
  if (draggingMusic_) {
    musicKnob_->setPosition(CCPoint(x, musicRowY()));
    musicPercent_ = percent;
    // Music mutes at 0.05 percent or less.
    musicMuted_ = musicPercent_ <= 0.05f;
    sound->setMusicMuted(musicMuted_);
    // The far left mutes, leaving a near-full volume to come back to.
    if (musicMuted_ && musicPercent_ < 0.05f) musicPercent_ = 99.9f;
    sound->setMusicVolume(musicPercent_ / 100);
  } else if (draggingSound_) {
    soundKnob_->setPosition(CCPoint(x, soundRowY()));
    // The effects percent is held between 0.5 and 99.8 and mutes at 0.55 or less. A value under
    // 0.55, which is the 0.5 floor, becomes 99.8, so unmuting comes back near full.
    soundPercent_ = std::clamp(percent, 0.5f, 99.8f);
    soundMuted_ = soundPercent_ <= 0.55f;
    sound->setSoundMuted(soundMuted_);
    if (soundMuted_ && soundPercent_ < 0.55f) soundPercent_ = 99.8f;
    sound->setSoundVolume(soundPercent_ / 100);
  }
}

// Moves follow the touch's x only while a drag that touchesBegan started is active. This check
// ignores the touch id and the resolution list.
void OptionDialog::touchesMoved(CCSet* touches, CCEvent*) {
  auto* touch = static_cast<CCTouch*>(touches->anyObject());
  if (!touch || languageDropDown_->isOpen()) return;
  if (draggingMusic_ || draggingSound_) dragTo(container_->convertTouchToLocalSpace(touch).x);
}

// Releasing touch 0 after an effects drag plays the click. The drag flags stay set until the next
// touchesBegan clears them.
void OptionDialog::touchesEnded(CCSet* touches, CCEvent*) {
  auto* touch = static_cast<CCTouch*>(touches->anyObject());
  if (touch && touch->getID() == 0 && draggingSound_) playClick();
}

// Unmuting puts the knob back at the stored percent and restores that volume. Muting moves the
// knob to the left end and sets the volume to 0 before the mute flag, while musicPercent_ keeps
// the level to return to.
void OptionDialog::onMusicToggle(CCObject*) {
  musicMuted_ = !musicMuted_;
  SoundManager* sound = SoundManager::instance();
  if (!musicMuted_) {
    musicKnob_->setPosition(CCPoint(knobX(musicPercent_), musicRowY()));
    sound->setMusicMuted(false);
    sound->setMusicVolume(musicPercent_ / 100);
  } else {
    musicKnob_->setPosition(CCPoint(trackLeft_, musicRowY()));
    sound->setMusicVolume(0);
    sound->setMusicMuted(true);
  }
}

// Flips the manager's effects mute and resends the stored percent unchanged. Only the knob moves
// to show the state.
void OptionDialog::onSoundToggle(CCObject*) {
  soundMuted_ = !soundMuted_;
  SoundManager* sound = SoundManager::instance();
  sound->setSoundMuted(soundMuted_);
  sound->setSoundVolume(soundPercent_ / 100);
  soundKnob_->setPosition(CCPoint(soundMuted_ ? trackLeft_ : knobX(soundPercent_), soundRowY()));
}

// Steps the keyboard's row by 10 percent, bounded to 0.5 to 98: 95 + 10 gives 98, and 5 - 10 gives
// 0.5. The row is redrawn at once instead of waiting for the next scheduled refresh.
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

// Up and Down both swap the keyboard's row between music and effects and colour its caption
// yellow. Activate toggles that row's mute.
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

// The platform's back key acts as the back button.
void OptionDialog::keyBackClicked() { onBack(nullptr); }

// The keypad is turned off before anything else. Without a profile nothing is saved, and the sound
// manager keeps the live values.
void OptionDialog::onBack(CCObject*) {
  setKeypadEnabled(false);
  playClick();
  // Key steps and drags already keep the effects percent in range, and this clamp repeats that
  // bound for what gets saved.
  soundPercent_ = std::clamp(soundPercent_, 0.5f, 99.8f);
  if (UserRecord* record = UserRecord::current()) {
    // The four values in one save.
    UserRecord::ChangeSet changes(record);
    record->setSoundVolume(soundPercent_ / 100);
    record->setMusicVolume(musicPercent_ / 100);
    record->setMusicMuted(musicMuted_);
    record->setSoundMuted(soundMuted_);
  }
  // Fades over 0.5 s to a main menu made with 0 and false.
  replaceWithFade(0.5f, MainScene::createScene(0, false));
}

void OptionDialog::onCredits(CCObject*) {
  playClick();
  replaceWithFade(0.5f, Credits::createScene(RunResult{}));
}

// Relabels each existing caption from its localization key in the current language, skipping null
// labels.
void OptionDialog::setCaptions() {
  const std::pair<CCLabelTTF*, const char*> captions[] = {
      {titleLabel_, "options_tit"},           {musicLabel_, "options_music"},      {soundLabel_, "options_sound"},
      {languageLabel_, "options_lang"},       {resolutionLabel_, "options_resolution"},
      {creditsLabel_, "options_credits"},     {backLabel_, "ctrl_back"}};
  for (const auto& [label, key] : captions)
    if (label) label->setString(Localization::instance()->getString(key).c_str());
}

// Indexes outside 0 to 7 only click. Otherwise the language is set at once and the captions are
// relabelled.
void OptionDialog::onLanguageChosen(DropDown*, int32_t index) {
  playClick();
  if (index < 0 || index >= 8) return;
  language_ = index;
  Localization::instance()->setLanguage(index);
  setCaptions();
}

// An index outside the offered modes is ignored. The window's client area, the view's frame and
// its design resolution all take the mode; fullscreen also applies it to the display. The mode and
// fullscreen flag are stored, and the view is rebound when the probe succeeds. A 0.2 s fade into a
// new options screen then places everything for the new size.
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

// Only touch input and the back button follow this. The other controls are left as they are.
void OptionDialog::setControlsEnabled(bool enabled) {
  setTouchEnabled(enabled);
  backItem_->setEnabled(enabled);
}
