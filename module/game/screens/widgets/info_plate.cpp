/*
 * Shows the player's rating and coin balance in a strip, and counts the balance up or down when it
 * changes. init scales a content layer from the window against a 2048 x 1536 design. buildLayout
 * then places the sheet pictures and two labels from one anchor, and starts a count when the
 * balance differs from the static last shown value. startCoinCount picks a step and an interval.
 * stepCoinCount adds one step per call and reschedules itself through a delay-then-call sequence
 * until the target is reached, moving the row left as the text grows. A file-scope pointer names
 * the latest plate, so refreshCurrent can reach it from anywhere.
 */
#include "module/game/screens/widgets/info_plate.h"

#include <cstdlib>
#include <cstring>

#include "module/framework/actions/cc_call_func.h"
#include "module/framework/actions/cc_delay_time.h"
#include "module/framework/actions/cc_sequence.h"
#include "module/framework/director/cc_director.h"
#include "module/framework/sprites/cc_sprite.h"
#include "module/framework/sprites/cc_sprite_batch_node.h"
#include "module/framework/sprites/cc_sprite_frame_cache.h"
#include "module/framework/text/cc_label_bmfont.h"
#include "module/framework/text/cc_label_ttf.h"
#include "module/game/base/build_config.h"
#include "module/game/screens/palette.h"
#include "module/game/screens/placement.h"
#include "module/game/screens/screen_assets.h"
#include "module/game/screens/screen_scene.h"
#include "module/game/screens/widgets/info_plate_layout.h"
#include "module/game/services/player/user_record.h"

using namespace scene2d;

namespace {

// The constructor and init both set it. The destructor clears it only while it still names that
// plate, so an older plate's end leaves a newer one current.
InfoPlate* g_current = nullptr;
// Changes larger than kSmallChange move by delta / 32 per step, so they take about 32 steps
// whatever their size; smaller ones move 10 at a time.
constexpr int32_t kLargeChangeDivisor = 32;
constexpr int32_t kSmallChange = 500;
// Text length, trailing space included, that fits without shifting: "12345 " has 6 characters, and
// "123456 " moves everything left.
constexpr size_t kRoomyText = 6;

int32_t profileCoins() {
  UserRecord* record = UserRecord::current();
  return record ? record->getCoins() : 0;
}

int32_t profileRating() {
  UserRecord* record = UserRecord::current();
  return record ? record->getRating() : 0;
}

std::string numberText(int32_t value) { return std::to_string(value) + " "; }

void moveTo(CCNode* node, float x, float y) {
  if (node) node->setPosition(CCPoint(x, y));
}

}  // namespace

InfoPlate* InfoPlate::current() { return g_current; }
// -1 until the first buildLayout seeds it from the profile; after that only counts change it.
int32_t InfoPlate::lastShownCoins_ = -1;

InfoPlate::InfoPlate(ModalDialogCallback* owner) : owner_(owner) { g_current = this; }

InfoPlate::~InfoPlate() {
  if (g_current == this) g_current = nullptr;
}

bool InfoPlate::init() {
  if (!CCLayer::init()) return false;
  autorelease();
  const CCSize& win = CCDirector::shared()->getWinSize();
  width_ = win.width;
  height_ = win.height;
  selectGraphicsSet();
  folder_ = getGraphicsFolder();
  suffix_ = getGraphicsSuffix();
  graphicsScale_ = getGraphicsScale();
  designScaleX_ = width_ / 2048 * graphicsScale_;
  designScaleY_ = height_ / 1536 * graphicsScale_;

  content_ = CCLayer::create();
  addChildZ(content_, 0);
  if (isScreen1136x640()) {
    content_->setScaleX(0.83f * 0.88f * designScaleX_);
    content_->setScaleY(0.83f * 0.88f * designScaleY_);
    content_->setPosition(CCPoint(65, 32));
  } else {
    content_->setScaleX(0.83f * designScaleX_);
    content_->setScaleY(0.83f * designScaleY_);
  }
  buildLayout();
  g_current = this;
  return true;
}

