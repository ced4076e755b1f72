/*
 * Shows a strip of plates that pages sideways inside a container layer: the container's x is minus
 * the scroll offset, plate i sits i page widths to the right, and the plate nearest the centre is
 * scaled up. create must run before the add…Plate calls; each add recomputes the right bound, the
 * trailing empty plates and the slider's stops. A press in the plate band drags the container, and
 * on release it either pages to the tapped plate or glides on the sampled velocity, with update
 * bouncing it back past either end. A press on the slider line drags the thumb, which pages the
 * container. Each kind of move starts its per-frame steps and stops them when it finishes;
 * selecting the page that is already centred acts on it through the owner.
 */
#include "module/game/screens/widgets/horizontal_scroller.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "module/framework/actions/cc_call_func.h"
#include "module/framework/actions/cc_ease_sine_in.h"
#include "module/framework/actions/cc_ease_sine_in_out.h"
#include "module/framework/actions/cc_ease_sine_out.h"
#include "module/framework/actions/cc_move_by.h"
#include "module/framework/actions/cc_move_to.h"
#include "module/framework/actions/cc_scale_to.h"
#include "module/framework/actions/cc_sequence.h"
#include "module/framework/base/cc_set.h"
#include "module/framework/input/cc_touch.h"
#include "module/framework/menu/cc_menu.h"
#include "module/framework/menu/cc_menu_item_sprite.h"
#include "module/framework/base/cc_log.h"
#include "module/framework/sprites/cc_sprite.h"
#include "module/framework/sprites/cc_sprite_batch_node.h"
#include "module/framework/text/cc_label_ttf.h"
#include "module/game/base/build_config.h"
#include "module/game/screens/first_touch.h"
#include "module/game/screens/localization.h"
#include "module/game/screens/palette.h"
#include "module/game/screens/screen_assets.h"
#include "module/game/screens/ui_sound.h"
#include "module/game/screens/widgets/horizontal_scroller_owner.h"
#include "module/game/screens/widgets/scroller_plate.h"
#include "module/game/services/catalogue/game_catalogue.h"
#include "module/game/services/catalogue/track_data.h"

using namespace scene2d;

namespace {

// Shop basket, track list, tricks list.
constexpr ScrollerLayout kLayouts[] = {
    {405.3f, 363.3f, 0.9f, 1.05f, -417, 15, "shop_content", "emptyShopPlate"},
    {650, 478, 0.7f, 1.0f, -405, 0, "track_content", "empty_track_plate"},
    {405.3f, 363.3f, 0.92f, 1.05f, -417, 15, nullptr, nullptr},
};

// Maps a group's name to its code; groupCodeOf gives kGroupNone for any name not listed.
struct GroupCode {
  const char* group;
  int32_t code;
};
constexpr GroupCode kGroupCodes[] = {{"CLOTHING", kGroupClothing}, {"GADGETS", kGroupGadgets}, {"TRICK", kGroupTricks}};

// Placeholder plates on each side of the real ones, shown only for layouts that name a sheet.
constexpr int32_t kEmptyPlates = 10;
// Duration of each animated move to a page.
constexpr float kMoveSeconds = 0.3f;

// The image of the frame, or a bare node where the frame is missing, so
// that a scroller without its art still pages.
CCNode* frameOrNode(const std::string& frame) {
  // A bare node has zero size and no image, but it can still be placed and hidden like the sprite.
  if (CCSprite* sprite = screenFrameSprite(frame)) return sprite;
  return CCNode::create();
}

// The centred page of a container at x: trunc(-trunc(x - W/2) / W).
int32_t pageAt(float containerX, float width) { return int32_t(-std::trunc(containerX - width / 2) / width); }

}  // namespace

const ScrollerLayout& HorizontalScroller::layoutFor(int32_t mode) {
  // The basket and the tricks list index kLayouts by their own mode value; every other mode,
  // including an out-of-range one, gets the track list's row.
  return mode == kShopBasket || mode == kTricksList ? kLayouts[mode] : kLayouts[kTrackList];
}

int32_t HorizontalScroller::groupCodeOf(const std::string& group) {
  // The first matching name wins.
  for (const GroupCode& g : kGroupCodes)
    if (group == g.group) return g.code;
  return kGroupNone;
}

HorizontalScroller::HorizontalScroller() = default;

HorizontalScroller::~HorizontalScroller() {
  // A touch held when the scroller is destroyed is still retained, so it is released here.
  if (activeTouch_) activeTouch_->release();
}

