// The gadgets of one run, in the order the scene adds them: updated each
// frame, bound to the bodies at each start, and activated by name from the
// gadget bar.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "module/game/world/gadgets/gadjet.h"

class RunScene;

class RunGadgetList {
 public:
  // Of the current gameplay scene.
  RunGadgetList();

  // The list owns the gadget from now on.
  void add(Gadjet* gadget);
  // Every gadget's update, in order; once per frame.
  void runGadgetsFrame();
  void bindAll();
  std::vector<std::string> names() const;
  // Only while the player's body takes keys and has the camera: the first
  // gadget of exactly that name that can be used is activated and noted on
  // the body. False when none was.
  bool activateGadgetByName(const std::string& name);

  const std::vector<std::unique_ptr<Gadjet>>& gadgets() const { return gadgets_; }

 private:
  RunScene* scene_;
  std::vector<std::unique_ptr<Gadjet>> gadgets_;
};
