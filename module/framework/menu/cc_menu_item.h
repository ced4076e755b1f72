// The base of menu items: a node that calls a member function of a target
// object when it is activated, while it is enabled. A menu selects an item
// while the pointer is pressed over it and activates it on release.
#pragma once

#include <cstdint>

#include "module/framework/base/cc_rect.h"
#include "module/framework/nodes/cc_node.h"

namespace scene2d {

// A member function of the target taking the item.
using ccMenuHandler = void (CCObject::*)(CCObject*);

template <class Target>
constexpr ccMenuHandler ccMenuSel(void (Target::*selector)(CCObject*)) {
  return static_cast<ccMenuHandler>(selector);
}

class CCMenuItem : public CCNode {
 public:
  // Neither selected nor enabled: every initialiser enables it.
  CCMenuItem() = default;

  // ---- slots 86-93 ----
  // The selector on the target, with the item, when the item is enabled
  // and both are set.
  virtual void activate();
  virtual void selected();
  virtual void unselected();
  // Script hooks: no script engine is ever attached.
  virtual void registerScriptTapHandler(int32_t handler);
  virtual void unregisterScriptTapHandler();
  virtual bool isEnabled() const;
  // Stores the flag.
  virtual void setEnabled(bool enabled);
  virtual bool isSelected() const;

  // The item's rectangle in its parent: the position less the anchor's
  // share of the content size, and the content size.
  CCRect rect() const;
  // Stored for the game's screens; the menu's hit test does not widen the
  // item by it.
  void setTouchMargin(float margin) { touchMargin_ = margin; }
  float getTouchMargin() const { return touchMargin_; }

  CCObject* getTarget() const { return target_; }
  ccMenuHandler getSelector() const { return selector_; }

 protected:
  // What every initialiser does first: anchored at the centre, the target
  // (not retained) and selector stored, enabled.
  void initWithTarget(CCObject* target, ccMenuHandler selector);

 private:
  bool selected_ = false;
  bool enabled_ = false;
  CCObject* target_ = nullptr;
  ccMenuHandler selector_ = nullptr;
  int32_t scriptTapHandler_ = 0;
  float touchMargin_ = 0.0f;
};

}  // namespace scene2d
