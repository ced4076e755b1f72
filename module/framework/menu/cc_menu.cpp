/*
 * Builds a window-sized menu layer whose children are its items, and runs a two-state touch
 * machine over them. touchBegan claims a primary-button touch only while waiting, only while the
 * menu and each ancestor are visible and the menu is enabled, and only over an item; it selects
 * that item and moves to tracking. touchMoved moves the selection to whatever item is now under
 * the touch. touchEnded activates the selection, touchCancelled only unselects it, and both return
 * to waiting. selectedItem_ is not retained, so removing that child or leaving the scene clears it
 * first.
 */
#include "module/framework/menu/cc_menu.h"

#include "module/framework/base/cc_array.h"
#include "module/framework/director/cc_director.h"
#include "module/framework/input/cc_touch.h"
#include "module/framework/input/cc_touch_dispatcher.h"
#include "module/framework/menu/cc_menu_item.h"

namespace scene2d {
namespace {

// The button the view stores in a touch of the primary pointer button.
constexpr int32_t kPrimaryButton = 0;

// Walks up from the parent to the root, so a hidden ancestor stops the menu from claiming touches
// even while the menu's own flag says visible.
bool ancestorsVisible(const CCNode* node) {
  for (const CCNode* parent = node->getParent(); parent; parent = parent->getParent())
    if (!parent->isVisible()) return false;
  return true;
}

// Shared tail of the factories: a failed init drops the creation reference and gives null;
// otherwise the menu is handed out autoreleased.
CCMenu* made(CCMenu* menu, CCArray* items) {
  if (!menu->initWithArray(items)) {
    menu->release();
    return nullptr;
  }
  menu->autorelease();
  return menu;
}

}  // namespace

CCMenu* CCMenu::createWithArray(CCArray* items) { return made(new CCMenu, items); }

CCMenu* CCMenu::create(std::initializer_list<CCMenuItem*> items) {
  // The loop stops at the first null, so later items are left out; e.g. {a, nullptr, b} gives a
  // menu holding a alone.
  auto* array = new CCArray(uint32_t(items.size()));
  for (CCMenuItem* item : items) {
    if (!item) break;
    array->addObject(item);
  }
  CCMenu* menu = made(new CCMenu, array);
  // The array is only read during init, so its creation reference is dropped once the menu is
  // made.
  array->release();
  return menu;
}

CCMenu* CCMenu::createEmpty() { return made(new CCMenu, nullptr); }

bool CCMenu::init() { return initWithArray(nullptr); }

bool CCMenu::initWithArray(CCArray* items) {
  if (!CCLayer::init()) return false;
  setTouchPriority(kCCMenuHandlerPriority);
  setTouchMode(kCCTouchesOneByOne);
  setTouchEnabled(true);
  enabled_ = true;
  setIgnoreAnchorForPosition(true);
  setAnchorPoint(CCPoint(0.5f, 0.5f));
  // Ignoring the anchor for position and using the window's centre makes the layer cover the
  // window; e.g. a 480x320 window gives content 480x320 placed at (240,160).
  const CCSize size = CCDirector::shared()->getWinSize();
  setContentSize(size);
  setPosition(CCPoint(size.width / 2, size.height / 2));
  if (items) {
    int32_t z = 0;
    for (CCObject* item : *items) {
      if (!item) break;
      // The first item gets z order 0, the next 1, and so on.
      addChildZ(static_cast<CCNode*>(item), z++);
    }
  }
  selectedItem_ = nullptr;
  state_ = kCCMenuStateWaiting;
  return true;
}

// ---- node slots ----

void CCMenu::addChildZTag(CCNode* child, int32_t zOrder, int32_t tag) { CCLayer::addChildZTag(child, zOrder, tag); }

void CCMenu::addChildZ(CCNode* child, int32_t zOrder) { CCLayer::addChildZ(child, zOrder); }

void CCMenu::addChild(CCNode* child) { CCLayer::addChild(child); }

void CCMenu::removeChildCleanup(CCNode* child, bool cleanup) {
  // Cleared before the removal, so later touch events cannot reach an item the menu no longer
  // holds.
  if (child && child == selectedItem_) selectedItem_ = nullptr;
  CCLayer::removeChildCleanup(child, cleanup);
}

void CCMenu::onExitScene() {
  // Only a press in progress is undone: the item is unselected without activation, and the menu
  // returns to waiting.
  if (state_ == kCCMenuStateTrackingTouch) {
    if (selectedItem_) selectedItem_->unselected();
    selectedItem_ = nullptr;
    state_ = kCCMenuStateWaiting;
  }
  CCLayer::onExitScene();
}

// ---- layer slots ----

void CCMenu::registerWithTouchDispatcher() {
  // The true asks the dispatcher to swallow touches the menu claims, so handlers at later
  // priorities do not see them.
  CCDirector::shared()->getTouchDispatcher()->addTargetedDelegate(this, getTouchPriority(), true);
}

bool CCMenu::isEnabled() const { return enabled_; }

void CCMenu::setEnabled(bool enabled) { enabled_ = enabled; }

// ---- touches ----

CCMenuItem* CCMenu::itemForTouch(const CCTouch* touch) {
  // Children are tried in array order and the first hit wins; the location is converted into each
  // item's own space and tested against the rectangle from the origin to its content size, e.g. a
  // 100x40 item takes a local point (50,20) but not (120,20).
  const CCPoint location = touch->getLocation();
  const CCArray* children = getChildren();
  if (!children) return nullptr;
  for (CCObject* child : *children) {
    auto* item = dynamic_cast<CCMenuItem*>(child);
    if (!item || !item->isVisible() || !item->isEnabled()) continue;
    const CCPoint local = item->convertToLocalSpace(location);
    const CCSize& size = item->getContentSize();
    if (CCRect(0, 0, size.width, size.height).containsPoint(local)) return item;
  }
  return nullptr;
}

bool CCMenu::touchBegan(CCTouch* touch, CCEvent* event) {
  // Refusing here leaves the touch unclaimed for other handlers.
  if (touch->getButton() != kPrimaryButton || state_ != kCCMenuStateWaiting || !isVisible() || !enabled_ ||
      !ancestorsVisible(this))
    return false;
  selectedItem_ = itemForTouch(touch);
  // A press over no item is not claimed, and the state stays waiting.
  if (!selectedItem_) return false;
  state_ = kCCMenuStateTrackingTouch;
  selectedItem_->selected();
  return true;
}

void CCMenu::touchMoved(CCTouch* touch, CCEvent* event) {
  // Sliding off every item leaves nothing selected, so a release there activates nothing; sliding
  // back on selects the item again.
  CCMenuItem* item = itemForTouch(touch);
  if (item == selectedItem_) return;
  if (selectedItem_) selectedItem_->unselected();
  selectedItem_ = item;
  if (selectedItem_) selectedItem_->selected();
}

void CCMenu::touchEnded(CCTouch* touch, CCEvent* event) {
  // Unselected before activation, so the item's pressed look ends before its handler runs.
  if (selectedItem_) {
    selectedItem_->unselected();
    selectedItem_->activate();
  }
  state_ = kCCMenuStateWaiting;
}

void CCMenu::touchCancelled(CCTouch* touch, CCEvent* event) {
  if (selectedItem_) selectedItem_->unselected();
  state_ = kCCMenuStateWaiting;
}

// ---- the colour part ----

void CCMenu::setColor(const ccColor3B& color) {
  // Stored even without children so getColor reports it; children without an RGBA side are
  // skipped.
  color_ = color;
  if (const CCArray* children = getChildren()) {
    for (CCObject* child : *children)
      if (CCRGBAProtocol* rgba = ccRGBAOf(child)) rgba->setColor(color);
  }
}

void CCMenu::setOpacity(uint8_t opacity) {
  opacity_ = opacity;
  if (const CCArray* children = getChildren()) {
    for (CCObject* child : *children)
      if (CCRGBAProtocol* rgba = ccRGBAOf(child)) rgba->setOpacity(opacity);
  }
}

}  // namespace scene2d
