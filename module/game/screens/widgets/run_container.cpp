/*
 * Builds a credits roll: a caption and rows of labels in one layer, text_, that scrolls up and
 * jumps back to 0 after the last row has passed. addEntry lays out each entry's labels at the row
 * counted by rows_, then advances it. startScrolling moves text_ up 50 units a second and
 * schedules update, which wraps it and unlocks an achievement when no touch has begun. A press
 * stops the motion and drags the roll, and the wheel steps it by 40. Releasing the press scrolls
 * again, and clampY bounds these moves.
 */
#include "module/game/screens/widgets/run_container.h"

#include <algorithm>

#include "module/framework/actions/cc_move_by.h"
#include "module/framework/actions/cc_repeat_forever.h"
#include "module/framework/base/cc_set.h"
#include "module/framework/director/cc_director.h"
#include "module/framework/input/cc_touch.h"
#include "module/framework/base/cc_log.h"
#include "module/framework/text/cc_label_ttf.h"
#include "module/game/base/build_config.h"
#include "module/game/screens/palette.h"
#include "module/game/screens/screen_assets.h"
#include "module/game/services/achievements/achievements.h"

using namespace scene2d;

namespace {

constexpr int32_t kWheelUp = 3, kWheelDown = 4, kPress = 0;  // the touches' buttons
constexpr float kTitleWidth = 900;

}  // namespace

RunContainer::RunContainer(std::string caption) : caption_(std::move(caption)) {
  CCLayer::init();
  autorelease();
  window_ = CCDirector::shared()->getWinSize();
  setTouchEnabled(true);
  rows_ = 0;
  selectGraphicsSet();
  graphicsScale_ = getGraphicsScale();
  // Depends on the height alone; a 768-high window at graphics scale 1 gives 0.5.
  scale_ = window_.height / 1536 * graphicsScale_;

  text_ = CCLayer::create();
  text_->setScale(scale_);
  addChildZ(text_, 0);

  captionLabel_ = screenLabel(caption_, 100);
  if (captionLabel_) {
    captionLabel_->setColor(palette::kWhite);
    captionLabel_->setScale(1 / graphicsScale_);
    captionLabel_->setPosition(
        CCPoint(window_.width / 2, window_.height / 2 + 200 / graphicsScale_ - 880 / graphicsScale_));
    text_->addChildZ(captionLabel_, 0);
  }
}

float RunContainer::rowY(int row) const {
  // Row 0 sits 880 units below the centre and each row 38 lower, in text_'s unscaled units over
  // the graphics scale.
  return window_.height / 2 + (-kRowHeight * float(row) - 880) / graphicsScale_;
}

float RunContainer::wrapY() const {
  // Grows with rows_. 10 rows in a 768-high window at scale 1 give 921.6 + 342 * 0.5 = 1092.6, and
  // limitY gives 960 + 171 = 1131.
  return window_.height / 2 * 2.4f + ((float(rows_) * kRowHeight - kRowHeight) * scale_) / graphicsScale_;
}

float RunContainer::limitY() const {
  return window_.height / 2 * 2.5f + ((float(rows_) * kRowHeight - kRowHeight) * scale_) / graphicsScale_;
}

float RunContainer::clampY(float y) const {
  // The upper check reads the current position, not y, so a move may pass the limit once and the
  // next move returns to it. The lower bound is 0, the roll's starting position.
  if (text_->getPositionY() > limitY()) return limitY();
  return std::max(y, 0.0f);
}

void RunContainer::setEntries(const std::vector<CreditsEntry>& entries) {
  entries_ = entries;
  // Entries go below any rows already laid out, since rows_ is not reset.
  for (const CreditsEntry& entry : entries_) addEntry(entry.title, entry.lines);
}

// Places the label at row rows_ without advancing it; addEntry does the advancing.
CCLabelTTF* RunContainer::addLabel(const std::string& text, float size, const CCPoint& anchor, float x) {
  CCLabelTTF* label = screenLabel(text, size);
  if (!label) return nullptr;
  label->setAnchorPoint(anchor);
  label->setScale(1 / graphicsScale_);
  label->setPosition(CCPoint(x, rowY(rows_)));
  text_->addChildZ(label, 1);
  return label;
}