bool HorizontalScroller::create(int32_t mode, const std::string& title, const std::string& group) {
  mode_ = mode;
  // The table's lengths are for an unscaled screen; dividing by this value gives local units, so a
  // 650 page width at scale 2 becomes 325.
  graphicsScale_ = getGraphicsScale();
  suffix_ = getGraphicsSuffix();
  const ScrollerLayout& table = layoutFor(mode);
  const float g = graphicsScale_;
  layout_ = {table.pageWidth / g, table.bandHeight / g, table.baseScale, table.focusScale, table.sliderY / g,
             table.emptyPlateY / g, table.sheet, table.emptyPlate};
  setAnchorPoint(CCPoint(0, 0.5f));
  // The group decides whether there is an equip button and how equip and bought marks behave
  // later.
  groupCode_ = groupCodeOf(group);

  container_ = CCLayer::create();
  container_->setPosition(CCPoint(0, 0));
  addChild(container_);

  // Builds the frame name base + suffix + ".png" for the current graphics set.
  auto frame = [&](const char* base) { return base + suffix_ + ".png"; };
  // Only gadget and clothing scrollers have an equip button and its label, so later code checks
  // both for null.
  if (groupCode_ == kGroupGadgets || groupCode_ == kGroupClothing) {
    equipButton_ = CCMenuItemSprite::create(frameOrNode(frame("shop_equipButton")),
                                            frameOrNode(frame("shop_equipButton")), this,
                                            ccMenuSel(&HorizontalScroller::onEquipButton));
    equipButton_->setPosition(CCPoint(0, -325 / g));
    CCMenu* menu = CCMenu::create({equipButton_});
    menu->setPosition(CCPoint(0, 0));
    addChildZ(menu, 10);
    equipLabel_ = screenLabel(Localization::instance()->getString("store_equip_but"), 60);
    if (equipLabel_) {
      equipLabel_->setPosition(CCPoint(12 / g, -325 / g));
      addChildZ(equipLabel_, 12);
    }
  }

  titleLabel_ = screenLabel(title + " ", 90);
  if (titleLabel_) {
    titleLabel_->setPosition(CCPoint(0, 370 / g));
    addChildZ(titleLabel_, 11);
  }

  CCNode* underline = frameOrNode(frame("title_underline"));
  underline->setPosition(CCPoint(0, 310 / g));
  underline->setScale(0.93f);
  addChildZ(underline, 10);
  CCNode* line = frameOrNode(frame("slider_line"));
  line->setPosition(CCPoint(0, layout_.sliderY));
  addChildZ(line, 11);
  thumb_ = frameOrNode(frame("slider"));
  thumb_->setPosition(CCPoint(-600, layout_.sliderY));
  addChildZ(thumb_, 11);
  // The tricks list hides the underline, the slider line and the thumb; touchesBegan also refuses
  // a thumb drag in this mode.
  if (mode_ == kTricksList)
    for (CCNode* node : {underline, line, thumb_}) node->setVisible(false);

  if (layout_.sheet) {
    // Empty plates exist only when the layout names a sheet, and only when the batch node can be
    // made.
    if (CCSpriteBatchNode* batch = CCSpriteBatchNode::create(frame(layout_.sheet).c_str(), 29)) {
      container_->addChild(batch);
      const float w = layout_.pageWidth;
      for (int32_t i = 0; i < kEmptyPlates; ++i) {
        // Leading plates go at −w, −2w, … −10w, left of plate 0; trailing ones start at 0, and
        // placeTrailingEmptyPlates moves them past the last real plate each time one is added.
        const std::pair<std::vector<CCNode*>*, float> places[] = {{&leadingEmptyPlates_, -w - float(i) * w},
                                                                   {&trailingEmptyPlates_, float(i) * w}};
        for (auto [list, x] : places) {
          CCSprite* plate = screenFrameSprite(frame(layout_.emptyPlate));
          // A missing empty-plate frame just leaves that place empty.
          if (!plate) continue;
          plate->setPosition(CCPoint(x, layout_.emptyPlateY));
          plate->setScale(layout_.baseScale);
          batch->addChild(plate);
          list->push_back(plate);
        }
      }
    }
  }

  // The layer is initialised only after all children are in place; a failed init makes create
  // return false.
  if (!CCLayer::init()) return false;
  requestedPage_ = 0;
  // Runs every frame until a plate drag begins, keeping the thumb centred while there are fewer
  // than two plates.
  schedule(&HorizontalScroller::centreSingleSlider);
  return true;
}

