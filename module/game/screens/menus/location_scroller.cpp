/*
 * Shows the game's locations as a row of plates that page sideways. Paging works through two
 * arrows, a slider knob whose stops match the pages, touch dragging and left/right keys. init lays
 * out a frame layer and a plate layer, builds arrows, plates and slider in that order, then
 * quick-steps to the remembered location. currentIndex_ is the page shown or being moved to, and
 * settledIndex_ is the page that the slider and snapping measure from; stepForward and
 * stepBackward keep both in step with the arrows. One retained touch at a time passes through
 * touchesBegan, touchesMoved and touchesEnded, which drag the plates or the knob and then snap to
 * a page or choose the centred location.
 */
#include "module/game/screens/menus/location_scroller.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "module/framework/actions/cc_call_func.h"
#include "module/framework/actions/cc_ease_sine_out.h"
#include "module/framework/actions/cc_move_to.h"
#include "module/framework/actions/cc_sequence.h"
#include "module/framework/base/cc_set.h"
#include "module/framework/director/cc_director.h"
#include "module/framework/input/cc_touch.h"
#include "module/framework/menu/cc_menu.h"
#include "module/framework/menu/cc_menu_item_sprite_bn.h"
#include "module/framework/base/cc_log.h"
#include "module/framework/sprites/cc_sprite.h"
#include "module/framework/sprites/cc_sprite_batch_node.h"
#include "module/framework/text/cc_label_ttf.h"
#include "module/game/base/build_config.h"
#include "module/game/screens/localization.h"
#include "module/game/screens/menus/location_scroller_layout.h"
#include "module/game/screens/menus/track_scene.h"
#include "module/game/screens/palette.h"
#include "module/game/screens/screen_assets.h"
#include "module/game/screens/screen_keys.h"
#include "module/game/screens/ui_sound.h"
#include "module/game/services/catalogue/game_catalogue.h"
#include "module/game/services/catalogue/record_stars.h"
#include "module/game/services/player/user_record.h"

using namespace scene2d;

namespace {

// The normal paging time, and the short one used for init's catch-up steps.
constexpr float kPageSeconds = 0.4f;
constexpr float kQuickSeconds = 0.05f;

// An arrow's look: grey and half transparent at an end, else white.
void paint(CCMenuItem* arrow, bool grey) {
  // Items of any other type keep their look.
  auto* item = dynamic_cast<CCMenuItemSpriteBN*>(arrow);
  if (!item) return;
  item->setColor(grey ? palette::kGrey : palette::kWhite);
  item->setOpacity(grey ? 150 : 255);
}

void setArrow(CCMenuItem* arrow, bool grey, bool enabled) {
  paint(arrow, grey);
  arrow->setEnabled(enabled);
}

// Distances are compared as whole numbers.
bool within(float distance, float limit) { return std::abs(int32_t(distance)) <= int32_t(limit); }

CCSprite* inBatch(CCSpriteBatchNode* batch, const std::string& frame, const CCPoint& at) {
  // Returns null when there is no batch or the frame is missing; callers check before styling.
  if (!batch) return nullptr;
  CCSprite* sprite = screenFrameSprite(frame);
  if (!sprite) return nullptr;
  sprite->setPosition(at);
  batch->addChild(sprite);
  return sprite;
}

CCSpriteBatchNode* addBatch(CCNode* layer, const std::string& sheet) {
  CCSpriteBatchNode* batch = CCSpriteBatchNode::create(sheet.c_str(), 29);
  if (!batch) return nullptr;
  batch->setPosition(CCPoint(0, 0));
  layer->addChildZ(batch, 1);
  return batch;
}

}  // namespace

LocationScroller::LocationScroller(TrackScene* owner, std::string title, int32_t startIndex)
    : owner_(owner), title_(std::move(title)), currentIndex_(startIndex) {
  autorelease();
  setTouchEnabled(true);
  // Touch and key input start on; setEnabled turns both off together.
  setKeypadEnabled(true);
}

LocationScroller::~LocationScroller() {
  // Drops the retain taken in touchesBegan for a touch still held.
  if (trackedTouch_) trackedTouch_->release();
}

