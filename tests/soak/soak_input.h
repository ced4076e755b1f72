// The restless player of the soak: seeded random input for one frame at a
// time, as the host would hand it to the game. Each frame, with the chances
// below, a key goes down or up (the game's keys, most of the time, and a few
// others; a key that types a character types it too), a click or the start
// or end of a drag at a random window point, a move of the pointer, and now
// and then a burst of Esc, Enter or R. Now and then the player calms down
// for a while (10 to 40 s) and only moves the runner, so that runs get as
// far as their end. The same seed always gives the same events, frame by
// frame, so that a run replays exactly.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace soak {

struct InputEvent {
  enum Kind : int32_t { kKey, kButton, kMotion, kCharacter };
  Kind kind;
  int32_t a;  // key code, x, or character
  int32_t b;  // y
  bool pressed;
};

// The events as the trace shows them: "k10+", "k10-", "b300,200+", "m310,210", "c97".
std::string describe(const std::vector<InputEvent>& events);

class RandomInput {
 public:
  // Points fall inside a window of width x height pixels.
  RandomInput(uint64_t seed, int32_t width, int32_t height);

  // The next frame's events, appended to `out` (cleared first).
  void nextFrame(std::vector<InputEvent>& out);

 private:
  uint64_t next();
  // A number in [0, bound).
  int32_t below(int32_t bound);
  bool chance(int32_t oneIn);

  void keyEvent(std::vector<InputEvent>& out, int32_t code);
  // The key goes down and types its character.
  void press(std::vector<InputEvent>& out, int32_t code);
  void mouseEvent(std::vector<InputEvent>& out);
  void burstEvent(std::vector<InputEvent>& out);
  void calmFrame(std::vector<InputEvent>& out);
  void tap(std::vector<InputEvent>& out, int32_t code);

  uint64_t state_[4];
  int32_t width_, height_;
  int32_t pointerX_, pointerY_;
  bool dragging_ = false;
  std::vector<int32_t> held_;  // keys down, in the order they went down
  // A burst under way: the key, the presses left and the frames to the next.
  int32_t burstKey_ = 0, burstLeft_ = 0, burstWait_ = 0;
  int32_t calmLeft_ = 0;  // frames of a calm spell still to come
};

}  // namespace soak
