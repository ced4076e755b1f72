// One achievement definition: a line of "Achievements.xml", or one of the
// counters built into the code (which set only the API name and value).
#pragma once

#include <cstdint>
#include <string>

struct AchievementDef {
  // The threshold or condition code; the "Pure" counter keeps its clean-run
  // flag here (0 clean so far, 1 spoiled).
  int32_t value = 0;
  // The value as written: ALL_BUY names its shop group with it.
  std::string valueText;
  // Kept with the definition; no check reads it.
  std::string id;
  // The name reported to Steam and remembered once reached.
  std::string apiName;
};
