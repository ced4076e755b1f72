/*
 * Shows the end of a run on a track. init empties the texture and XML caches, builds two scaled
 * layers and the sheet batches, and reads the profile's best points and time for the track before
 * this run. It then places the layout with the run's values, counts the stars earned beyond the
 * profile's stored stars, and saves the record and achievements once, before any animation.
 * Controls start disabled. A timed sequence blinks the value labels four times, then lights each
 * earned star through a chain of callbacks (animateStars, nextStar, animateStars…), and only after
 * the last star are the keypad and buttons enabled. Restart, back and continue each replace the
 * scene with the track loader or the tricks window.
 */
#include "module/game/screens/menus/end_game_scene.h"

#include <algorithm>
#include <array>

#include "module/engine/api/api_stubs.h"
#include "module/framework/actions/cc_call_func.h"
#include "module/framework/actions/cc_delay_time.h"
#include "module/framework/actions/cc_ease_sine_in.h"
#include "module/framework/actions/cc_ease_sine_in_out.h"
#include "module/framework/actions/cc_ease_sine_out.h"
#include "module/framework/actions/cc_fade_out.h"
#include "module/framework/actions/cc_move_by.h"
#include "module/framework/actions/cc_scale_to.h"
#include "module/framework/actions/cc_sequence.h"
#include "module/framework/director/cc_director.h"
#include "module/framework/menu/cc_menu.h"
#include "module/framework/menu/menu_item_sprite_animated.h"
#include "module/framework/nodes/cc_scene.h"
#include "module/framework/base/cc_log.h"
#include "module/framework/sprites/cc_sprite.h"
#include "module/framework/sprites/cc_sprite_batch_node.h"
#include "module/framework/sprites/cc_sprite_frame.h"
#include "module/framework/sprites/cc_sprite_frame_cache.h"
#include "module/framework/text/cc_label_ttf.h"
#include "module/framework/textures/cc_texture_cache.h"
#include "module/game/base/build_config.h"
#include "module/game/base/frame_sprite.h"
#include "module/game/base/xml_document_cache.h"
#include "module/game/screens/localization.h"
#include "module/game/screens/menus/end_game_scene_layout.h"
#include "module/game/screens/menus/track_loader.h"
#include "module/game/screens/menus/tricks_window.h"
#include "module/game/screens/palette.h"
#include "module/game/screens/placement.h"
#include "module/game/screens/screen_assets.h"
#include "module/game/screens/screen_keys.h"
#include "module/game/screens/screen_scene.h"
#include "module/game/screens/selection_memory.h"
#include "module/game/screens/ui_sound.h"
#include "module/game/screens/widgets/animated_button.h"
#include "module/game/screens/widgets/info_plate.h"
#include "module/game/services/achievements/achievements.h"
#include "module/game/services/catalogue/game_catalogue.h"
#include "module/game/services/catalogue/location_data.h"
#include "module/game/services/catalogue/track_data.h"
#include "module/game/services/player/user_record.h"
#include "module/game/services/sound/sound_manager.h"
#include "module/game/stage/game_settings.h"
#include "module/game/world/arbiter/main_game.h"

using namespace scene2d;

namespace {

// A run this fast (in milliseconds) or faster earns "Flash".
constexpr int32_t kFlashTimeMs = 45000;
// Location index from which continue, when a location has no next track, goes to track selection
// instead of the next location.
constexpr int32_t kLastLocation = 2;

// Pads to two digits: 7 gives "07" and 12 stays "12". Values of 100 or more keep all their digits.
std::string twoDigits(int32_t value) { return (value < 10 ? "0" : "") + std::to_string(value); }

std::string timeText(int32_t minutes, int32_t seconds, int32_t hundredths) {
  // For example, 1, 5 and 3 give "01:05:03 ". Like the other value texts, it ends in a space.
  return twoDigits(minutes) + ":" + twoDigits(seconds) + ":" + twoDigits(hundredths) + " ";
}

// Times compare as one number of minutes, seconds and hundredths.
int32_t timeKey(int32_t minutes, int32_t seconds, int32_t hundredths) {
  // For example, 1:05:03 becomes 10503 and 0:59:99 becomes 5999, so a plain integer comparison
  // orders times correctly while seconds and hundredths stay below 100.
  return minutes * 10000 + seconds * 100 + hundredths;
}

// A profile that never finished the track has a time of all zeros.
bool noRecord(const RecordTime& time) { return time.minutes == 0 && time.seconds == 0 && time.hundredths == 0; }

}  // namespace