void RunContainer::addEntry(const std::string& title, const std::vector<std::string>& lines) {
  const float centre = window_.width / 2;
  ++rows_;  // an empty row before each entry
  int extra = 0;
  // Headline lines are large, centred and take two rows each; untitled lines are centred; titled
  // lines start just left of the centre line, beside the title.
  const bool headline = title == "#1";
  if (!title.empty() && !headline) {
    // The title ends at the centre line, beside the lines that start there;
    // a title wider than its box wraps and takes the rows it needs after them.
    float width = 0;
    if (CCLabelTTF* measure = screenLabel(title, 47)) width = measure->getContentSize().width;
    // Whole title-box widths: a title measuring 1900 units adds 2 rows after its lines.
    extra = int(width / kTitleWidth);
    CCLabelTTF* label = CCLabelTTF::createWithDimensions((title + " ").c_str(), kScreenFont, 47,
                                                         CCSize(kTitleWidth, 0), kCCTextAlignmentRight);
    if (label) {
      label->setAnchorPoint(CCPoint(1, 1));
      label->setScale(1 / graphicsScale_);
      label->setPosition(CCPoint(centre + 6 / graphicsScale_, rowY(rows_)));
      text_->addChildZ(label, 1);
    }
  }
  for (const std::string& line : lines) {
    if (headline) {
      if (CCLabelTTF* label = addLabel(line, 65, CCPoint(0.5f, 1), centre)) label->setColor(palette::kWhite);
      ++rows_;  // a headline takes two rows
    } else if (title.empty()) {
      if (CCLabelTTF* label = addLabel(line, 35, CCPoint(0.5f, 1), centre)) label->setColor(palette::kPaleYellow);
    } else {
      if (CCLabelTTF* label = addLabel(line, 35, CCPoint(0, 1), centre - 6 / graphicsScale_))
        label->setColor(palette::kPaleYellow);
    }
    ++rows_;
  }
  rows_ += extra;
}

void RunContainer::startScrolling() {
  text_->runAction(CCRepeatForever::create(CCMoveBy::create(1, CCPoint(0, 50))));
  // update checks for the wrap each frame; stopScrolling only stops the motion and leaves it
  // scheduled.
  schedule(&RunContainer::update);
}

void RunContainer::stopScrolling() { text_->stopAllActions(); }

void RunContainer::update(float) {
  if (text_->getPositionY() <= wrapY()) return;
  text_->setPositionY(0);
  if (!touched_) Achievements::unlockHypnotic();
}

void RunContainer::touchesBegan(CCSet* touches, CCEvent*) {
  touched_ = true;
  // touched_ is set before the guard, so even ignored touches block the achievement. While a press
  // is tracked, other presses and wheel steps are ignored.
  if (tracked_ || touches->count() == 0) return;
  auto* touch = static_cast<CCTouch*>(touches->anyObject());
  switch (touch->getButton()) {
    case kPress:
      tracked_ = touch;
      text_->stopAllActions();
      dragPoint_ = convertTouchToLocalSpace(touch);
      break;
    case kWheelUp: text_->setPositionY(clampY(text_->getPositionY() + kWheelStep)); break;
    case kWheelDown: text_->setPositionY(clampY(text_->getPositionY() - kWheelStep)); break;
    default: break;
  }
}

void RunContainer::touchesMoved(CCSet* touches, CCEvent*) {
  if (!tracked_) return;
  for (CCObject* object : *touches) {
    auto* touch = static_cast<CCTouch*>(object);
    if (touch != tracked_) continue;
    const CCPoint local = convertTouchToLocalSpace(touch);
    // Moving the finger up makes d negative, so the roll rises by the same distance.
    const float d = dragPoint_.y - local.y;
    text_->setPositionY(clampY(text_->getPositionY() - d));
    dragPoint_ = local;
  }
}

void RunContainer::touchesEnded(CCSet* touches, CCEvent*) {
  if (!tracked_) return;
  for (CCObject* object : *touches) {
    auto* touch = static_cast<CCTouch*>(object);
    // Only the tracked press ending restarts scrolling. Wheel touches never become tracked_, so
    // they leave the roll's motion as it was.
    if (touch == tracked_ && touch->getPhase() == kCCTouchPhaseEnded) {
      tracked_ = nullptr;
      startScrolling();
    }
  }
  ccLog("Scal = %f", double(text_->getPositionY()));
}
