// Stand-in of a run's statistics until they are built: the distance and
// the ten counts the profile's lifetime totals take, set by tests.
#pragma once

#include <cstdint>

class RunStatistics {
 public:
  float getDistance() const { return distance; }
  int32_t getJumps() const { return jumps; }
  int32_t getSlides() const { return slides; }
  int32_t getBonuses() const { return bonuses; }
  int32_t getCoins() const { return coins; }
  int32_t getTricks() const { return tricks; }
  int32_t getDeaths() const { return deaths; }
  int32_t getDeathsFromHunter() const { return deathsFromHunter; }
  int32_t getDeathBoneBreak() const { return deathBoneBreak; }
  int32_t getKilledHunter() const { return killedHunter; }
  int32_t getGlassBroken() const { return glassBroken; }

  // ---- stand-in only ----
  float distance = 0.0f;
  int32_t jumps = 0, slides = 0, bonuses = 0, coins = 0, tricks = 0, deaths = 0, deathsFromHunter = 0,
          deathBoneBreak = 0, killedHunter = 0, glassBroken = 0;
};