bool LocationScroller::init() {
  window_ = CCDirector::shared()->getWinSize();
  selectGraphicsSet();
  suffix_ = getGraphicsSuffix();
  graphicsScale_ = getGraphicsScale();
  const float g = graphicsScale_;
  // Both layers use this scale; at height 768 with graphics scale 1 it is 0.5.
  const float s = contentScale_ = g * window_.height / 1536;

  frameLayer_ = CCLayer::create();
  frameLayer_->setScale(s);
  addChildZ(frameLayer_, 2);
  plateLayer_ = CCLayer::create();
  plateLayer_->setScale(s);
  addChildZ(plateLayer_, 3);

  const std::string common = "common_content1" + suffix_ + ".png";
  CCSpriteBatchNode* frameCommon = addBatch(frameLayer_, common);
  CCSpriteBatchNode* frameTrack = addBatch(frameLayer_, "track_content" + suffix_ + ".png");
  // The plate layer has its own batch of the common sheet for the lock and star sprites.
  CCSpriteBatchNode* plateCommon = addBatch(plateLayer_, common);

  CCNode* const sheets[] = {frameCommon, frameLayer_, frameTrack};
  const GivenText title[] = {{"title", title_}};
  PlacementTarget target{window_, g, suffix_, sheets};
  target.layerScale = s;
  target.texts = title;
  const PlacedSprites layout = place(locationFrame(), target);
  // The order matters: buildPlates sets count_ and pageSpacing_, which buildSlider reads to place
  // its stops and page positions.
  buildArrows(layout);
  buildPlates(plateCommon);
  buildSlider(layout);

  // The remembered location, reached by quick silent moves.
  settledIndex_ = 0;
  // Clamps to the last location. currentIndex_ restarts at 0 and each loop step sets quickMove_,
  // so with start 3 the plates make three 0.05 s moves, each replacing the last, and the arrows
  // update as they go. With no locations start is -1 and nothing moves.
  const int32_t start = std::min(currentIndex_, count_ - 1);
  currentIndex_ = 0;
  for (int32_t i = 0; i < start; ++i) {
    quickMove_ = true;
    showNextLocation(nullptr);
  }
  // Every 0.02 s, chooses which plates are visible.
  scheduleInterval(&LocationScroller::updateVisiblePlates, 0.02f);
  return true;
}

void LocationScroller::buildArrows(const PlacedSprites& layout) {
  CCMenuItemSpriteBN* next = layout.item("next arrow", this, ccMenuSel(&LocationScroller::showNextLocation));
  // The next arrow is the previous one turned round.
  for (CCNode* image : {next->getNormalImage(), next->getSelectedImage()}) image->setRotation(180);
  nextArrow_ = next;
  previousArrow_ = layout.item("previous arrow", this, ccMenuSel(&LocationScroller::showPreviousLocation));
  // Greyed because paging begins at index 0. It stays enabled, and showPreviousLocation refuses to
  // go below 0.
  paint(previousArrow_, true);
  CCMenu* arrows = CCMenu::create({nextArrow_, previousArrow_});
  arrows->setPosition(CCPoint(0, 0));
  frameLayer_->addChildZ(arrows, 1);
}

