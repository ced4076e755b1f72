// A one-shot power the player carries into a run. The run's gadget list
// updates every gadget each frame, binds them to the bodies when a run
// starts, and activates one by name when the player asks for it.
#pragma once

#include <cstdint>
#include <string>

// Gadget kinds.
constexpr int32_t kGadgetSlowMode = 1;
constexpr int32_t kGadgetKillBot = 2;
constexpr int32_t kGadgetDoubleJump = 3;

class Gadjet {
 public:
  Gadjet(std::string gadgetName, int32_t type) : name(std::move(gadgetName)), gadgetType(type) {}
  virtual ~Gadjet() = default;
  Gadjet(const Gadjet&) = delete;
  Gadjet& operator=(const Gadjet&) = delete;

  // Once per frame of the run.
  virtual void update();
  virtual bool canUse();
  virtual void activate();
  virtual void deactivate();
  // Takes the bodies of the run (again, after a restart).
  virtual void bind();

  bool active = false;
  // The key of activation by name.
  std::string name;
  int32_t gadgetType;
};
