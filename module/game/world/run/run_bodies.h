// The bodies of a run as the run's settings read them: the track's world
// holds them, and the settings find the player's body among them without
// seeing the world.
#pragma once

#include <vector>

class ModelHuman;

class RunBodies {
 public:
  // In creation order.
  virtual const std::vector<ModelHuman*>& bodies() const = 0;

 protected:
  ~RunBodies() = default;
};
