/*
 * Builds the options screen's drop-down inside create: the header button with its label and
 * arrows, then a hidden list layer holding the background pieces and a ClippedLayer whose
 * rectangle covers the rows that fit below the header. The rows are menu items under the clipped
 * layer, kept in itemButtons_ and itemLabels_ at matching indexes, and a slider is added only when
 * the rows are taller than the visible height. open and close flip the arrows, the list's
 * visibility and touch input, and coordinate with the sibling drop-down and the owner's credits
 * button. Dragging the slider or turning the wheel moves it, and layoutItems shifts the rows to
 * match.
 */
#include "module/game/screens/widgets/drop_down.h"

#include <cmath>

#include "module/framework/base/cc_set.h"
#include "module/framework/director/cc_director.h"
#include "module/framework/input/cc_touch.h"
#include "module/framework/menu/cc_menu.h"
#include "module/framework/menu/menu_item_sprite_animated.h"
#include "module/framework/sprites/cc_sprite.h"
#include "module/framework/text/cc_label_ttf.h"
#include "module/game/screens/placement.h"
#include "module/game/screens/screen_assets.h"
#include "module/game/screens/widgets/clipped_layer.h"

using namespace scene2d;

namespace {

// The header, row, list background and end piece are loaded through image() or place; a missing
// background, end piece or row image gives zero-sized pieces rather than a failure.
constexpr char kHeaderImage[] = "Graphics/GUI/Dropdown_2.png";
constexpr char kHeaderDisabled[] = "Graphics/GUI/Dropdown_2-2.png";
constexpr char kRowImage[] = "Graphics/GUI/Dropdown_1.png";
constexpr char kRowDisabled[] = "Graphics/GUI/Dropdown_1-2.png";
constexpr char kListBackground[] = "Graphics/GUI/Dropdown_bg.png";
constexpr char kEndPiece[] = "Graphics/GUI/Dropdown_1_end.png";
// Distance the slider moves for one wheel click, in the list's local units.
constexpr float kSliderWheelStep = 20;

// The list in the design's units (the container's scale is the window's):
// the header's button, then on the header its text and arrows; the slider
// of a list longer than it shows, from the end piece's middle; and each
// row's button and text, from the row's place.
constexpr Placement kHeader[] = {
    // element  sheet  shows                                                            x  y  z
    {"header",  0,     shows::imageButton(kHeaderImage, kHeaderImage, kHeaderDisabled), 0, 0, 0},
};

constexpr Placement kOnHeader[] = {
    // element     sheet  shows                                                          x    y   z
    {"text",       0,     shows::givenText(75),                                          400, 80, 0},
    {"arrow down", 0,     shows::image("Graphics/GUI/Dropdown_arrowdown.png").orEmpty(), 700, 70, 0},
    {"arrow up",   0,     shows::image("Graphics/GUI/Dropdown_arrowup.png").orEmpty(),   700, 70, 0},
};

constexpr Placement kSlider[] = {
    // element  sheet  shows                                                         x    y    z  from          anchor
    {"slider",  0,     shows::image("Graphics/GUI/Dropdown_slider.png").orEmpty(),   -30, -70, 3, box::kCentre, box::kTop},
    // Its height is the list's: set where the list is measured.
    {"track",   0,     shows::image("Graphics/GUI/Dropdown_vertline.png").orEmpty(), -30, 0,   2},
};

constexpr Placement kRow[] = {
    // element  sheet  shows                                                   x    y  z
    {"row",     0,     shows::imageButton(kRowImage, kRowImage, kRowDisabled), -15, 0, 1},
    {"text",    0,     shows::givenText(65),                                   -15, 0, 3},
};

// The image, or an empty sprite of no size so that a missing picture
// leaves a working list.
CCSprite* image(const char* path) {
  // screenSprite gives null when the file is missing; the empty sprite then has zero height, which
  // init's row count guards against.
  if (CCSprite* sprite = screenSprite(path)) return sprite;
  return emptySprite();
}

float heightOf(CCNode* node) { return node->getContentSize().height; }

}  // namespace

DropDown::DropDown(std::vector<std::string> items, int32_t selected, DropDownOwner* owner, int32_t id,
                   CCPoint position)
    : id_(id), owner_(owner), items_(std::move(items)), selected_(selected), position_(position) {}

DropDown::~DropDown() = default;

