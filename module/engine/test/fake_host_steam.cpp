/*
 * Backs the fake Steam extension with three plain functions placed in a slot table and one
 * FakeSteam record that tests read and set. setAchievement and terminate take the host's recursive
 * lock before changing the record. resetSteam replaces the record, so tests run it together with
 * the host's reset before registering again.
 */
#include "module/engine/test/fake_host_steam.h"

#include <mutex>

#include "module/engine/test/fake_host.h"
#include "module/engine/test/fake_host_internal.h"

namespace qkfake {
namespace {

FakeSteam g_steam;

// Positions in the extension's table of ten; every slot not named here stays null.
constexpr size_t kSlots = 10;
constexpr size_t kTerminate = 1;
constexpr size_t kSetAchievement = 5;
constexpr size_t kGetGameLanguage = 8;

int32_t setAchievement(const char* apiName) {
  std::lock_guard<std::recursive_mutex> guard(FakeHost::get().lock);
  // A null name is still recorded, as "<null>", so reports keep one entry per call.
  g_steam.reports.emplace_back(apiName ? apiName : "<null>");
  // The callback gets the stored copy, after it is appended and while the host lock is held.
  if (g_steam.onReport) g_steam.onReport(g_steam.reports.back());
  return g_steam.setAnswer;
}

int32_t getGameLanguage() { return g_steam.gameLanguage; }

int32_t terminate() {
  std::lock_guard<std::recursive_mutex> guard(FakeHost::get().lock);
  ++g_steam.terminations;
  return 0;
}

}  // namespace

FakeSteam& steam() { return g_steam; }

void registerSteamExtension() {
  std::vector<void*> table(kSlots, nullptr);
  table[kTerminate] = reinterpret_cast<void*>(terminate);
  table[kSetAchievement] = reinterpret_cast<void*>(setAchievement);
  table[kGetGameLanguage] = reinterpret_cast<void*>(getGameLanguage);
  FakeHost::get().registerExtension("HalvikSteam", std::move(table));
}

// Drops reports, counters, answers and any onReport callback at once.
void resetSteam() { g_steam = FakeSteam{}; }

}  // namespace qkfake