HorizontalScrollerOwner* HorizontalScroller::owner() const {
  CCNode* parent = getParent();
  // The owner is the grandparent node; null when there is no parent or the grandparent is not a
  // HorizontalScrollerOwner.
  return dynamic_cast<HorizontalScrollerOwner*>(parent ? parent->getParent() : nullptr);
}

// ---- plates ----

void HorizontalScroller::addTrackPlate(int32_t kind, const std::string& name, int32_t location, int32_t stars,
                                       int32_t points, bool locked, const std::string& displayName) {
  auto* plate = new Scroller_plate(kind, name, location, stars, points, displayName, layout_.pageWidth,
                                   layout_.bandHeight, locked);
  plate->autorelease();
  // Plate n starts at n page widths, so page n is centred when the container's x is −n × width.
  plate->setPosition(CCPoint(float(plates_.size()) * layout_.pageWidth, 0));
  container_->addChildZ(plate, 1);
  // The first plate starts focused, since the container starts at x 0.
  plate->setScale(plates_.empty() ? layout_.focusScale : layout_.baseScale);
  plates_.push_back(plate);
  addPlateTail();
}

void HorizontalScroller::addShopPlate(const std::string& name, const std::string& displayName,
                                      const std::string& description, int32_t price, bool bought, int32_t,
                                      bool locked, int32_t, bool equipped) {
  auto* plate = new Scroller_plate(name, groupCode_, displayName, description, price, bought, locked, equipped);
  plate->autorelease();
  // Shop plates sit 40 unscaled units higher than track plates.
  plate->setPosition(CCPoint(float(plates_.size()) * layout_.pageWidth, 40 / graphicsScale_));
  container_->addChildZ(plate, 1);
  if (plates_.empty()) {
    plate->setScale(layout_.focusScale);
    // The first shop plate's caption starts gold, matching refreshPlates' focus colour, except in
    // the tricks list.
    if (mode_ != kTricksList && plate->caption) plate->caption->setColor(palette::kGold);
  } else {
    plate->setScale(layout_.baseScale);
  }
  plates_.push_back(plate);
  addPlateTail();
}

void HorizontalScroller::addPlateTail() {
  const size_t count = plates_.size();
  // plates_ has at least one entry here, so count − 1 does not wrap; three plates with width 325
  // give a limit of 650.
  maximumOffset_ = float(count - 1) * layout_.pageWidth;
  placeTrailingEmptyPlates();
  // 1201, so that the last stop lands just right of the line's end.
  const float step = count > 1 ? 1201.0f / float(count - 1) : 0;
  sliderStops_.clear();
  for (size_t i = 0; i < count; ++i) sliderStops_.push_back(float(i) * step - 600);
}

void HorizontalScroller::placeTrailingEmptyPlates() {
  // Trailing plate i goes to page count + i, right after the last real plate.
  for (size_t i = 0; i < trailingEmptyPlates_.size(); ++i)
    trailingEmptyPlates_[i]->setPosition(
        CCPoint(float(plates_.size() + i) * layout_.pageWidth, layout_.emptyPlateY));
}

int32_t HorizontalScroller::currentPage() const {
  // Zero for an empty strip, so callers never index past the end.
  if (plates_.empty()) return 0;
  // With x −700 and width 325, −trunc(−862.5) / 325 = 2.65 gives page 2; the result is clamped to
  // the real plates.
  const int32_t page = pageAt(container_->getPositionX(), layout_.pageWidth);
  return std::clamp(page, 0, int32_t(plates_.size()) - 1);
}

Scroller_plate* HorizontalScroller::currentPlate() const {
  return plates_.empty() ? nullptr : plates_[size_t(currentPage())];
}

std::string HorizontalScroller::currentPlateName() const {
  const Scroller_plate* plate = currentPlate();
  // Empty name when there are no plates.
  return plate ? plate->getName() : std::string();
}

// ---- paging ----