DropDown* DropDown::create(std::vector<std::string> items, int32_t selected, DropDownOwner* owner, int32_t id,
                           CCPoint position) {
  auto* dropDown = new DropDown(std::move(items), selected, owner, id, position);
  const CCSize& win = CCDirector::shared()->getWinSize();
  dropDown->width_ = win.width;
  dropDown->height_ = win.height;
  // A 768-pixel-high window gives 0.5, and every design-unit length in init is multiplied by it to
  // get window pixels.
  dropDown->designFactor_ = win.height / 1536;
  dropDown->CCLayer::init();
  // The drop-down's origin is the window's centre moved by position, so the header is centred
  // there.
  dropDown->setPosition(CCPoint(dropDown->width_ / 2 + position.x, position.y + dropDown->height_ / 2));
  dropDown->list_ = CCLayer::create();
  dropDown->list_->setVisible(false);
  dropDown->addChild(dropDown->list_);
  // ClippedLayer::create neither initialises nor autoreleases, so the next lines init it, hand it
  // to the list layer and drop the creator's reference.
  dropDown->clipped_ = ClippedLayer::create(0, 0, 0, 0);
  dropDown->clipped_->CCLayer::init();
  dropDown->list_->addChild(dropDown->clipped_);
  // From here the list layer holds the only reference, so clipped_ lives exactly as long as the
  // list layer keeps it.
  dropDown->clipped_->release();  // the list layer holds it
  // Runs last because init reads width_, height_, designFactor_, list_ and clipped_, all of which
  // are set above.
  dropDown->init();
  dropDown->autorelease();
  return dropDown;
}

const std::string& DropDown::textAt(int32_t index) const {
  static const std::string kNone;
  return index >= 0 && size_t(index) < items_.size() ? items_[size_t(index)] : kNone;
}

bool DropDown::init() {
  // 1. The header.
  CCMenu* menu = CCMenu::createEmpty();
  menu->setPosition(CCPoint(0, 0));
  addChildZ(menu, 2);
  CCNode* const self[] = {this};
  // The header button toggles the list when tapped; its size sets headerWidth_ and headerHeight_,
  // which the slider limits and hit test use.
  header_ = place(kHeader, {.sheets = self, .origin = CCPointZero}).button("header", this, ccMenuSel(&DropDown::toggle));
  menu->addChildZ(header_, 3);
  headerWidth_ = header_->getContentSize().width;
  headerHeight_ = header_->getContentSize().height;

  // 2. Its label and arrows.
  CCNode* const header[] = {header_};
  // textAt gives an empty string when selected_ is out of range, so a bad starting index shows a
  // blank header.
  const GivenText selected[] = {{"text", textAt(selected_)}};
  const PlacedSprites onHeader = place(kOnHeader, {.sheets = header, .origin = CCPointZero, .texts = selected});
  headerLabel_ = onHeader.label("text");
  arrowDown_ = onHeader["arrow down"];
  arrowUp_ = onHeader["arrow up"];
  // Closed at start: only the down arrow shows.
  arrowUp_->setVisible(false);
  setContentSize(header_->getContentSize());

  // 3. The rows that fit between the header and the window's bottom.
  const float backgroundHeight = heightOf(image(kListBackground));
  // The header's y in window pixels, measured from the bottom.
  const float headerY = designFactor_ * position_.y + height_ / 2;
  // Space below the header in window pixels, with 20 pixels of slack.
  const float below = headerY - designFactor_ * backgroundHeight / 2 + 20;
  // Example: window 768 high (factor 0.5), position_.y 100 and background 100 high give headerY
  // 434, below 434 − 25 + 20 = 429, and 429 / 50 = 8 rows. A zero-height background gives 0 rows
  // instead of dividing by zero, and a negative space is clamped to 0.
  rowCount_ = backgroundHeight > 0 ? std::max(0, int32_t(below / (designFactor_ * backgroundHeight))) : 0;
  // Window-pixel height of the clipped band; the example above gives 100 × 8 × 0.5 = 400.
  visibleHeight_ = int32_t(backgroundHeight * float(rowCount_) * designFactor_);

  // 4. The list's background, as many rows as fit.
  for (int32_t i = 1; i < rowCount_; ++i) {
    // Backgrounds are added for i = 1 to rowCount_ − 1, each one background height lower; with 0
    // or 1 rows only the end piece is added.
    CCSprite* background = image(kListBackground);
    background->setPosition(CCPoint(0, 20 - backgroundHeight * float(i)));
    list_->addChildZ(background, -3);
  }
  CCSprite* end = image(kEndPiece);
  endHeight_ = heightOf(end);
  endWidth_ = widthOf(end);
  // The end piece closes the list at rowCount_ end-piece heights below the top.
  end->setPosition(CCPoint(0, 20 - endHeight_ * float(rowCount_)));
  list_->addChildZ(end, -3);

  // 5. The window rectangle the rows are drawn in.
  clipped_->setRect(int32_t(designFactor_ * position_.x + width_ / 2 - designFactor_ * headerWidth_ / 2), int32_t(headerY - float(visibleHeight_)),
                    int32_t(designFactor_ * headerWidth_), visibleHeight_);

  // 6. The slider, when the rows do not all fit; its track as long as the
  // list shows.
  if (float(items_.size()) * headerHeight_ > float(visibleHeight_)) {
    CCNode* const list[] = {list_};
    const PlacedSprites slider = place(kSlider, {.sheets = list, .origin = CCPoint(endWidth_ / 2, 0)});
    slider_ = slider["slider"];
    sliderTop_ = slider.at("slider").y;
    CCSprite* track = slider["track"];
    // Visible height turned back into design units so that the track can be scaled in the list's
    // own space.
    const float designHeight = float(visibleHeight_) / designFactor_;
    // The track spans 90% of the visible band and is centred half-way down it; a zero-height track
    // image is left unscaled.
    if (heightOf(track) > 0) track->setScaleY(0.9f * designHeight / heightOf(track));
    track->setPositionY(-designHeight / 2);
  }

  // 7. The rows, each a row's height under the one before.
  CCMenu* rows = CCMenu::createEmpty();
  rows->setPosition(CCPoint(0, 0));
  clipped_->addChildZ(rows, 1);
  CCNode* const clipped[] = {clipped_};
  // Zero when there are no items, so an empty list loads no row image.
  rowHeight_ = items_.empty() ? 0 : heightOf(image(kRowImage));
  for (size_t i = 0; i < items_.size(); ++i) {
    const GivenText text[] = {{"text", items_[i]}};
    // Row i's origin is (i + 1) row heights below the header: with 60-high rows the rows sit at
    // −60, −120, −180 and so on.
    const PlacedSprites placed =
        place(kRow, {.sheets = clipped, .origin = CCPoint(0, -rowHeight_ * float(i + 1)), .texts = text});
    MenuItemSpriteAnimated* row = placed.button("row", this, ccMenuSel(&DropDown::onItemChosen));
    // layoutItems divides the total row height by this same 0.9.
    row->setScale(0.9f);
    rows->addChildZ(row, 3);
    // The button and label vectors grow together, so index i names the same row in both;
    // indexOfItem and layoutItems rely on this.
    itemButtons_.push_back(row);
    itemLabels_.push_back(placed.label("text"));
  }
  return true;
}