CCScene* EndGameScene::createScene(RunResult result) { return sceneHolding(new EndGameScene(result)); }

EndGameScene::EndGameScene(RunResult result) : result_(result) {}

EndGameScene::~EndGameScene() = default;

CCPoint EndGameScene::starPlace(int32_t index) const {
  // Star offsets are measured from the window's centre.
  return CCPoint(windowSize_.width / 2 + starOffsets_[index].x, windowSize_.height / 2 + starOffsets_[index].y);
}

std::string EndGameScene::frameName(const char* base) const { return base + suffix_ + ".png"; }

CCLabelTTF* EndGameScene::addLabel(CCLayer* layer, const std::string& text, float size, CCPoint anchor,
                                   CCPoint position, int z) {
  // If screenLabel fails, nothing is added and callers get nullptr, which showRewardLabel checks.
  // The 1 / graphicsScale_ scale cancels the graphics set's scale.
  CCLabelTTF* label = screenLabel(text, size);
  if (!label) return nullptr;
  label->setAnchorPoint(anchor);
  label->setScale(1.0f / graphicsScale_);
  label->setPosition(position);
  layer->addChildZ(label, z);
  return label;
}

void EndGameScene::narrow(CCNode* node) {
  // Multiplies the node's current X scale, so narrowing the same node twice narrows it twice. A
  // missing layout element (null) is ignored.
  if (node) node->setScaleX(node->getScaleX() * narrowing_);
}

bool EndGameScene::init() {
  if (!CCLayer::init()) return false;
  CCTextureCache::shared()->removeUnusedTextures();
  XmlDocumentCache::instance()->clear();
  // Logs the memory in use, in MiB, after the caches are emptied.
  ccLog("%.2f", double(qkapi::qvoMemoryGetInt(QVO_MEMORY_PROP_USED)) / 1048576.0);

  windowSize_ = CCDirector::shared()->getWinSize();
  // The graphics set is chosen before its suffix and scale are read, and buildLayers uses both.
  selectGraphicsSet();
  suffix_ = getGraphicsSuffix();
  graphicsScale_ = getGraphicsScale();
  const std::string trackName = GameSettings::instance()->getTrackName();
  const std::array<CCNode*, 4> sheets = buildLayers();

  // The plate's init hands it to the autorelease pool; the screen keeps it.
  infoPlate_ = new InfoPlate(this);
  addChildZ(infoPlate_, 10);
  infoPlate_->init();

  // The records as they were before this run.
  UserRecord* record = UserRecord::current();
  // Without a profile the best points are 0 and the time is all zeros. Any finish is then a new
  // time, and any positive score is a new score.
  const int32_t bestPoints = record ? record->getPoints(trackName) : 0;
  const RecordTime best = record ? record->getTime(trackName) : RecordTime{};
  const bool newPoints = bestPoints < result_.points;
  // For example, a best of 1:02:50 (10250) against a run of 0:59:99 (5999) makes newTime true. An
  // equal time does not.
  const bool newTime = noRecord(best) || timeKey(result_.minutes, result_.seconds, result_.hundredths) <
                                             timeKey(best.minutes, best.seconds, best.hundredths);

  const std::vector<GivenText> texts = valueTexts(trackName, best, bestPoints);
  PlacementTarget target{windowSize_, graphicsScale_, suffix_, sheets};
  target.texts = texts;
  // The value texts are handed in through the target, so place fills the layout's labels with
  // them.
  const PlacedSprites layout = place(endGameLayout(), target);
  // The restart button has its own layout, chosen by whether the screen is 1136 by 640.
  const PlacedSprites restart = place(endGameRestart(isScreen1136x640()), target);
  showValues(layout, noRecord(best), newTime, newPoints);

  // Must run before recordRun and the animation: it sets result_.stars, newStars_, firstNewStar_
  // and rewardCoins_, which both of them read.
  const int32_t previous = countNewStars(record, trackName);
  buildButtons(layout, restart);
  buildStars();
  recordRun(previous, newPoints, newTime);

  startResultAnimation();
  // Comes after buildButtons so that the three items exist when they are disabled. animateStars
  // turns them back on when it finishes.
  setControlsEnabled(false);
  return true;
}

