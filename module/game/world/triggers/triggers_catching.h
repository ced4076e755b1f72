// Type 6: a pursuer inside a catching trigger catches the bodies its
// participant may arrest that it has left more than the trigger's
// Distance behind in its running direction; catchAll ends the caught
// player's run. The player entering first closes the trigger for the
// pursuers; a pursuer leaving opens it again.
#pragma once

#include <vector>

#include "module/game/world/triggers/trigger_check.h"

class TriggersCATCHING : public TriggerCheck {
 public:
  using TriggerCheck::TriggerCheck;
  ~TriggersCATCHING() override;
  void activate(TriggerRunner* trigger) override;
  void deactivate() override;
  // For each caught player, in order: the camera shows this pursuer and
  // the player's run ends caught. The list empties.
  void catchAll();

 private:
  friend struct TriggersCatchingTestAccess;

  std::vector<ModelHuman*> caught_;
};