void HorizontalScroller::selectPage(int32_t index) {
  // Recorded even when out of range; scrollStep and sliderDragStep later compare against it.
  requestedPage_ = index;
  // Out-of-range indexes, such as the next page at the right end, do nothing else.
  if (index < 0 || index >= int32_t(plates_.size())) return;
  const float w = layout_.pageWidth;
  // A page that is not centred is only scrolled to; it is not acted on until it is selected again
  // while centred.
  if (index != pageAt(container_->getPositionX(), w)) {
    container_->stopAllActions();
    container_->runAction(CCSequence::create(CCMoveTo::create(kMoveSeconds, CCPoint(-float(index) * w, 0)),
                                             CCCallFunc::create(this, &HorizontalScroller::onMoveFinished), nullptr));
    // scrollStep keeps the thumb and plate scales following the move; onMoveFinished stops it.
    schedule(&HorizontalScroller::scrollStep);
    return;
  }
  // The page is already centred, so selecting it acts on its plate by mode.
  Scroller_plate* plate = plates_[size_t(index)];
  HorizontalScrollerOwner* screen = owner();
  switch (mode_) {
    case kTrackList:
      if (screen) screen->chooseTrack(plate, plate->getDisplayName());
      break;
    case kShopBasket:
      // In the basket a plate whose kind is not 0 and that is unlocked opens the purchase dialog;
      // otherwise, or without an owner, the plate just pulses.
      if (plate->kind != 0 && !plate->locked && screen)
        screen->openPurchaseDialog(plate->getName(), plate->getDisplayName(), plate->getDescription(),
                                   plate->getImageName(), plate->price, plate->bought);
      else
        pulsePlate(index);
      break;
    case kTricksList:
      // In the tricks list only an unbought, unlocked plate opens the dialog; anything else does
      // nothing.
      if (!plate->bought && !plate->locked && screen)
        screen->openPurchaseDialog(plate->getName(), plate->getDisplayName(), plate->getDescription(),
                                   plate->getImageName(), plate->price, plate->bought);
      break;
    default: break;
  }
}

// At the last page the index is out of range and selectPage ignores it.
void HorizontalScroller::scrollToNextPage() { selectPage(currentPage() + 1); }

void HorizontalScroller::scrollToPreviousPage() { selectPage(currentPage() - 1); }

void HorizontalScroller::scrollToPlateByName(const std::string& name) {
  // Nothing happens when that plate is already current; otherwise the first plate with that name
  // is selected.
  if (currentPlateName() == name) return;
  for (size_t i = 0; i < plates_.size(); ++i)
    if (plates_[i]->getName() == name) {
      selectPage(int32_t(i));
      return;
    }
}

// Like selectPage's move, but existing actions are not stopped, scrollStep is not scheduled and
// nothing is acted on; sliderDragStep uses it while the thumb is dragged.
void HorizontalScroller::moveToPage(int32_t index) {
  requestedPage_ = index;
  if (index < 0 || index >= int32_t(plates_.size())) return;
  container_->runAction(
      CCSequence::create(CCMoveTo::create(kMoveSeconds, CCPoint(-float(index) * layout_.pageWidth, 0)),
                         CCCallFunc::create(this, &HorizontalScroller::onMoveFinished), nullptr),
      true);
}

void HorizontalScroller::highlightCurrentPlate() {
  if (!plates_.empty()) pulsePlate(currentPage());
}

void HorizontalScroller::pulsePlate(int32_t index) {
  // index must be a valid plate. Scales the plate by 1.12 and back over 0.2 s, and stops
  // scrollStep so that refreshPlates does not reset the scale while the pulse runs.
  Scroller_plate* plate = plates_[size_t(index)];
  const float scale = plate->getScale();
  unschedule(&HorizontalScroller::scrollStep);
  plate->runAction(CCSequence::create(CCEaseSineInOut::create(CCScaleTo::create(0.1f, 1.12f * scale)),
                                      CCEaseSineInOut::create(CCScaleTo::create(0.1f, scale)), nullptr),
                   true);
}

// ---- marks ----

void HorizontalScroller::setPlateStateByName(const std::string& name, bool shown) {
  for (Scroller_plate* plate : plates_)
    if (plate->getName() == name && plate->tickMarker) plate->tickMarker->setVisible(shown);
}

void HorizontalScroller::uncheckPlatesByName(const std::string& name) {
  for (Scroller_plate* plate : plates_)
    if (plate->getName() == name) plate->equipped = false;
}

void HorizontalScroller::markPlatesByName(const std::string& name) {
  // Every plate with the name is marked, since names may repeat.
  for (Scroller_plate* plate : plates_)
    if (plate->getName() == name) plate->markBought();
  // Only gadgets and clothing go on to equip.
  if (groupCode_ != kGroupGadgets && groupCode_ != kGroupClothing) return;
  // A hidden equip button means the current plate was unbought, so buying it toggles it to
  // equipped and shows an enabled button.
  if (equipButton_ && !equipButton_->isVisible()) {
    onEquipButton(nullptr);
    showEquipButton(true, true);
  }
  // For gadgets the bought plate must end up equipped; when the block above already equipped it,
  // this check finds it equipped and does not toggle it back.
  if (groupCode_ == kGroupGadgets) {
    const Scroller_plate* plate = currentPlate();
    if (plate && !plate->equipped) onEquipButton(nullptr);
  }
}

