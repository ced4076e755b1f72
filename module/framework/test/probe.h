// Objects for the framework's tests that write what happens to them into a
// shared log.
#pragma once

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "module/framework/base/cc_object.h"

using Log = std::vector<std::string>;

// A float as the log shows it: 0.25, 2, 1.5.
inline std::string fmt(float value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", double(value));
  return text;
}

// A target that logs its updates, its two timer callbacks and its
// destruction; each may run a hook after logging.
class Probe : public scene2d::CCObject {
 public:
  Probe(Log* log, std::string name) : log_(log), name_(std::move(name)) {}
  ~Probe() override {
    if (onDestroy) onDestroy();
    log_->push_back(name_ + " gone");
  }

  void update(float dt) override {
    log_->push_back(name_ + ".update " + fmt(dt));
    if (onUpdate) onUpdate();
  }
  void tick(float elapsed) {
    log_->push_back(name_ + ".tick " + fmt(elapsed));
    if (onTick) onTick();
  }
  void tock(float elapsed) {
    log_->push_back(name_ + ".tock " + fmt(elapsed));
    if (onTock) onTock();
  }
  void tack(float elapsed) { log_->push_back(name_ + ".tack " + fmt(elapsed)); }

  std::function<void()> onUpdate, onTick, onTock, onDestroy;

 private:
  Log* log_;
  std::string name_;
};
