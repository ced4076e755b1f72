// An AI trigger (type 1): a key combination for the bodies that pass it.
// Stand-in until the trigger kinds are built: it holds its combination and
// records the bodies told to follow it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "module/game/body/key_combination.h"
#include "module/game/world/triggers/trigger_runner.h"

class Model;

class TriggerRunnerAI : public TriggerRunner {
 public:
  TriggerRunnerAI(const std::string& name, double x, double y, double width, double height,
                  std::unique_ptr<KeyCombination> keys)
      : TriggerRunner(name, kTriggerAI, x, y, width, height), keys_(std::move(keys)) {}

  // Its combination equals the one given.
  bool matchesKeys(const KeyCombination& combination) const { return keys_ && keys_->equals(combination); }
  void followActive(Model* body) { followers.push_back(body); }

  // ---- stand-in only ----
  std::vector<Model*> followers;

 private:
  std::unique_ptr<KeyCombination> keys_;
};