DropDown* DropDown::sibling() const {
  // The resolution list's sibling is the language list, and any other id gets the resolution list;
  // either can be null.
  return id_ == kResolution ? owner_->languageDropDown() : owner_->resolutionDropDown();
}

void DropDown::setCreditsEnabled(bool enabled) const {
  if (CCMenuItem* credits = owner_->creditsButton()) credits->setEnabled(enabled);
}

void DropDown::open() {
  if (DropDown* other = sibling()) {
    other->close();
    // While the resolution list is open, the language header is disabled; close re-enables it.
    if (id_ == kResolution) other->header_->setEnabled(false);
  }
  open_ = true;
  arrowUp_->setVisible(true);
  list_->setVisible(true);
  arrowDown_->setVisible(false);
  // Touches are taken only while open, so the slider and the wheel act only on a shown list.
  setTouchEnabled(true);
  // The credits button takes no taps while the list is open.
  setCreditsEnabled(false);
}

void DropDown::close() {
  // Closing the language list does not touch its own header, so the header stays enabled.
  if (id_ == kResolution)
    if (DropDown* language = owner_->languageDropDown()) language->header_->setEnabled(true);
  open_ = false;
  arrowUp_->setVisible(false);
  list_->setVisible(false);
  arrowDown_->setVisible(true);
  setTouchEnabled(false);
  setCreditsEnabled(true);
}

void DropDown::toggle(CCObject*) {
  if (open_)
    close();
  else
    open();
}

int32_t DropDown::indexOfItem(CCObject* item) const {
  for (size_t i = 0; i < itemButtons_.size(); ++i)
    if (itemButtons_[i] == item) return int32_t(i);
  return -1;
}

void DropDown::onItemChosen(CCObject* sender) {
  // A sender that is not a row gives −1, and textAt then puts an empty string in the header.
  selected_ = indexOfItem(sender);
  // The owner is told about the choice before the list closes and the header text changes.
  if (id_ == kLanguage)
    owner_->onLanguageChosen(this, selected_);
  else
    owner_->onResolutionChosen(this, selected_);
  close();
  // The header label may be null when nothing could be placed for it.
  if (headerLabel_) headerLabel_->setString(textAt(selected_).c_str());
}