std::vector<std::string> HorizontalScroller::checkedPlateNames() const {
  std::vector<std::string> names;
  for (const Scroller_plate* plate : plates_)
    if (plate->equipped) names.push_back(plate->getName());
  return names;
}

void HorizontalScroller::refreshTrackLocks() {
  for (Scroller_plate* plate : plates_) {
    // Logs each plate's kind.
    ccLog("%i", plate->kind);
    // Only kind-0 plates are checked against the catalogue.
    if (plate->kind != 0) continue;
    const TrackData* track = GameCatalogue::instance()->findTrack(plate->getName());
    // Plates whose track is not found, or is still locked, keep their lock.
    if (!track || track->isLocked()) continue;
    // The lock sprite is removed from the scene, and the pointer is cleared so that it is not
    // removed twice.
    if (plate->lockSprite) plate->lockSprite->removeFromParentCleanup(true);
    plate->lockSprite = nullptr;
    plate->locked = false;
  }
}

// ---- equip button ----

void HorizontalScroller::setEquipLabel(bool equipped) {
  // Kept so that refreshPlates changes the text only when the centred plate's state differs.
  equipLabelState_ = equipped;
  if (equipLabel_)
    equipLabel_->setString(
        Localization::instance()->getString(equipped ? "store_unequip_but" : "store_equip_but").c_str());
  // Localised texts differ in width, so the button is widened after each change.
  widenEquipButton();
}

void HorizontalScroller::showEquipButton(bool shown, bool enabled) {
  if (equipLabel_) equipLabel_->setVisible(shown);
  if (equipButton_) {
    equipButton_->setVisible(shown);
    equipButton_->setEnabled(enabled);
  }
}

void HorizontalScroller::widenEquipButton() {
  if (!equipButton_ || !equipLabel_) return;
  const float width = equipButton_->getContentSize().width;
  // The button should be at least 1.2 times the label's scaled width: a 200-wide label at scale 1
  // wants 240, so a 180-wide button gets scaleX 1.333. The button is never narrowed.
  const float wanted = 1.2f * equipLabel_->getContentSize().width * equipLabel_->getScaleX();
  if (width > 0 && width * equipButton_->getScaleX() < wanted) equipButton_->setScaleX(wanted / width);
}

void HorizontalScroller::onEquipButton(CCObject*) {
  playClick();
  Scroller_plate* plate = currentPlate();
  if (!plate) return;
  // Toggles the current plate, then updates its tick marker and the label to match.
  plate->equipped = !plate->equipped;
  setPlateStateByName(plate->getName(), plate->equipped);
  setEquipLabel(plate->equipped);
  if (groupCode_ != kGroupGadgets) return;
  // equipLabelState_ was just set to the plate's new state; only gadgets report it to the owner.
  if (HorizontalScrollerOwner* screen = owner()) screen->equipGadget(plate->getName(), equipLabelState_);
}

void HorizontalScroller::refreshEquipButton() {
  if (plates_.empty()) return;
  // The first plate is the focused one at start, so the button reflects it.
  const Scroller_plate* first = plates_.front();
  setEquipLabel(first->equipped);
  // An unbought first plate hides and disables the equip button.
  if (groupCode_ == kGroupGadgets || groupCode_ == kGroupClothing) showEquipButton(first->bought, first->bought);
}

void HorizontalScroller::setButtonsEnabled(bool enabled) {
  setTouchEnabled(enabled);
  if (equipButton_) equipButton_->setEnabled(enabled);
}

// ---- touches ----

CCPoint HorizontalScroller::corrected(const CCPoint& screenPoint) const {
  const float parentScale = getParent() ? getParent()->getScaleX() : 1;
  // Only x is corrected, by (2 − own scale) × (2 − parent scale): own scale 1 and parent 0.8
  // multiply x by 1.2.
  return CCPoint(screenPoint.x * (2 - getScaleX()) * (2 - parentScale), screenPoint.y);
}

