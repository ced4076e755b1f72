// A window-sized node that receives touches, keys and accelerometer
// samples while it runs, each when switched on. Almost every screen and
// dialog of the game is one. Its registrations with the dispatchers exist
// only while it is running: a switch turned on outside a running scene is
// only stored, and acts when the layer enters.
#pragma once

#include <cstdint>

#include "module/framework/input/cc_keypad_delegate.h"
#include "module/framework/input/cc_touch_delegate.h"
#include "module/framework/nodes/cc_node.h"
#include "module/framework/input/cc_accelerometer_delegate.h"

namespace scene2d {

class CCScriptHandlerEntry;
class CCTouchScriptHandlerEntry;

enum CCTouchMode : int32_t {
  // Every touch of a phase at once: a standard handler.
  kCCTouchesAllAtOnce = 0,
  // One touch at a time, claimed and swallowed: a targeted handler.
  kCCTouchesOneByOne = 1,
};

class CCLayer : public CCNode, public CCTouchDelegate, public CCAccelerometerDelegate, public CCKeypadDelegate {
 public:
  // Positioned by its lower-left corner, anchored at its centre; every
  // input switched off.
  CCLayer();
  // Releases the script entries.
  ~CCLayer() override;

  // A new initialised layer, autoreleased; null when it cannot be
  // initialised.
  static CCLayer* create();

  // Slots 70-72: the registrations come and go with the scene.
  void onEnterScene() override;
  void onEnterSceneDone() override;
  void onExitScene() override;

  // Slot 86: the window's size, touch and accelerometer off (the keypad
  // switch is left); false without a director.
  virtual bool init();
  // Slot 87: mode 0 as a standard handler of priority 0; otherwise as a
  // targeted, swallowing handler of the layer's priority.
  virtual void registerWithTouchDispatcher();
  // Slots 88-89: hooks for a script engine, which is never attached.
  virtual void registerScriptTouchHandler(int32_t handler, bool multiTouch, int32_t priority, bool swallows);
  virtual void unregisterScriptTouchHandler();
  // Slot 90: every animated menu item below the node is enabled or
  // disabled. Defined with the item (menu/menu_item_sprite_animated.cpp):
  // the menus stand on the layers, which never name a menu class.
  virtual void enableAnimatedItemsIn(CCNode* node, bool enabled);
  // Slots 91-101: the switches. A change of a running layer registers or
  // unregisters it at once.
  virtual bool isTouchEnabled() const;
  virtual void setTouchEnabled(bool enabled);
  // A change re-registers a running, touch-enabled layer.
  virtual void setTouchMode(int32_t mode);
  virtual int32_t getTouchMode() const;
  virtual void setTouchPriority(int32_t priority);
  virtual int32_t getTouchPriority() const;
  virtual bool isAccelerometerEnabled() const;
  virtual void setAccelerometerEnabled(bool enabled);
  // Changes nothing.
  virtual void setAccelerometerInterval(double seconds);
  virtual bool isKeypadEnabled() const;
  virtual void setKeypadEnabled(bool enabled);

  // The input parts: a targeted layer claims every touch it is offered;
  // everything else does nothing until a game layer overrides it.
  bool touchBegan(CCTouch* touch, CCEvent* event) override;
  void didAccelerate(const CCAcceleration& acceleration) override;

  CCTouchScriptHandlerEntry* getScriptTouchHandlerEntry() const { return scriptTouchHandlerEntry_; }

 private:
  bool touchEnabled_ = false;
  bool accelerometerEnabled_ = false;
  bool keypadEnabled_ = false;
  CCTouchScriptHandlerEntry* scriptTouchHandlerEntry_ = nullptr;
  CCScriptHandlerEntry* scriptKeypadHandlerEntry_ = nullptr;
  CCScriptHandlerEntry* scriptAccelerateHandlerEntry_ = nullptr;
  int32_t touchPriority_ = 0;
  int32_t touchMode_ = kCCTouchesAllAtOnce;
};

}  // namespace scene2d
