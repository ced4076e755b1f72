// A platform hit queued for a human body: the contact, a name text
// ("collision_platform") and two flag bytes (0 for platform hits). The
// receiver owns it.
#pragma once

#include <cstdint>
#include <string>

#include "module/game/body/contact_record.h"

struct HitRecord {
  ContactRecord contact;
  std::string name;
  uint8_t flags[2] = {0, 0};
};