void HorizontalScroller::touchesBegan(CCSet* touches, CCEvent*) {
  // Only one touch is followed at a time; others are ignored until it ends.
  if (activeTouch_) return;
  CCTouch* touch = firstTouch(touches);
  if (!touch) return;
  switch (touch->getButton()) {
    // Buttons 3 and 4 are the wheel, paging forward and back; only button 0 starts a drag.
    case 3: scrollToNextPage(); return;
    case 4: scrollToPreviousPage(); return;
    case 0: break;
    default: return;
  }
  // From the first press on, the thumb is no longer centred each frame.
  unschedule(&HorizontalScroller::centreSingleSlider);
  activeTouch_ = touch;
  // Held until touchesEnded or the destructor releases it.
  activeTouch_->retain();
  sliderDrag_ = false;
  touchStart_ = touch->getScreenLocation();
  touchPoint_ = convertTouchToLocalSpace(touch);
  const float yc = container_->convertTouchToLocalSpace(touch).y;
  const float half = layout_.bandHeight / 2;
  // Inside the plate band, measured in the container's space.
  if (yc >= -half && yc <= half) {
    container_->stopAllActions();
    plateDrag_ = true;
    unschedule(&HorizontalScroller::refreshPlates);
    // Samples the container's movement every 0.01 s for the release glide.
    scheduleInterval(&HorizontalScroller::sampleVelocity, 0.01f);
    schedule(&HorizontalScroller::scrollStep);
    lastSampled_ = container_->getPosition();
    // touchStart_ and previousTouch_ are corrected like every later move, so the deltas match.
    touchStart_ = corrected(touchStart_);
    previousTouch_ = touchStart_;
    // Samples from an earlier drag must not push this one.
    samples_.fill(0);
    return;
  }
  plateDrag_ = false;
  // A press within 50 units of the slider line, with at least two plates, starts a thumb drag; a
  // press 80 or more from the thumb first jumps the thumb there.
  if (std::fabs(touchPoint_.y - layout_.sliderY) < 50 && plates_.size() >= 2) {
    if (std::fabs(touchPoint_.x - thumb_->getPositionX()) >= 80)
      thumb_->setPosition(CCPoint(touchPoint_.x, layout_.sliderY));
    // In the tricks list the thumb jumps but is not dragged, because its art is hidden.
    sliderDrag_ = mode_ != kTricksList;
    lastSampled_ = container_->getPosition();
    touchStart_ = corrected(touchStart_);
    previousTouch_ = touchStart_;
    // sliderDragStep pages to the nearest stop, and refreshPlates keeps the scales following.
    schedule(&HorizontalScroller::sliderDragStep);
    schedule(&HorizontalScroller::refreshPlates);
  }
}

void HorizontalScroller::touchesMoved(CCSet* touches, CCEvent*) {
  // Moves of any other touch are ignored.
  if (!activeTouch_ || !touches || !touches->containsObject(activeTouch_)) return;
  if (sliderDrag_) thumb_->setPosition(CCPoint(convertTouchToLocalSpace(activeTouch_).x, layout_.sliderY));
  if (plateDrag_) {
    const CCPoint current = corrected(activeTouch_->getScreenLocation());
    // The container moves by the finger's corrected horizontal travel since the last move.
    container_->setPositionX(container_->getPositionX() + current.x - previousTouch_.x);
    previousTouch_ = current;
  }
}

void HorizontalScroller::touchesEnded(CCSet* touches, CCEvent*) {
  // Only the followed touch, and only in its ended phase, finishes the drag.
  if (!activeTouch_ || !touches || !touches->containsObject(activeTouch_) ||
      activeTouch_->getPhase() != kCCTouchPhaseEnded)
    return;
  CCTouch* touch = activeTouch_;
  // Cleared first so that a new touch can begin, even though this one is released only at the end.
  activeTouch_ = nullptr;
  if (sliderDrag_) {
    const int32_t stop = nearestSliderStop();
    // The thumb settles on the nearest stop; sliderDragStep has already paged the container.
    if (stop >= 0) thumb_->setPosition(CCPoint(sliderStops_[size_t(stop)], layout_.sliderY));
    unschedule(&HorizontalScroller::sliderDragStep);
    // The thumb follows the pages again.
    sliderDrag_ = false;
  }
  if (plateDrag_) {
    // update bounces the container back if it ends beyond either bound.
    schedule(&HorizontalScroller::update);
    touchEnd_ = corrected(touch->getScreenLocation());
    const float w = layout_.pageWidth;
    // Under 30 units of travel counts as a tap on the plate under the finger: with width 325 and a
    // container-local x of 400, along is 562.5, which gives page 1. A tap left of plate 0 gives a
    // negative along and does nothing.
    if (std::fabs(touchStart_.x - touchEnd_.x) < 30) {
      const float along = w / 2 + container_->convertTouchToLocalSpace(touch).x;
      if (along >= 0) {
        const int32_t page = int32_t(along / w);
        // Selects the page (acting on it if it is already centred), then moves to it regardless.
        selectPage(page);
        container_->stopAllActions();
        container_->runAction(CCSequence::create(CCMoveTo::create(kMoveSeconds, CCPoint(-float(page) * w, 0)),
                                                 CCCallFunc::create(this, &HorizontalScroller::onMoveFinished),
                                                 nullptr));
        schedule(&HorizontalScroller::scrollStep);
      }
    } else {
      glideDuration_ = 0.5f;
      // With a 0.5 s glide this is 20 times the mean per-sample movement.
      const float velocity = 10 / glideDuration_ * averageVelocity();
      const float x = container_->getPositionX();
      // Lands on a page boundary: x −400, velocity −200 and width 325 give (−600 − 162.5) / 325 =
      // −2.35, so page −2, target 2 and a move of −650 − (−400) = −250.
      const int32_t page = int32_t((x + velocity - w / 2) / w);
      const int32_t target = -page;
      // A target past either end glides by the raw velocity instead, and update then bounces it
      // back.
      const CCPoint move = target >= 0 && target < int32_t(plates_.size()) ? CCPoint(float(page) * w - x, 0)
                                                                          : CCPoint(velocity, 0);
      container_->runAction(CCSequence::create(CCEaseSineOut::create(CCMoveBy::create(glideDuration_, move)),
                                               CCCallFunc::create(this, &HorizontalScroller::onMoveFinished),
                                               nullptr),
                            true);
    }
  }
  // Balances the retain in touchesBegan.
  touch->release();
}