void InfoPlate::buildLayout() {
  step_ = 10;
  up_ = true;
  if (lastShownCoins_ == -1) lastShownCoins_ = profileCoins();

  CCSpriteFrameCache::shared()->addFramesWithFile(("info_plate_content" + suffix_ + ".plist").c_str());
  batch_ = CCSpriteBatchNode::create(("info_plate_content" + suffix_ + ".png").c_str(), 29);
  if (batch_) {
    batch_->setPosition(CCPoint(0, 0));
    content_->addChildZ(batch_, 0);
  }

  // Icons and labels scale Y by k, so under the content layer's unequal X and Y scales their
  // effective Y scale equals X and they keep their shape; a 1024 x 768 window gives k = 1.
  const float k = designScaleX_ / designScaleY_;
  const float g = graphicsScale_;
  originX_ = width_ / 2 + 690 / g;
  originY_ = height_ / 2 + 740 / g;
  CCNode* const sheets[] = {batch_};
  const PlacedSprites pictures =
      place(infoPlatePictures(), {CCSize(width_, height_), g, suffix_, sheets, nullptr, CCPoint(originX_, originY_)});
  background_ = pictures["background"];
  star_ = pictures["star"];
  money_ = pictures["money"];
  for (CCSprite* icon : {background_, star_, money_})
    if (icon) {
      icon->setScaleX(1.2f);
      icon->setScaleY(1.2f * k);
    }
  // The narrow screen's plate sits on the anchor itself.
  if (background_ && isScreen1136x640()) background_->setPositionX(originX_);

  rating_ = screenLabel(numberText(profileRating()), 30);
  if (rating_) {
    rating_->setColor(palette::kWhite);
    rating_->setScaleX(2.4f);
    rating_->setScaleY(2.4f * k);
    rating_->setPosition(CCPoint(originX_ - 256 / g, originY_));
    content_->addChildZ(rating_, 1);
  }
  coins_ = CCLabelBMFont::create(numberText(profileCoins()).c_str(), "./Fonts/coins_anim.fnt");
  if (coins_) {
    coins_->setColor(palette::kWhite);
    coins_->setAnchorPoint(CCPoint(0, 0.5f));
    coins_->setScaleX(1.0f);
    coins_->setScaleY(k);
    coins_->setPosition(CCPoint(originX_ - 54 / g, originY_));
    content_->addChildZ(coins_, 1);
  } else {
    screenSprite("./Fonts/coins_anim.fnt");  // traced once as missing
  }

  // The label first shows the real balance; startCoinCount then rewinds shown_ to the last shown
  // value, and its first step replaces the text at once.
  target_ = shown_ = profileCoins();
  relayout();
  if (lastShownCoins_ != target_) startCoinCount(target_ - lastShownCoins_);
}

void InfoPlate::relayout() {
  if (!coins_) return;
  const size_t n = std::strlen(coins_->getString());
  if (n <= kRoomyText) return;
  const float g = graphicsScale_;
  // Seven characters give a = 40 and eight give 80, over the graphics scale; six or fewer return
  // earlier and move nothing. Star and rating then use bases of 395 and 246 instead of the table's
  // 410 and 256.
  const float a = (40.0f * float(n) - 240.0f) / g;
  moveTo(coins_, originX_ - 54 / g - a, originY_);
  moveTo(star_, originX_ - 395 / g - a, originY_);
  moveTo(money_, originX_ - 112 / g - a, originY_);
  moveTo(rating_, originX_ - 246 / g - a, originY_);
}

void InfoPlate::setCoinsText(int32_t coins) {
  if (coins_) coins_->setString(numberText(coins).c_str());
}

void InfoPlate::startCoinCount(int32_t delta) {
  up_ = delta > 0;
  shown_ = lastShownCoins_;
  // The shared value takes the final balance as the count starts, so a plate built during the
  // count shows that balance without counting.
  lastShownCoins_ = profileCoins();
  target_ = shown_ + delta;
  // 1000 to 3000 is a delta of 2000, so step = 2000 / 32 = 62 and interval = 62 / 2000 = 0.031 s;
  // 200 uses steps of 10 every 10 / 200 = 0.05 s. Either way the count lasts about one second, and
  // negative deltas get negative steps.
  if (std::abs(delta) <= kSmallChange) step_ = delta < 0 ? -10 : 10;
  else step_ = delta / kLargeChangeDivisor;
  interval_ = float(std::abs(step_)) / float(std::abs(delta));
  stepCoinCount();
}

void InfoPlate::stepCoinCount() {
  // Ends the chain once shown_ has reached target_ in the count's direction; an overshooting step
  // is clamped, as 2984 + 62 lands on 3000.
  if (!(up_ ? shown_ < target_ : shown_ > target_)) return;
  shown_ += step_;
  if (up_ ? shown_ > target_ : shown_ < target_) shown_ = target_;
  const std::string text = numberText(shown_);
  setCoinsText(shown_);
  // longestText_ only grows, so relayout runs once per new text length rather than on every step.
  if (text.size() > longestText_ && text.size() > kRoomyText) {
    longestText_ = text.size();
    relayout();
  }
  runAction(CCSequence::createWithTwo(CCDelayTime::create(interval_),
                                      CCCallFunc::create(this, &InfoPlate::stepCoinCount)));
}

void InfoPlate::refreshCoins() {
  const int32_t coins = profileCoins();
  if (coins != lastShownCoins_) {
    startCoinCount(coins - lastShownCoins_);
  } else {
    setCoinsText(coins);
    relayout();
  }
  if (rating_) rating_->setString(numberText(profileRating()).c_str());
}

void InfoPlate::refreshCurrent() {
  // With no plate alive nothing happens and the shared value stays, so the next plate built counts
  // the change.
  if (g_current) g_current->refreshCoins();
}