void DropDown::layoutItems() {
  // Without a slider every row already fits, so nothing moves.
  if (!slider_ || itemButtons_.empty()) return;
  const float n = float(itemButtons_.size());
  const float rows = float(rowCount_);
  const float span = rows * rowHeight_ - 10;
  // A zero span would divide by zero below; it happens when rowCount_ × rowHeight_ is exactly 10.
  if (span == 0) return;
  // The slider's distance from its top limit (−headerHeight_/2) scaled to the scrollable height of
  // the rows: at the top, travel is 0 and each row sits at its init place, −(i + 1) row heights;
  // lower slider positions raise the rows.
  const float travel = (n * rowHeight_ / 0.9f - rows * endHeight_ + 20) * std::fabs(slider_->getPositionY() + headerHeight_ / 2) / span;
  for (size_t i = 0; i < itemButtons_.size(); ++i) {
    const float y = travel - float(i + 1) * rowHeight_;
    itemButtons_[i]->setPositionY(y);
    if (itemLabels_[i]) itemLabels_[i]->setPositionY(y);
    // A row stays tappable only while its y lies within the shown band, from
    // −visibleHeight_/designFactor_ up to half an end piece above the top.
    itemButtons_[i]->setEnabled(-float(visibleHeight_) / designFactor_ <= y && y <= designFactor_ * endHeight_ / 2);
  }
}

// The header is centred on y 0, so the slider's highest point is the header's bottom edge.
float DropDown::sliderTopLimit() const { return -headerHeight_ / 2; }

float DropDown::sliderBottomLimit() const {
  const float sliderHeight = slider_ ? heightOf(slider_) : 0;
  // The lowest slider y that still leaves the slider's height inside the visible band, plus 30
  // units of slack.
  return 20 - float(visibleHeight_) / designFactor_ + sliderHeight - headerHeight_ / 2 + 10;
}

void DropDown::scrollSliderBy(float d) {
  if (!slider_) return;
  // Measured from sliderTop_, which touchesEnded refreshes after each touch, not from the slider's
  // current position.
  const float y = sliderTop_ + d;
  const float top = sliderTopLimit(), bottom = sliderBottomLimit();
  // Only a position strictly inside the limits moves the rows; otherwise the slider is pinned to
  // the nearer end and the rows stay as they are.
  if (bottom < y && y < top) {
    slider_->setPositionY(y);
    layoutItems();
  } else {
    slider_->setPositionY(y >= top ? top : bottom);
  }
}

CCPoint DropDown::touchPoint(CCSet* touches) {
  // Any one touch of the set is used.
  auto* touch = static_cast<CCTouch*>(touches->anyObject());
  return convertTouchToLocalSpace(touch);
}

void DropDown::touchesBegan(CCSet* touches, CCEvent*) {
  auto* touch = static_cast<CCTouch*>(touches->anyObject());
  // With no slider the list has nothing to scroll, so touches here do nothing.
  if (!touch || !slider_) return;
  // Buttons 3 and 4 are the wheel: 3 moves the slider up by 20 and 4 moves it down.
  if (touch->getButton() == 3) return scrollSliderBy(kSliderWheelStep);
  if (touch->getButton() == 4) return scrollSliderBy(-kSliderWheelStep);
  touchDown_ = true;
  const CCPoint p = convertTouchToLocalSpace(touch);
  // The hit box is the slider's width on either side of x = headerWidth_/2 − 30, and the slider's
  // height below sliderTop_.
  const float x = headerWidth_ / 2 - 30, sliderWidth = widthOf(slider_);
  if (x - sliderWidth < p.x && p.x < x + sliderWidth && sliderTop_ - heightOf(slider_) < p.y && p.y < sliderTop_) {
    sliderDrag_ = true;
    // The grab point, stored as an integer, so that a drag moves the slider by exactly the
    // finger's travel.
    grabY_ = int32_t(p.y);
  }
}

void DropDown::touchesMoved(CCSet* touches, CCEvent*) {
  if (!sliderDrag_ || !slider_ || !touches->anyObject()) return;
  // For example, with sliderTop_ −40, a grab at −50 and the finger at −80, y becomes −70.
  const float y = sliderTop_ - float(grabY_) + touchPoint(touches).y;
  // A move past either limit is ignored and the slider stays where it last was, unlike the wheel,
  // which pins it to the end.
  if (sliderBottomLimit() < y && y < sliderTopLimit()) {
    slider_->setPositionY(y);
    layoutItems();
  }
}

void DropDown::touchesEnded(CCSet*, CCEvent*) {
  touchDown_ = false;
  sliderDrag_ = false;
  // The next drag or wheel step starts from where this one left the slider, truncated to a whole
  // unit.
  if (slider_) sliderTop_ = std::trunc(slider_->getPositionY());
}
