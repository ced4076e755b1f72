/*
 * Holds a menu item's target, selector and state flags; a menu drives items through selected,
 * unselected and activate, and subclasses build on these.
 */
#include "module/framework/menu/cc_menu_item.h"

namespace scene2d {

void CCMenuItem::initWithTarget(CCObject* target, ccMenuHandler selector) {
  setAnchorPoint(CCPoint(0.5f, 0.5f));
  target_ = target;
  selector_ = selector;
  enabled_ = true;
}

void CCMenuItem::activate() {
  // Calls the selector on the target, with the item as its argument; a disabled item, or one
  // missing its target or selector, does nothing.
  if (enabled_ && target_ && selector_) (target_->*selector_)(this);
}

void CCMenuItem::selected() { selected_ = true; }

void CCMenuItem::unselected() { selected_ = false; }

void CCMenuItem::registerScriptTapHandler(int32_t handler) { scriptTapHandler_ = 0; }

void CCMenuItem::unregisterScriptTapHandler() { scriptTapHandler_ = 0; }

bool CCMenuItem::isEnabled() const { return enabled_; }

void CCMenuItem::setEnabled(bool enabled) { enabled_ = enabled; }

bool CCMenuItem::isSelected() const { return selected_; }

CCRect CCMenuItem::rect() const {
  const CCPoint& position = getPosition();
  const CCPoint& anchor = getAnchorPoint();
  const CCSize& size = getContentSize();
  // E.g. position (100,50), anchor (0.5,0.5) and size 40x20 give the rectangle from (80,40), 40
  // wide and 20 high.
  return CCRect(position.x - size.width * anchor.x, position.y - size.height * anchor.y, size.width, size.height);
}

}  // namespace scene2d
