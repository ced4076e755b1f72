// Type 3: the help prompt, for the player only, on a track the profile
// has no stars for yet, while the player's move is in an Action interval.
// Leaving while the prompt is still shown pauses the run until it is
// answered.
#pragma once

#include "module/game/world/triggers/trigger_check.h"

class TriggersHELP : public TriggerCheck {
 public:
  using TriggerCheck::TriggerCheck;
  // Whether the active profile is shown prompts on the current track: not
  // once it has stars for it.
  static bool promptsOnThisTrack();
  void activate(TriggerRunner* trigger) override;
  void deactivate() override;
};
