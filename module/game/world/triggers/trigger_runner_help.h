// A help trigger (Type 3): a prompt that asks the player for one key while
// the world runs ten times slower. The trigger posts on its own registry;
// the game settings relay event 0 (shown) and 1 (closed) to the global
// registry, where the gameplay scene builds and removes the prompt.
//
// One prompt is on screen at a time: helpShown and currentHelp mark it;
// the scene clears them when it closes the prompt. A help trigger fires and
// sounds once for good: a new run does not clear it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "module/game/base/event_dispatcher.h"
#include "module/game/body/key_entry.h"
#include "module/game/world/triggers/trigger_runner.h"

class TriggerRunnerHelp : public TriggerRunner, public EventDispatcher {
 public:
  // Event ids of its own registry.
  static constexpr int32_t kEventShown = 0;
  static constexpr int32_t kEventClosed = 1;

  // Description and Key; both events relayed through the settings.
  TriggerRunnerHelp(const std::string& name, int32_t type, double x, double y, double width, double height,
                    const pugi::xml_node& element, ElementSet* set);
  // A prompt still marked as this trigger's is forgotten with it, so
  // nothing points at it in the next run.
  ~TriggerRunnerHelp() override;

  // Slot 5: nothing.
  void restart() override;

  // Marks the trigger's prompt as shown, slows the world down and posts a
  // new HelpEvent with its event 0.
  static void show(TriggerRunnerHelp* trigger);
  // The player's keys (or none) for the prompt on screen: false without
  // one. Otherwise true for none, or when a key's code is the prompt's Key
  // + 1; either way the prompt's event 1 is posted with the keys.
  static bool answer(const std::vector<KeyEntry>* keys);

  const std::string& description() const { return description_; }
  int32_t key() const { return key_; }

  // The prompt is on screen; the trigger whose prompt it is.
  static inline bool helpShown = false;
  static inline TriggerRunnerHelp* currentHelp = nullptr;

 private:
  std::string description_;
  int32_t key_;
};
