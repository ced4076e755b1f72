// The star lock: open once the active profile has earned at least
// `required` stars on the named track or location.
#pragma once

#include <cstdint>
#include <string>

#include "module/game/services/catalogue/lock_condition.h"

class LC_Star : public LockCondition {
 public:
  // Reads Required, Name, and Subject (a track only when exactly "Track").
  explicit LC_Star(const pugi::xml_node& element);

  // Asks the profile each time: the track's stars, else the sum over the
  // location's tracks. Without an active profile no star counts.
  bool isMet() const override;

  std::string getName() const { return name_; }
  int32_t getRequired() const { return required_; }
  bool isTrackSubject() const { return trackSubject_; }

 private:
  int32_t required_;
  bool trackSubject_;
  std::string name_;
};
