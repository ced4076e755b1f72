/*
 * A menu item over images drawn elsewhere: the setters store plain pointers, make no image a
 * child, and pass on the item's position, scale and visibility. Each draw recomputes the images
 * from the enabled and selected states and from whether the host pointer lies over the item, using
 * the disabled image as the hover look and the extra image while disabled. drawnImages lists those
 * visibility writes in order; draw applies them, and drawChangesImages only compares them with the
 * images' current visibility. CCLayer::enableAnimatedItemsIn reaches these items anywhere below a
 * node.
 */
#include "module/framework/menu/menu_item_sprite_animated.h"

#include "module/engine/api/api_stubs.h"
#include "module/framework/base/cc_array.h"
#include "module/framework/director/cc_director.h"
#include "module/framework/menu/menu_item_images.h"
#include "module/framework/nodes/cc_layer.h"
#include "module/framework/platform/cc_egl_view.h"

namespace scene2d {
namespace {

// The host's pointer, in window pixels, as design units from the top of
// the design area: the view's own conversion of touches.
CCPoint pointerInDesignUnits() {
  // Read from the host on each call, so the hover check sees the pointer as it is at draw time.
  const auto x = float(qkapi::qvoPointerGetX());
  const auto y = float(qkapi::qvoPointerGetY());
  const CCEGLView* view = CCEGLView::sharedIfAny();
  // Without a view, the window pixels are used unchanged as design units.
  return view ? view->framePointToDesign(x, y) : CCPoint(x, y);
}

}  // namespace

MenuItemSpriteAnimated* MenuItemSpriteAnimated::create(CCNode* normal, CCNode* selected, CCNode* disabled,
                                                       ccMenuHandler selector, CCObject* target) {
  // The same item with no animated node.
  return createAnimated(normal, selected, disabled, selector, nullptr, target);
}

MenuItemSpriteAnimated* MenuItemSpriteAnimated::createAnimated(CCNode* normal, CCNode* selected, CCNode* disabled,
                                                               ccMenuHandler selector, CCNode* animated,
                                                               CCObject* target) {
  auto* item = new MenuItemSpriteAnimated;
  item->init(normal, selected, disabled, selector, animated, target);
  item->autorelease();
  return item;
}

bool MenuItemSpriteAnimated::init(CCNode* normal, CCNode* selected, CCNode* disabled, ccMenuHandler selector,
                                  CCNode* animated, CCObject* target) {
  initWithTarget(target, selector);
  // setNormalImage shows the normal image, but setExtraImage(normal) hides it again, so nothing
  // shows until the first draw.
  setNormalImage(normal);
  setSelectedImage(selected);
  setDisabledImage(disabled);
  setExtraImage(normal);
  setAnimatedNode(animated);
  // The item is as large as the normal image; with no normal image it keeps its size.
  if (normal_) setContentSize(normal_->getContentSize());
  return true;
}

// ---- node slots ----

void MenuItemSpriteAnimated::setScale(float scale) {
  // The animated node is not scaled, though it does follow the position.
  CCMenuItem::setScale(scale);
  for (CCNode* image : {normal_, selected_, disabled_})
    if (image) image->setScale(scale);
}

void MenuItemSpriteAnimated::setPosition(const CCPoint& position) {
  CCMenuItem::setPosition(position);
  for (CCNode* image : {normal_, selected_, disabled_, animated_})
    if (image) image->setPosition(position);
}

void MenuItemSpriteAnimated::setVisible(bool visible) {
  // Selected and disabled images are hidden whether the item is shown or hidden.
  CCMenuItem::setVisible(visible);
  ccShowImage(normal_, visible);
  ccShowImage(selected_, false);
  ccShowImage(disabled_, false);
  ccShowImage(animated_, visible);
}

MenuItemSpriteAnimated::ImageWrites MenuItemSpriteAnimated::drawnImages() {
  // Writes are applied in order, so a later write to the same image wins; this matters because the
  // extra image is by default the normal one.
  ImageWrites writes;
  const auto write = [&writes](CCNode* image, bool shown) { writes.items[writes.count++] = {image, shown}; };
  // Disabled: all three images hidden, then the extra one shown, so with the default extra the
  // normal image ends up visible.
  if (!isEnabled()) {
    write(selected_, false);
    write(normal_, false);
    write(disabled_, false);
    write(extra_, true);
    return writes;
  }
  // Hidden first; the writes below show it again when it is the normal image.
  write(extra_, false);
  // Corners as distances from the top of the window, in design units,
  // like the pointer.
  const float windowHeight = CCDirector::shared()->getWinSize().height;
  const CCSize& size = getContentSize();
  CCPoint lowerLeft = convertToWorldSpace(CCPoint(0, 0));
  CCPoint upperRight = convertToWorldSpace(CCPoint(size.width, size.height));
  lowerLeft.y = windowHeight - lowerLeft.y;
  upperRight.y = windowHeight - upperRight.y;
  const CCPoint pointer = pointerInDesignUnits();
  // Strict comparisons put the edges outside: an item at GL (50, 60), size 20 x 10, in a 120-high
  // window gives x 40..60 and y 55..65, and x 40 is not over.
  writes.pointerOver = lowerLeft.x < pointer.x && pointer.x < upperRight.x && upperRight.y < pointer.y &&
                       pointer.y < lowerLeft.y;
  // While pressed, only the extra-hide is written, so the selected image set by selected() stays.
  if (isSelected()) return writes;
  // The hover look (showDisabledImage) or the released one (unselected).
  write(writes.pointerOver ? normal_ : disabled_, false);
  write(selected_, false);
  write(writes.pointerOver ? disabled_ : normal_, true);
  return writes;
}

void MenuItemSpriteAnimated::draw() {
  const ImageWrites writes = drawnImages();
  // The hover flag is stored only when enabled and not pressed; the base unselect clears only the
  // base state, because the images come from the writes.
  if (isEnabled() && !isSelected()) {
    pointerOver_ = writes.pointerOver;
    CCMenuItem::unselected();
  }
  // count never exceeds four: that is the most writes any branch makes.
  for (int i = 0; i < writes.count; ++i) ccShowImage(writes.items[i].image, writes.items[i].shown);
}

// Runs the same computation as draw and changes nothing in the item or its images.
bool MenuItemSpriteAnimated::drawChangesImages() {
  const ImageWrites writes = drawnImages();
  for (int i = 0; i < writes.count; ++i) {
    CCNode* image = writes.items[i].image;
    bool last = true;
    // Only the last write to an image decides what draw leaves, so earlier writes to it are
    // skipped.
    for (int j = i + 1; j < writes.count; ++j) last = last && writes.items[j].image != image;
    // A null image never counts as a change.
    if (image && last && image->isVisible() != writes.items[i].shown) return true;
  }
  return false;
}

// ---- states ----

void MenuItemSpriteAnimated::selected() {
  CCMenuItem::selected();
  ccShowImage(disabled_, false);
  ccShowImage(selected_, true);
  ccShowImage(normal_, false);
}

void MenuItemSpriteAnimated::unselected() {
  CCMenuItem::unselected();
  ccShowImage(disabled_, false);
  ccShowImage(selected_, false);
  ccShowImage(normal_, true);
}

void MenuItemSpriteAnimated::showDisabledImage() {
  // The hover look, with the base selected state cleared.
  CCMenuItem::unselected();
  ccShowImage(selected_, false);
  ccShowImage(normal_, false);
  ccShowImage(disabled_, true);
}

void MenuItemSpriteAnimated::updateImagesVisibility() {
  // The same rule as ccShowEnabledImages: the normal image stays shown while disabled when there
  // is no disabled image.
  const bool showNormal = isEnabled() || !disabled_;
  ccShowImage(normal_, showNormal);
  ccShowImage(selected_, false);
  ccShowImage(disabled_, !showNormal);
}

// ---- images ----

CCNode* MenuItemSpriteAnimated::getNormalImage() const { return normal_; }

void MenuItemSpriteAnimated::setNormalImage(CCNode* image) {
  // The old normal image is hidden before being swapped out; the other setters leave their old
  // image as it was.
  ccShowImage(normal_, false);
  normal_ = image;
  ccShowImage(image, true);
}

CCNode* MenuItemSpriteAnimated::getSelectedImage() const { return selected_; }

void MenuItemSpriteAnimated::setSelectedImage(CCNode* image) {
  selected_ = image;
  ccShowImage(image, false);
}

CCNode* MenuItemSpriteAnimated::getDisabledImage() const { return disabled_; }

void MenuItemSpriteAnimated::setDisabledImage(CCNode* image) {
  disabled_ = image;
  ccShowImage(image, false);
}

CCNode* MenuItemSpriteAnimated::getExtraImage() const { return extra_; }

void MenuItemSpriteAnimated::setExtraImage(CCNode* image) {
  extra_ = image;
  ccShowImage(image, false);
}

CCNode* MenuItemSpriteAnimated::getAnimatedNode() const { return animated_; }

void MenuItemSpriteAnimated::setAnimatedNode(CCNode* node) {
  animated_ = node;
  ccShowImage(node, false);
}

// The layer's walk lives here, beside the one class it looks for.
void CCLayer::enableAnimatedItemsIn(CCNode* node, bool enabled) {
  // A null node or one without children ends the walk.
  const CCArray* children = node ? node->getChildren() : nullptr;
  if (!children) return;
  for (CCObject* object : *children) {
    if (!object) continue;
    auto* child = static_cast<CCNode*>(object);
    // Descends into a child's children before checking the child itself, so items at any depth,
    // even inside other items, are reached.
    if (child->getChildrenCount() > 0) enableAnimatedItemsIn(child, enabled);
    if (auto* item = dynamic_cast<MenuItemSpriteAnimated*>(child)) item->setEnabled(enabled);
  }
}

}  // namespace scene2d