float HorizontalScroller::averageVelocity() const {
  float sum = 0;
  for (int32_t sample : samples_) sum += float(sample);
  // Mean of the ring of samples, each one the container's whole-unit change in x over one sampling
  // tick.
  return sum / float(samples_.size());
}

void HorizontalScroller::sampleVelocity(float) {
  // Overwrites the oldest sample, so the average covers only the latest ticks.
  samples_[size_t(sampleIndex_)] = int32_t(container_->getPositionX() - lastSampled_.x);
  sampleIndex_ = (sampleIndex_ + 1) % int32_t(samples_.size());
  lastSampled_ = container_->getPosition();
}

// ---- bounce ----

void HorizontalScroller::update(float) {
  const float offset = -container_->getPositionX();
  // Left of the first page the container always bounces with a push; right of the last it pushes
  // only if it is still moving.
  if (offset < minimumOffset_)
    bounce(-minimumOffset_, true);
  else if (offset > maximumOffset_)
    bounce(-maximumOffset_, std::fabs(averageVelocity()) >= 0.01f);
}

void HorizontalScroller::bounce(float target, bool withPush) {
  // The bounce's steps take an eighth of the glide time each, 0.0625 s for the 0.5 s glide.
  const float d = glideDuration_;
  container_->stopAllActions();
  // Blocks snapBackIfOutOfBounds until onBounceFinished.
  bouncing_ = true;
  CCFiniteTimeAction* back = CCEaseSineIn::create(CCMoveTo::create(0.125f * d, CCPoint(target, 0)));
  CCFiniteTimeAction* done = CCCallFunc::create(this, &HorizontalScroller::onBounceFinished);
  // The push carries on a little in the drag's direction, 1.25 × duration × average velocity,
  // before easing back to the bound.
  if (withPush)
    container_->runAction(CCSequence::create(
        CCEaseSineOut::create(CCMoveBy::create(0.125f * d, CCPoint(1.25f * d * averageVelocity(), 0))), back, done,
        nullptr));
  else
    container_->runAction(CCSequence::create(back, done, nullptr));
  // The bounce action now owns the container, so sampling, bound checks and thumb tracking stop.
  unschedule(&HorizontalScroller::sampleVelocity);
  unschedule(&HorizontalScroller::update);
  unschedule(&HorizontalScroller::scrollStep);
  refreshPlates(0);
}

void HorizontalScroller::onBounceFinished() {
  bouncing_ = false;
  // One last step puts the thumb and the plate scales where the bounce ended.
  scrollStep(0);
}

void HorizontalScroller::snapBackIfOutOfBounds() {
  const float offset = -container_->getPositionX();
  // Only starts a bounce check when one is not already running.
  if (!bouncing_ && (offset < minimumOffset_ || offset > maximumOffset_)) schedule(&HorizontalScroller::update);
}

void HorizontalScroller::onMoveFinished() {
  // Every per-frame step of the move stops, and the scales are set once for the resting page.
  unschedule(&HorizontalScroller::sampleVelocity);
  unschedule(&HorizontalScroller::update);
  unschedule(&HorizontalScroller::scrollStep);
  refreshPlates(0);
}

// ---- per-frame steps ----

