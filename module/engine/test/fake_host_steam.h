// A recording Steam extension for the fake host: registered on request,
// it keeps every achievement the module reports, counts its shutdowns and
// answers what the test sets. Its other slots are empty: a module calling
// one fails loudly.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace qkfake {

struct FakeSteam {
  // HalvikSteamSetAchievement's names, in order.
  std::vector<std::string> reports;
  // Its answer: 0 set, 1 lost (not started, or no statistics yet).
  int32_t setAnswer = 0;
  // HalvikSteamGetGameLanguage's answer: -1 (none), or an index 0-7.
  int32_t gameLanguage = -1;
  // HalvikSteamTerminate's calls (the application's exit clean-up).
  int32_t terminations = 0;
  // Called with each name as it is reported, when set.
  std::function<void(const std::string&)> onReport;
};

FakeSteam& steam();
// Registers "HalvikSteam" with the host (after FakeHost::reset).
void registerSteamExtension();

}  // namespace qkfake