// The two layers, the back one stretched to the window, and the back
// layer's batches: the nodes of the layout's sheets, in its order.
std::array<CCNode*, 4> EndGameScene::buildLayers() {
  const float s = graphicsScale_, w = windowSize_.width, h = windowSize_.height;
  // For example, a 1920 by 1080 window at scale 1 gives sx 0.9375 and k 0.703, so narrowing_ is
  // 0.75. At 1024 by 768 both scales are 0.5 and narrowing_ is 1.
  const float sx = w / 2048 * s, k = h / 1536 * s;
  // sx >= k exactly when the window is at least 4:3. A wider window squeezes the back layer's
  // elements back to their 4:3 proportions.
  narrowing_ = sx >= k ? k / sx : 1.0f;

  frontLayer_ = CCLayer::create();
  // The front layer keeps its proportions, using the smaller of the two scales. The back layer is
  // stretched to the window on each axis.
  frontLayer_->setScale(std::min(sx, k));
  addChildZ(frontLayer_, 5);
  backLayer_ = CCLayer::create();
  backLayer_->setScaleX(sx);
  backLayer_->setScaleY(k);
  addChildZ(backLayer_, 4);

  addScreenSheets({"end_game", "common_content1", "common_content2", "scene_buttons"}, suffix_);
  auto batchOf = [&](const char* sheet, int z) {
    // Each batch has room for 29 sprites. A batch that can't be created is skipped and returned as
    // null.
    CCSpriteBatchNode* batch = CCSpriteBatchNode::create((sheet + suffix_ + ".png").c_str(), 29);
    if (batch) {
      batch->setPosition(CCPoint(0, 0));
      backLayer_->addChildZ(batch, z);
    }
    return batch;
  };
  CCSpriteBatchNode* buttonSheet = batchOf("scene_buttons", 3);
  batchOf("common_content1", 3);
  CCSpriteBatchNode* commonSheet = batchOf("common_content2", 3);
  batchOf("end_game", 4);
  // The order of this array is the order of the sheet indices that the layout's placements refer
  // to.
  return {backLayer_, frontLayer_, buttonSheet, commonSheet};
}

// The three stars, lit one after another by the result animation.
void EndGameScene::buildStars() {
  const float s = graphicsScale_;
  // For example, at graphics scale 2 the offsets become (-89, -135), (0, -135) and (89, -135).
  starOffsets_[0] = CCPoint(-178 / s, -270 / s);
  starOffsets_[1] = CCPoint(0, -270 / s);
  starOffsets_[2] = CCPoint(178 / s, -270 / s);
  for (int32_t i = 0; i < 3; ++i) {
    stars_[i] = frameSpriteOrEmpty(frameName("end_game_star"));
    stars_[i]->setPosition(starPlace(i));
    frontLayer_->addChildZ(stars_[i], 2);
  }
  starIndex_ = 0;
  // blinkState_ starts true, so the first blink hides the values.
  blinkState_ = true;
}

// Stars: what this run earned beyond the profile's best.
int32_t EndGameScene::countNewStars(UserRecord* record, const std::string& trackName) {
  track_ = GameCatalogue::instance()->findTrack(trackName);
  // Rewards are read for one to three stars. For a track the catalogue lacks, stars stay 0 and no
  // coins are paid.
  if (track_)
    for (int32_t n = 1; n <= 3; ++n) starRewards_[n - 1] = track_->getRewardCoins(n);
  firstNewStar_ = newStars_ = rewardCoins_ = 0;
  rewardPaid_ = false;
  result_.stars = track_ ? track_->countStars(result_) : 0;
  const int32_t previous = record && track_ ? record->getStars(trackName) : 0;
  if (track_ && previous < result_.stars) {
    newStars_ = result_.stars - previous;
    firstNewStar_ = previous;
    // For example, with 1 stored star and 3 earned: newStars_ is 2, firstNewStar_ is 1, and the
    // coins are starRewards_[1] + starRewards_[2].
    for (int32_t i = previous; i < result_.stars; ++i) rewardCoins_ += starRewards_[i];
  }
  return previous;
}