void HorizontalScroller::scrollStep(float) {
  // While the thumb is being dragged it leads, so it is not moved to follow the pages.
  if (!sliderDrag_) {
    const float x = -container_->getPositionX();
    bool moved = false;
    if (plates_.size() <= 1) {
      // With one plate the thumb follows the container's x while it stays within −601 to 600.
      if (x > -601 && x < 600) {
        thumb_->setPosition(CCPoint(container_->getPositionX(), layout_.sliderY));
        moved = true;
      }
    } else {
      // Maps offset 0 to the last page's offset onto −600 to 600: three plates of width 325 at
      // offset 325 give 325 × 1200 / 650 − 600 = 0.
      const float t = x * 1200 / (float(plates_.size() - 1) * layout_.pageWidth) - 600;
      if (t > -601 && t < 601) {
        thumb_->setPosition(CCPoint(t, layout_.sliderY));
        moved = true;
      }
    }
    // The page the thumb is nearest becomes the requested one, so sliderDragStep does not page
    // again.
    if (moved) requestedPage_ = nearestSliderStop();
  }
  refreshPlates(0);
}

void HorizontalScroller::refreshPlates(float) {
  const float w = layout_.pageWidth;
  const float x = -container_->getPositionX();
  // The nearest page: x 200 and width 325 give trunc(362.5) / 325 = 1.11, so page 1.
  const int32_t i = int32_t(std::trunc(x + w / 2) / w);
  // Nothing changes when the strip is dragged more than half a page right of page 0 or the page is
  // out of range.
  if (container_->getPositionX() > w / 2 || i < 0 || i >= int32_t(plates_.size())) return;
  // Signed fraction of a page away from the centred plate; the example above gives −0.385.
  const float f = x / w - float(i);
  Scroller_plate* centred = plates_[size_t(i)];
  for (Scroller_plate* plate : plates_)
    if (plate != centred) plate->setScale(layout_.baseScale);
  // Focus falls off with distance: focus scale 1.05 at f 0.1 gives 0.95. Below the base scale the
  // centred plate keeps its last scale.
  const float focus = layout_.focusScale - std::fabs(f);
  if (focus >= layout_.baseScale) centred->setScale(focus);

  // Equip labels, buttons and caption colours exist only in the basket.
  if (mode_ != kShopBasket) return;
  if (centred->equipped != equipLabelState_) setEquipLabel(centred->equipped);
  // The work below runs only when the centred page changes.
  if (i == focusedPage_) return;
  // Only a bought plate gets a shown, enabled equip button.
  if (groupCode_ == kGroupGadgets || groupCode_ == kGroupClothing) showEquipButton(centred->bought, centred->bought);
  // The previously focused caption goes back to white, if that page still exists.
  if (focusedPage_ >= 0 && focusedPage_ < int32_t(plates_.size()) && plates_[size_t(focusedPage_)]->caption)
    plates_[size_t(focusedPage_)]->caption->setColor(palette::kWhite);
  if (centred->caption) centred->caption->setColor(palette::kGold);
  focusedPage_ = i;
}

void HorizontalScroller::sliderDragStep(float) {
  // Nothing to snap to without plates.
  if (sliderStops_.empty()) return;
  const float x = thumb_->getPositionX();
  if (x < -600) {
    // A thumb dragged past either end is pulled one unit inside the outer stop.
    thumb_->setPosition(CCPoint(sliderStops_.front() + 1, layout_.sliderY));
  } else if (x > 600) {
    thumb_->setPosition(CCPoint(sliderStops_.back() - 1, layout_.sliderY));
  } else {
    const int32_t stop = nearestSliderStop();
    // Pages only when the nearest stop differs from the last requested page, so a held thumb does
    // not restart the move each frame.
    if (stop != requestedPage_) moveToPage(stop);
  }
}

void HorizontalScroller::centreSingleSlider(float) {
  // Zero or one plate keeps the thumb in the middle of the line.
  if (plates_.size() < 2) thumb_->setPosition(CCPoint(0, layout_.sliderY));
}

int32_t HorizontalScroller::nearestSliderStop() const {
  int32_t best = -1;
  int32_t bestDistance = 10000;
  for (size_t i = 0; i < sliderStops_.size(); ++i) {
    // Distances are truncated to whole units.
    const int32_t distance = std::abs(int32_t(thumb_->getPositionX() - sliderStops_[i]));
    // Strictly less, so on a tie the lower stop wins; no stops, or all 10000 or more away, give
    // −1.
    if (distance < bestDistance) {
      bestDistance = distance;
      best = int32_t(i);
    }
  }
  return best;
}
