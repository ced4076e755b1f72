// A layer of menu items: one touch (a press of the primary mouse button)
// selects the item under it while pressed and activates it on release. The
// menu claims only touches that begin over an enabled, visible item, and
// swallows them at priority -128, before the layers under it.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "module/framework/base/cc_color.h"
#include "module/framework/nodes/cc_layer.h"
#include "module/framework/nodes/cc_rgba_protocol.h"

namespace scene2d {

class CCArray;
class CCMenuItem;

// The touch priority of every menu.
constexpr int32_t kCCMenuHandlerPriority = -128;

enum CCMenuState : int32_t {
  kCCMenuStateWaiting = 0,
  kCCMenuStateTrackingTouch = 1,
};

class CCMenu : public CCLayer, public CCRGBAProtocol {
 public:
  CCMenu() = default;

  // The items in order, up to the first null; autoreleased, null when the
  // layer cannot be initialised.
  static CCMenu* createWithArray(CCArray* items);
  static CCMenu* create(std::initializer_list<CCMenuItem*> items);
  static CCMenu* createEmpty();
  // A window-sized layer centred on the window, touch enabled one by one
  // at priority -128; item i is added with z order i.
  bool initWithArray(CCArray* items);

  // ---- node slots ----
  void addChildZTag(CCNode* child, int32_t zOrder, int32_t tag) override;
  void addChildZ(CCNode* child, int32_t zOrder) override;
  void addChild(CCNode* child) override;
  // The selected item, when it goes, is forgotten first.
  void removeChildCleanup(CCNode* child, bool cleanup) override;
  // A press in progress ends without activating anything.
  void onExitScene() override;

  // ---- layer slots ----
  // An empty menu.
  bool init() override;
  // Targeted at the menu's priority, swallowing.
  void registerWithTouchDispatcher() override;

  // ---- slots 102-103 ----
  virtual bool isEnabled() const;
  virtual void setEnabled(bool enabled);

  // ---- the touch part ----
  bool touchBegan(CCTouch* touch, CCEvent* event) override;
  void touchMoved(CCTouch* touch, CCEvent* event) override;
  void touchEnded(CCTouch* touch, CCEvent* event) override;
  void touchCancelled(CCTouch* touch, CCEvent* event) override;

  // ---- the colour part: stored and passed to every child with one ----
  void setColor(const ccColor3B& color) override;
  ccColor3B getColor() const override { return color_; }
  uint8_t getOpacity() const override { return opacity_; }
  void setOpacity(uint8_t opacity) override;
  // Does nothing.
  void setOpacityModifyRGB(bool modify) override {}
  bool isOpacityModifyRGB() const override { return false; }

 private:
  friend struct CCMenuTestAccess;
  // The first child that is an enabled, visible item whose own rectangle
  // holds the touch's location.
  CCMenuItem* itemForTouch(const CCTouch* touch);

  ccColor3B color_ = ccWHITE;
  uint8_t opacity_ = 255;
  bool enabled_ = false;
  int32_t state_ = kCCMenuStateWaiting;
  CCMenuItem* selectedItem_ = nullptr;  // not retained
};

}  // namespace scene2d