std::vector<GivenText> EndGameScene::valueTexts(const std::string& trackName, const RecordTime& best,
                                               int32_t bestPoints) const {
  return {
      {"title", Localization::instance()->getItemName(trackName)},
      {"time value", timeText(result_.minutes, result_.seconds, result_.hundredths)},
      {"best time", noRecord(best) ? "--:--:-- " : timeText(best.minutes, best.seconds, best.hundredths)},
      {"bonuses value", std::to_string(result_.bonusesTaken) + "/" + std::to_string(result_.bonusesTotal) + " "},
      {"score value", std::to_string(result_.points) + " "},
      {"best score", bestPoints == 0 ? "--- " : std::to_string(bestPoints) + " "},
      {"tricks value", std::to_string(result_.tricksDone) + "/" + std::to_string(result_.tricksTotal) + " "},
  };
}

void EndGameScene::showValues(const PlacedSprites& layout, bool noTimeRecord, bool newTime, bool newPoints) {
  titleLabel_ = layout.label("title");
  timeValue_ = layout.label("time value");
  bestTime_ = layout.label("best time");
  bonusesValue_ = layout.label("bonuses value");
  scoreValue_ = layout.label("score value");
  bestScore_ = layout.label("best score");
  tricksValue_ = layout.label("tricks value");
  // A new record shows gold, and the record it beat blue.
  setColor(timeValue_, newTime ? palette::kGold : palette::kSkyBlue);
  setColor(bestTime_, newTime ? palette::kSkyBlue : palette::kGold);
  setColor(scoreValue_, newPoints ? palette::kGold : palette::kSkyBlue);
  setColor(bestScore_, newPoints ? palette::kSkyBlue : palette::kGold);
  // The best points hide with the best time: a first finish has neither.
  if (noTimeRecord) {
    // The two best labels are hidden only when there is no time record, even if the best points
    // are not 0.
    if (bestTime_) bestTime_->setVisible(false);
    if (bestScore_) bestScore_->setVisible(false);
  }
  // Each listed element is narrowed once here. Missing ones are skipped by narrow.
  for (const char* element : {"time icon", "bonuses icon", "score icon", "tricks icon", "time caption",
                              "bonuses caption", "score caption", "tricks caption", "time value", "best time",
                              "bonuses value", "score value", "best score", "tricks value"})
    narrow(layout[element]);
}

void EndGameScene::buildButtons(const PlacedSprites& layout, const PlacedSprites& restart) {
  restartItem_ = restart.button("restart button", this, ccMenuSel(&EndGameScene::onRestartButton));
  backItem_ = layout.button("back button", this, ccMenuSel(&EndGameScene::onBackButton));
  continueItem_ = layout.button("continue button", this, ccMenuSel(&EndGameScene::onContinueButton));
  for (CCMenuItem* item : {restartItem_, backItem_, continueItem_}) {
    // Assumes that every placed button is a MenuItemSpriteAnimated. All three of its images are
    // narrowed.
    auto* button = static_cast<MenuItemSpriteAnimated*>(item);
    if (!button) continue;
    for (CCNode* image : {button->getNormalImage(), button->getSelectedImage(), button->getDisabledImage()})
      narrow(image);
  }
  narrow(restart["restart caption"]);
  narrow(layout["back caption"]);
  narrow(layout["continue caption"]);
  CCMenu* menu = CCMenu::create({restartItem_, backItem_, continueItem_});
  menu->setPosition(CCPoint(0, 0));
  backLayer_->addChildZ(menu, 1);
}

void EndGameScene::recordRun(int32_t previousStars, bool newPoints, bool newTime) {
  const std::string trackName = GameSettings::instance()->getTrackName();
  UserRecord* record = UserRecord::current();
  // One save of the record for all of it, before the player can leave the
  // screen, handed to the writer after the achievements' saves: a kill
  // between the two keeps the achievements (the Steam client was told
  // already) and the record as before the run, never the run's record
  // without its achievements.
  UserRecord::ChangeSet change(record);
  if (record) {
    if (newStars_ > 0) {
      record->storeStars(trackName, result_.stars);
      record->addRating(newStars_);
    }
    // The showRating flag flips only on the run that first reaches three stars on a known track.
    if (track_ && previousStars < 3 && result_.stars == 3) record->showRating = !record->showRating;
    if (newPoints) record->setPoints(trackName, result_.points);
    if (newTime) record->setTime(trackName, result_.minutes, result_.seconds, result_.hundredths);
    // The coins are credited here, before the stars are shown.
    if (rewardCoins_ != 0) record->addCoins(rewardCoins_);
  }
  // rewardPaid_ is set even when there is no profile to pay into.
  rewardPaid_ = true;

  // Without a catalogue track, the location name passed on is empty.
  Achievements::onRunFinished(newStars_, track_ ? track_->getLocation()->getName() : std::string());
  if (result_.bonusesTaken == 0 && result_.tricksDone == 0) Achievements::unlockLazy();
  // For example, a 60000 ms run misses Flash, while 45000 ms earns it.
  if (result_.timeMs <= kFlashTimeMs) Achievements::unlockFlash();
}

