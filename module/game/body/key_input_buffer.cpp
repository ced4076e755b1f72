/*
 * Holds at most one key combination, ages it once per tick and frees it when its lifetime runs
 * out. An enabled flag decides whether setIfEnabled takes a store.
 */
#include "module/game/body/key_input_buffer.h"

#include "module/framework/base/cc_log.h"

namespace {

// Ticks 1 to 21 raise the age to 21; the 22nd tick finds age >= lifetime and drops.
constexpr int32_t kKeyLifetimeFrames = 21;

}  // namespace

KeyInputBuffer::~KeyInputBuffer() = default;

void KeyInputBuffer::init() {
  lifetime_ = kKeyLifetimeFrames;
  age_ = 0;
  held_.reset();
  enabled_ = true;
}

void KeyInputBuffer::set(std::unique_ptr<KeyCombination> combination) {
  held_ = std::move(combination);
  age_ = 0;
}

void KeyInputBuffer::setIfEnabled(std::unique_ptr<KeyCombination> combination) {
  if (!enabled_) {
    scene2d::ccLog("Not Saved!!!");
    return;
  }
  set(std::move(combination));
}

void KeyInputBuffer::tick() {
  if (!held_) return;
  // After the drop the age stays at 21, because later ticks return early while nothing is held.
  if (age_ >= lifetime_)
    drop();
  else
    ++age_;
}

void KeyInputBuffer::drop() {
  scene2d::ccLog("clearAnimation");
  held_.reset();
}

void KeyInputBuffer::clear() {
  drop();
  enabled_ = true;
}

void KeyInputBuffer::toggleEnabled() {
  enabled_ = !enabled_;
  // Turning the flag back on drops nothing.
  if (!enabled_) drop();
}