// The plates are laid out in code: their size and the places of what goes
// on them follow the window's shape.
void LocationScroller::buildPlates(CCSpriteBatchNode* sheet) {
  const float w = window_.width, h = window_.height, g = graphicsScale_, s = contentScale_;
  // Plate scale factor: at 1024 x 768 with g 1 and s 0.5, k = (2048 - 400) / 1000 * 0.6 = 0.9888.
  // Windows wider than 1.42 to 1 scale it by h / w * 1.3.
  float k = (w / s - 400 / g) / 1000 * 0.6f * g;
  if (w / h > 1.42f) k = k * h / w * 1.3f;
  // The distance between plate centres in plate-layer units. With the numbers above it is 1024 +
  // 900 = 1924, so plate i sits at x = 1924 i + 512.
  pageSpacing_ = w / (2 * s) + 900 / g;

  UserRecord* record = UserRecord::current();
  const std::vector<LocationData*>& locations = GameCatalogue::instance()->getLocationList();
  for (size_t i = 0; i < locations.size(); ++i) {
    const LocationData* location = locations[i];
    const float x = pageSpacing_ * float(i) + w / 2;
    CCNode* plate = screenSprite(location->getName() + ".png");
    // An empty node keeps plates_ aligned with the location list when the image is missing.
    if (!plate) plate = CCNode::create();
    plate->setScale(1.19f * k);
    plate->setVisible(false);
    plate->setPosition(CCPoint(x, h / 2));
    plateLayer_->addChildZ(plate, 0);
    plates_.push_back(plate);

    // lockedMarks_ and lockSprites_ gain one entry per location; the sprite is null when the
    // location is unlocked or the frame is not found.
    lockedMarks_.push_back(false);
    CCSprite* lock = nullptr;
    if (location->isLocked()) {
      lock = inBatch(sheet, frame("track_lock"), CCPoint(x, h / 2));
      lockedMarks_.back() = true;
    }
    lockSprites_.push_back(lock);

    if (CCSprite* star = inBatch(sheet, frame("white_star"), CCPoint(x + 490 / g, h / 2 - 224 * k / g)))
      star->setScale(k);
    // Without a current profile, every count shows 0.
    const int32_t stars = record ? locationStars(*record, location->getName()) : 0;
    const std::string text = std::to_string(stars) + "/" + std::to_string(location->getMaxStars()) + " ";
    if (CCLabelTTF* label = screenLabel(text, 60)) {
      label->setColor(palette::kWhite);
      label->setPosition(CCPoint(x + 624 / g, h / 2 - 224 * k / g));
      label->setScale(k / g);
      plateLayer_->addChildZ(label, 2);
    }
    if (CCLabelTTF* label = screenLabel(Localization::instance()->getItemName(location->getName()), 70)) {
      label->setColor(palette::kIceBlue);
      label->setPosition(CCPoint(x, h / 2 - 219 * k / g));
      label->setScale(1 / g);
      plateLayer_->addChildZ(label, 2);
    }
  }
  // All index arithmetic uses this count; it is 0 when the catalogue lists no locations.
  count_ = int32_t(plates_.size());
}

// The slider's stops are spread over the window's width.
void LocationScroller::buildSlider(const PlacedSprites& layout) {
  const float w = window_.width, g = graphicsScale_, s = contentScale_;
  // The window's edges in frame-layer units; at width 1024 and scale 0.5 they are -512 and 1536.
  const float left = (w - w / s) / 2, right = (w + w / s) / 2;
  const CCPoint sliderAt = layout.at("slider knob");
  knob_ = layout["slider knob"];
  if (!knob_) {
    knob_ = CCNode::create();
    knob_->setPosition(sliderAt);
    frameLayer_->addChild(knob_);
  }
  // One location has one stop at the slider's centre: nothing pages.
  const int32_t first = int32_t(left + 400 / g), last = int32_t(right - 400 / g);
  // The step is an integer. With five locations, first = -112 and last = 1136 give step 312 and
  // stops -112, 200, 512, 824 and 1136. The page positions are -962 i, the spacing scaled to the
  // parent.
  const int32_t step = count_ > 1 ? (last - first) / (count_ - 1) : 0;
  for (int32_t i = 0; i < count_; ++i) {
    sliderStops_.push_back(count_ > 1 ? float(first + i * step) : sliderAt.x);
    pagePositions_.push_back(-(pageSpacing_ * s * float(i)));
  }
  // With one location the knob keeps its layout place, which is the single stop.
  if (count_ >= 2) knob_->setPositionX(sliderStops_.front());
}

// ---- paging ----

void LocationScroller::stepForward() {
  ++currentIndex_;
  // Arrows change only on crossing an end: reaching the last index disables next, and leaving
  // index 0 re-enables previous.
  if (currentIndex_ == count_ - 1) setArrow(nextArrow_, true, false);
  if (currentIndex_ == 1) setArrow(previousArrow_, false, true);
  settledIndex_ = currentIndex_;
}

void LocationScroller::stepBackward() {
  --currentIndex_;
  if (currentIndex_ == 0) setArrow(previousArrow_, true, false);
  // count_ == currentIndex_ + 2 means the step just left the last index.
  if (count_ == currentIndex_ + 2) setArrow(nextArrow_, false, true);
  settledIndex_ = currentIndex_;
}

// A page move replaces the one in flight, so that the latest decides where
// the plates and the knob end.
void LocationScroller::movePlatesTo(int32_t index, float seconds) {
  plateLayer_->runAction(CCEaseSineOut::create(CCMoveTo::create(seconds, CCPoint(pagePositions_[size_t(index)], 0))),
                         true);
  // While the knob is held on the slider (knobFollows_ false), only the plates move.
  if (knobFollows_)
    knob_->runAction(CCMoveTo::create(seconds, CCPoint(sliderStops_[size_t(index)], knob_->getPositionY())), true);
}