void EndGameScene::startResultAnimation() {
  auto blink = [this] { return CCCallFunc::create(this, &EndGameScene::blinkValues); };
  // After 0.7 s, four blinks 0.12 s apart hide, show, hide and show the values, leaving them
  // visible. Then resumeStars starts the first star.
  runAction(CCSequence::create(CCDelayTime::create(0.7f), blink(), CCDelayTime::create(0.12f), blink(),
                               CCDelayTime::create(0.12f), blink(), CCDelayTime::create(0.12f), blink(),
                               CCCallFunc::create(this, &EndGameScene::resumeStars), nullptr));
}

void EndGameScene::blinkValues() {
  for (CCNode* label : {timeValue_, scoreValue_, bonusesValue_, tricksValue_})
    if (label) label->setVisible(!blinkState_);
  blinkState_ = !blinkState_;
}

void EndGameScene::resumeStars() { animateStars(starIndex_); }

void EndGameScene::animateStars(int32_t index) {
  // Ends at the earned star count, or at 3. With no stars, the controls are enabled right after
  // the blinks.
  if (index >= result_.stars || index >= 3) {
    setControlsEnabled(true);
    InfoPlate::refreshCurrent();
    return;
  }
  CCSprite* star = stars_[index];
  // The star turns full only if the cache holds that frame. Otherwise it keeps its empty look.
  if (CCSpriteFrame* full = CCSpriteFrameCache::shared()->frameByName(frameName("end_game_star_full").c_str()))
    star->setDisplayFrame(full);
  // Each star gets a new light sprite. The earlier one stays in the front layer, faded.
  starLight_ = frameSpriteOrEmpty(frameName("star_light"));
  starLight_->setPosition(starPlace(index));
  starLight_->setScale(2.8f);
  starLight_->setVisible(false);
  frontLayer_->addChildZ(starLight_, 1);
  // The star waits 0.15 s, grows to twice its size, shows its light, shrinks back, then starts the
  // light's grow and fade together and immediately calls nextStar. Each star therefore takes about
  // 0.39 s.
  star->runAction(CCSequence::create(CCDelayTime::create(0.15f),
                                     CCEaseSineOut::create(CCScaleTo::create(0.12f, 2.0f)),
                                     CCCallFunc::create(this, &EndGameScene::showStarLight),
                                     CCEaseSineIn::create(CCScaleTo::create(0.12f, 1.0f)),
                                     CCCallFunc::create(this, &EndGameScene::growStarLight),
                                     CCCallFunc::create(this, &EndGameScene::fadeStarLight),
                                     CCCallFunc::create(this, &EndGameScene::nextStar), nullptr));
  // Reward labels appear only for the stars beyond the stored ones. For example, with 1 stored and
  // 3 earned, the stars at index 1 and 2 each show their coins.
  if (newStars_ > 0 && index >= firstNewStar_) {
    showRewardLabel(index);
    // The coins were credited when the screen was built; the plate counts
    // to them with the first new star.
    if (index == firstNewStar_) InfoPlate::refreshCurrent();
  }
}

void EndGameScene::showRewardLabel(int32_t index) {
  const float h = windowSize_.height;
  // The label starts 164 / graphicsScale_ below the centre, under its star. Over 2 s it rises by
  // half the window's height while fading out.
  CCLabelTTF* label = addLabel(frontLayer_, "+" + std::to_string(starRewards_[index]) + " ", 72, CCPoint(0.5f, 0.5f),
                               CCPoint(windowSize_.width / 2 + starOffsets_[index].x, h / 2 - 164 / graphicsScale_),
                               20);
  if (!label) return;
  label->setColor(palette::kWhite);
  label->runAction(CCFadeOut::create(2.0f));
  label->runAction(CCMoveBy::create(2.0f, CCPoint(0, h / 2)));
}

