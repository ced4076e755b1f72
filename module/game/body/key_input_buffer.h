// The last key combination the player (or an AI trigger) entered, held for
// a limited number of frames so that the move controller can match it
// against the key transitions of the move being played.
#pragma once

#include <cstdint>
#include <memory>

#include "module/game/body/key_combination.h"

class KeyInputBuffer {
 public:
  KeyInputBuffer() { init(); }
  ~KeyInputBuffer();
  KeyInputBuffer(const KeyInputBuffer&) = delete;
  KeyInputBuffer& operator=(const KeyInputBuffer&) = delete;

  // Lifetime 21 frames, age 0, nothing held, enabled.
  void init();
  // The finish of a run: the player's keys are no longer taken.
  void disable() { enabled_ = false; }

  // Holds the combination (freeing the one held before) from age 0,
  // whether enabled or not.
  void set(std::unique_ptr<KeyCombination> combination);
  // As set while enabled; otherwise logs "Not Saved!!!", keeps what is
  // held and frees the refused combination.
  void setIfEnabled(std::unique_ptr<KeyCombination> combination);
  // Once per body frame before the move controller: a held combination
  // ages by one, or is dropped once its age has reached the lifetime, so
  // it is there for the 21 frames after it was stored.
  void tick();
  // Logs "clearAnimation" and frees what is held.
  void drop();
  // A run restart: drops what is held and enables again; the age stays.
  void clear();
  // Turning off drops what is held.
  void toggleEnabled();

  const KeyCombination* held() const { return held_.get(); }
  bool isEnabled() const { return enabled_; }

 private:
  friend struct KeyInputBufferTestAccess;
  int32_t lifetime_ = 0;
  int32_t age_ = 0;
  std::unique_ptr<KeyCombination> held_;
  bool enabled_ = false;
};
