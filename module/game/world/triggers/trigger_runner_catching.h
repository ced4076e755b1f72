// A catching trigger (Type 6): a pursuer inside it catches the players it
// has left more than Distance behind in its running direction. The player
// passing first closes it for the pursuers; a pursuer leaving reopens it.
#pragma once

#include "module/game/world/triggers/trigger_runner.h"

class TriggerRunnerCatching : public TriggerRunner {
 public:
  // Distance, 200 when absent; open.
  TriggerRunnerCatching(const std::string& name, int32_t type, double x, double y, double width, double height,
                        const pugi::xml_node& element, ElementSet* set);

  // Slot 5: open again; fires and sounds anew.
  void restart() override;

  bool isClosed() const { return closed_; }
  void setClosed(bool closed) { closed_ = closed; }
  double distance() const { return distance_; }

 private:
  double distance_;
  bool closed_ = false;
};