void EndGameScene::showStarLight() {
  if (starLight_) starLight_->setVisible(true);
}

void EndGameScene::growStarLight() {
  if (starLight_) starLight_->runAction(CCEaseSineInOut::create(CCScaleTo::create(0.2f, 3.5f)));
}

void EndGameScene::fadeStarLight() {
  if (starLight_) starLight_->runAction(CCFadeOut::create(0.2f));
}

void EndGameScene::nextStar() {
  // starIndex_ is the shared position in the chain. resumeStars and nextStar both go on from it.
  ++starIndex_;
  animateStars(starIndex_);
}

void EndGameScene::setControlsEnabled(bool enabled) {
  setKeypadEnabled(enabled);
  if (restartItem_) restartItem_->setEnabled(enabled);
  if (backItem_) backItem_->setEnabled(enabled);
  // Continue is enabled only for a completed run, even when the other controls are on.
  if (continueItem_) continueItem_->setEnabled(enabled && result_.isCompleted());
}

void EndGameScene::onEnterSceneDone() {
  CCLayer::onEnterSceneDone();
  // Turns the keypad on once the scene has finished entering, apart from setControlsEnabled.
  setKeypadEnabled(true);
}

void EndGameScene::onRestartButton(CCObject*) {
  playClick();
  // Restart resets the game and replaces the scene at once, without a fade.
  MainGame::instance()->reset();
  CCDirector::shared()->replaceScene(createTrackLoaderScene(0, 0));
}

void EndGameScene::onBackButton(CCObject* sender) {
  // The click plays only when there is a sender. keyBackClicked passes backItem_, and keyAction
  // passes nullptr.
  if (sender) playClick();
  leaveToTrackSelection();
}

void EndGameScene::leaveToTrackSelection() {
  SoundManager::instance()->stopMusic(false);
  replaceWithFade(0.5f, createTrackLoaderScene(1, 2));
}

void EndGameScene::onContinueButton(CCObject* sender) {
  if (sender) playClick();
  // A track the catalogue lacks has no next one: continue leads back.
  if (!track_) {
    leaveToTrackSelection();
    return;
  }
  LocationData* location = track_->getLocation();
  const int32_t index = location->getIndex();
  TrackData* next = location->findNextTrack(track_);
  SoundManager* sound = SoundManager::instance();
  CCScene* scene = nullptr;
  // An unlocked next track becomes the chosen track. The location's memory records it as its story
  // or bonus pick and keeps the other pick. A track with tricks opens the tricks window first;
  // otherwise the loader starts it.
  if (next && !next->isLocked()) {
    GameSettings::instance()->setTrackName(next->getName());
    MainGame::instance()->reset();
    SelectionMemory* memory = SelectionMemory::instance();
    const auto [story, bonus] = memory->getTrackSelection(index);
    if (next->isBonus()) memory->setTrackSelection(index, story, next->getName(), true);
    else memory->setTrackSelection(index, next->getName(), bonus, false);
    if (next->getTricks().empty()) {
      scene = createTrackLoaderScene(1, 0);
    } else {
      sound->stopMusic(false);
      scene = TricksWindow::createScene("", &next->getTricks(), false, nullptr);
    }
  } else if (next || index >= kLastLocation) {
    sound->stopMusic(false);
    scene = createTrackLoaderScene(1, 2);
  } else {
    // The next location's selection, started on that location.
    sound->stopMusic(false);
    // Otherwise the last track of an earlier location has been finished, and the selection opens
    // on location index + 1.
    SelectionMemory::instance()->currentLocation = index + 1;
    scene = createTrackLoaderScene(1, 1);
  }
  replaceWithFade(0.5f, scene);
}

// Passes backItem_ as the sender, so the back key plays the click just like the button.
void EndGameScene::keyBackClicked() { onBackButton(backItem_); }

void EndGameScene::keyAction(int32_t code) {
  traceDialogKey(code);
  // Activate works as continue and the extra key as restart. Neither passes a sender.
  if (code == kNavActivate) onContinueButton(nullptr);
  else if (code == kNavExtra) onRestartButton(nullptr);
}

// Key presses are turned into keyAction calls through the end-game key conversion.
void EndGameScene::keyDown(int32_t code) { keyDownToKeyAction(this, code, KeyConversion::kEndGame); }