void LocationScroller::showNextLocation(CCObject* sender) {
  // Only calls with a sender, such as arrow taps, play the click; touch, slider and init calls
  // pass null.
  if (sender) playClick();
  if (currentIndex_ >= count_ - 1) return;
  stepForward();
  const float seconds = quickMove_ ? kQuickSeconds : kPageSeconds;
  // quickMove_ applies to one move only.
  quickMove_ = false;
  movePlatesTo(currentIndex_, seconds);
}

void LocationScroller::showPreviousLocation(CCObject* sender) {
  if (sender) playClick();
  if (currentIndex_ < 1) return;
  stepBackward();
  movePlatesTo(currentIndex_, kPageSeconds);
}

void LocationScroller::setArrowsFromScratch() {
  // Used after a slider jump that can land on any page, where the edge-only updates in stepForward
  // and stepBackward are not enough.
  if (currentIndex_ == count_ - 1) {
    setArrow(nextArrow_, true, false);
    setArrow(previousArrow_, false, true);
  } else if (currentIndex_ == 0) {
    setArrow(previousArrow_, true, false);
    setArrow(nextArrow_, false, true);
  } else {
    setArrow(nextArrow_, false, true);
    setArrow(previousArrow_, false, true);
  }
}

void LocationScroller::setEnabled(bool enabled) {
  enabled_ = enabled;
  // A touch held while the scroller goes off never reports its end here:
  // forgotten, so that the next touch is taken.
  if (!enabled && trackedTouch_) {
    trackedTouch_->release();
    trackedTouch_ = nullptr;
  }
  nextArrow_->setEnabled(enabled);
  previousArrow_->setEnabled(enabled);
  setTouchEnabled(enabled);
  setKeypadEnabled(enabled);
}

void LocationScroller::refreshLocks() {
  const std::vector<LocationData*>& locations = GameCatalogue::instance()->getLocationList();
  // Only turns locks off: a location that became unlocked loses its mark and its sprite, and
  // nothing is added back.
  for (size_t i = 0; i < locations.size() && i < lockedMarks_.size(); ++i) {
    if (locations[i]->isLocked()) continue;
    lockedMarks_[i] = false;
    if (lockSprites_[i]) lockSprites_[i]->removeFromParentCleanup(true);
    lockSprites_[i] = nullptr;
  }
}

int32_t LocationScroller::nearestSliderStop() const {
  // The knob's x is truncated before comparing. Ties go to the lower index, and no stops gives -1.
  // With the stops above, x = 360 is 160 from 200 and 152 from 512, so the result is 2.
  const int32_t x = int32_t(knob_->getPositionX());
  int32_t best = -1;
  float bestDistance = 0;
  for (size_t i = 0; i < sliderStops_.size(); ++i) {
    const float distance = std::fabs(float(x) - sliderStops_[i]);
    if (best < 0 || distance < bestDistance) {
      best = int32_t(i);
      bestDistance = distance;
    }
  }
  return best;
}

// ---- touches ----

float LocationScroller::centredPlateX() const { return pageSpacing_ * float(currentIndex_) + window_.width / 2; }

