// The bodies of a run as the run's settings read them: the track's world
// holds them and knows the player's, which the settings take without seeing
// the world or the bodies.
#pragma once

class ModelHuman;

class RunBodies {
 public:
  // The first body that is the player's; none otherwise.
  virtual ModelHuman* playerBody() const = 0;

 protected:
  ~RunBodies() = default;
};
