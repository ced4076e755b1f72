// The run's gadget buttons at the left edge of the screen: one per gadget
// of the run that the player has placed in a slot and owns at least one
// copy of, with its count, its key plate and hint. Every button, like the
// Z key, fires the force blaster.
#pragma once

#include "module/framework/nodes/cc_layer.h"

namespace scene2d {
class CCMenu;
class CCObject;
class MenuItemSpriteAnimated;
}  // namespace scene2d

class RunGadgetList;

class SceneGadjets : public scene2d::CCLayer {
 public:
  explicit SceneGadjets(RunGadgetList* gadgets) : gadgets_(gadgets) {}

  bool init() override;
  // The buttons as the profile now stands, in place of those before (the
  // container is made on the first call).
  void build();
  void useForceBlaster(scene2d::CCObject* sender);

  scene2d::CCLayer* container() const { return container_; }
  scene2d::CCMenu* menu() const { return menu_; }
  scene2d::MenuItemSpriteAnimated* forceBlasterButton() const { return forceBlaster_; }

 private:
  RunGadgetList* gadgets_;
  scene2d::CCLayer* container_ = nullptr;
  scene2d::CCMenu* menu_ = nullptr;
  scene2d::MenuItemSpriteAnimated* forceBlaster_ = nullptr;
};