void LocationScroller::touchesBegan(CCSet* touches, CCEvent*) {
  // Ignored while disabled or while another touch is tracked, so only one touch drives the
  // scroller.
  if (!enabled_ || trackedTouch_ || !touches || !touches->count()) return;
  auto* touch = static_cast<CCTouch*>(touches->anyObject());
  switch (touch->getButton()) {
    // Buttons 3 and 4 page without tracking; only button 0 starts a drag.
    case 3: showNextLocation(nullptr); return;
    case 4: showPreviousLocation(nullptr); return;
    case 0: break;
    default: return;
  }
  trackedTouch_ = touch;
  trackedTouch_->retain();
  // Running page moves stop, so the drag starts from where they were.
  plateLayer_->stopAllActions();
  knob_->stopAllActions();
  touchStartOnPlates_ = touchOnPlates_ = plateLayer_->convertTouchToLocalSpace(touch);
  touchStartOnFrame_ = touchOnFrame_ = frameLayer_->convertTouchToLocalSpace(touch);
  platesStartX_ = plateLayer_->getPositionX();
  knobStartX_ = knob_->getPositionX();
  onPlateBand_ = knobGrabbed_ = sliderTapped_ = platesDragged_ = false;
  knobFollows_ = true;
  const float g = graphicsScale_;
  // The plate band reaches 280 / g above and below the window's middle, in plate-layer units.
  if (within(touchStartOnPlates_.y - window_.height / 2, 280 / g)) onPlateBand_ = true;
  // A touch within 20 / g of the knob's height works the slider; the knob jumps to the touch and
  // stops following page moves.
  if (count_ == 0 || !within(touchStartOnFrame_.y - knob_->getPositionY(), 20 / g)) return;
  knobFollows_ = false;
  knob_->setPositionX(touchStartOnFrame_.x);
  // Landing more than 120 / g from where the knob was counts as a tap on the slider. The plates
  // then go straight to the nearest stop's page and the arrows are recomputed.
  if (!within(touchStartOnFrame_.x - knobStartX_, 120 / g)) {
    sliderTapped_ = true;
    currentIndex_ = settledIndex_ = nearestSliderStop();
    plateLayer_->runAction(
        CCEaseSineOut::create(CCMoveTo::create(kPageSeconds, CCPoint(pagePositions_[size_t(currentIndex_)], 0))));
    setArrowsFromScratch();
  } else {
    knobGrabbed_ = true;
  }
}

void LocationScroller::touchesMoved(CCSet* touches, CCEvent*) {
  if (!enabled_ || !trackedTouch_ || !touches || !touches->containsObject(trackedTouch_)) return;
  touchOnFrame_ = frameLayer_->convertTouchToLocalSpace(trackedTouch_);
  touchOnPlates_ = plateLayer_->convertTouchToLocalSpace(trackedTouch_);
  const float g = graphicsScale_, s = contentScale_;
  // Leaving the band mid-drag falls through to the knob path below.
  if (onPlateBand_ && within(touchOnPlates_.y - window_.height / 2, 280 / g)) {
    const float dx = touchOnFrame_.x - touchStartOnFrame_.x;
    if (std::abs(int32_t(dx)) > int32_t(5 / g)) platesDragged_ = true;
    // The plates move by dx in frame units times s; the touch counts as a drag once dx passes 5 /
    // g.
    plateLayer_->setPositionX(platesStartX_ + dx * s);
    if (count_ >= 2) {
      const float stops = sliderStops_.back() - sliderStops_.front();
      const float pages = pagePositions_.front() - pagePositions_.back();
      // The knob runs opposite to the plates at the ratio of the two spans. With stops spanning
      // 1248 and pages 3848, a one-page drag of -962 moves the knob 312 right, exactly one stop.
      knob_->setPositionX(
          std::clamp(knobStartX_ - stops / pages * dx * s, sliderStops_.front(), sliderStops_.back()));
    }
    return;
  }
  // A looser 60 / g band than the 20 / g in touchesBegan keeps the knob held while the finger
  // drifts.
  if ((knobGrabbed_ || sliderTapped_) && count_ > 0 && within(knob_->getPositionY() - touchOnFrame_.y, 60 / g)) {
    knob_->setPositionX(std::clamp(touchOnFrame_.x, sliderStops_.front(), sliderStops_.back()));
    const int32_t nearest = nearestSliderStop();
    // One page per move event, so a quick jump over several stops catches up over later events.
    if (nearest > settledIndex_) showNextLocation(nullptr);
    if (nearest < settledIndex_) showPreviousLocation(nullptr);
  }
}

void LocationScroller::touchesEnded(CCSet* touches, CCEvent*) {
  // Only the tracked touch in the ended phase is handled.
  if (!enabled_ || !trackedTouch_ || !touches || !touches->containsObject(trackedTouch_) ||
      trackedTouch_->getPhase() != kCCTouchPhaseEnded)
    return;
  trackedTouch_->release();
  trackedTouch_ = nullptr;
  const float g = graphicsScale_;
  // A tap is a touch that started on the band within 820 / g of the centred plate and never
  // dragged; it hands currentIndex_ to the owner.
  const bool onCentredPlate = onPlateBand_ && within(touchStartOnPlates_.x - centredPlateX(), 820 / g) &&
                              within(touchStartOnPlates_.y - window_.height / 2, 280 / g);
  if (onCentredPlate && !platesDragged_) owner_->chooseLocation(currentIndex_);
  if (platesDragged_ || onPlateBand_) snapToSlider();
  // After any slider use, the knob settles on the stop of the settled page.
  if ((knobGrabbed_ || sliderTapped_) && settledIndex_ >= 0 && settledIndex_ < count_)
    knob_->setPositionX(sliderStops_[size_t(settledIndex_)]);
  knobFollows_ = true;
}

void LocationScroller::snapToSlider() {
  if (count_ == 0) return;
  const float x = float(int32_t(knob_->getPositionX()));
  // The threshold is 10% of the stop span, 124.8 in the five-stop example. From settled stop 200,
  // a knob at 350 is 150 past it and snaps to the next page.
  const float threshold = 0.1f * (sliderStops_.back() - sliderStops_.front());
  const int32_t i = settledIndex_;
  int32_t target = -1;
  void (LocationScroller::*step)() = nullptr;
  if (x - sliderStops_[size_t(i)] > threshold) {
    if (i != count_ - 1) {
      target = std::min(currentIndex_ + 1, count_ - 1);
      step = &LocationScroller::onSnapForward;
    }
  } else if (sliderStops_[size_t(i)] - x > threshold) {
    if (i != 0) {
      target = std::max(currentIndex_ - 1, 0);
      step = &LocationScroller::onSnapBackward;
    }
  }
  // When the knob is not far enough or the page is at an end, plates and knob return to the
  // settled page.
  if (target < 0) {
    knob_->runAction(CCMoveTo::create(kPageSeconds, CCPoint(sliderStops_[size_t(i)], knob_->getPositionY())));
    plateLayer_->runAction(
        CCEaseSineOut::create(CCMoveTo::create(kPageSeconds, CCPoint(pagePositions_[size_t(i)], 0))));
    return;
  }
  // currentIndex_ and the arrows change only when the move ends, through onSnapForward or
  // onSnapBackward.
  plateLayer_->runAction(CCSequence::create(
      CCEaseSineOut::create(
          CCMoveTo::create(kPageSeconds, CCPoint(-(pageSpacing_ * float(target) * contentScale_), 0))),
      CCCallFunc::create(this, step), nullptr));
  knob_->runAction(CCMoveTo::create(kPageSeconds, CCPoint(sliderStops_[size_t(target)], knob_->getPositionY())));
}

void LocationScroller::onSnapForward() {
  // The bound is checked again when the move ends.
  if (currentIndex_ < count_ - 1) stepForward();
}

void LocationScroller::onSnapBackward() {
  if (currentIndex_ > 0) stepBackward();
}

void LocationScroller::updateVisiblePlates(float) {
  if (count_ == 0) return;
  const float p = plateLayer_->getPositionX();
  const float page = pageSpacing_ * contentScale_;
  // The distance of plate i's page position from the layer's x.
  auto distance = [&](int32_t i) { return std::fabs(p + page * float(i)); };
  int32_t b = 0;
  for (int32_t i = 1; i < count_; ++i)
    if (distance(i) < distance(b)) b = i;
  int32_t e = -1;
  for (int32_t i = 0; i < count_; ++i)
    if (i != b && (e < 0 || distance(i) < distance(e))) e = i;
  // Only the nearest plate shows when it is within 30 / g of its page, or when the layer is
  // dragged more than 2 past either end; otherwise the nearest two show. At p = -481 with pages
  // 962 apart, plates 0 and 1 tie, so b = 0, e = 1, and both show.
  if (e < 0 || distance(b) <= 30 / graphicsScale_ || p > 2 || p < -page * float(count_ - 1) - 2) e = b;
  for (int32_t i = 0; i < count_; ++i) plates_[size_t(i)]->setVisible(i == b || i == e);
}

// ---- keys ----

void LocationScroller::keyAction(int32_t code) {
  // Logs each key code it receives.
  ccLog("----- >> %i", code);
  // Keys go through the arrows' activate, so they follow the arrows' state.
  if (code == kNavLeft) previousArrow_->activate();
  if (code == kNavRight) nextArrow_->activate();
}

void LocationScroller::keyDown(int32_t code) { keyDownToKeyAction(this, code, KeyConversion::kLocationScroller); }
