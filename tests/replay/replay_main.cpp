// The replay module (replay.q86): the game's engine, framework and game
// run whole by the host through the game's own launch and loop, one pass a
// frame on the frame-pacing driver (replay_driver.h); the C random
// generator is seeded with 1 after the launch. The script is
// "whole_game.keys" in the data folder. Each frame says one trace line on
// the debug output:
//   REPLAY: <frame> scene=<screens> input=<events> sounds=<effects>
//           music=<file> coins=<profile's coins> ach=<achievements reached>
//           [the run's state while a track runs]
//           [result=... the first frame of the end-of-run screen]
// Each milestone's frame (an input, a new screen) is also written raw into
// the data folder for the test to turn into pictures. The replay ends when
// the game asks to quit (the quit dialog), or fails at the frame limit.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "module/framework/director/cc_director.h"
#include "module/game/app/app_delegate.h"
#include "module/game/screens/menus/end_game_scene.h"
#include "module/game/screens/test/end_game_scene_access.h"
#include "module/game/services/achievements/achievements.h"
#include "module/game/services/player/user_record.h"
#include "module/game/test/achievements_access.h"
#include "tests/fixtures/check_output/check_output.h"
#include "tests/replay/replay_driver.h"

namespace {

using namespace scene2d;

constexpr int kFrameLimit = 20000;

// ---- the trace ----

int32_t profileCoins() {
  UserRecord* record = UserRecord::current();
  return record ? record->getCoins() : -1;
}

// The achievements reached since the last frame. The achievements read
// their definitions when first asked, so they are asked only once the
// preloader has mounted the archives and handed over to the main menu.
std::string g_lastScreens;
bool g_screenChanged = false;

size_t g_achievementsSeen = 0;
bool g_menuReached = false;
std::string newAchievements(const std::string& screens) {
  g_menuReached = g_menuReached || screens.find("main_menu") != std::string::npos;
  if (!g_menuReached) return "";
  const std::vector<std::string>& names = AchievementsTestAccess::getActivatedNames(*Achievements::instance());
  std::string text;
  for (; g_achievementsSeen < names.size(); ++g_achievementsSeen) {
    if (!text.empty()) text += ',';
    text += names[g_achievementsSeen];
  }
  return text;
}

// The result the end-of-run screen shows, once when the screen appears:
//   result=<completed>,<m:ss.hh>,<ms>,<points>/<of>,<tricks>/<of>,<bonuses>/<of>,<stars>
std::string runResultOnce(const std::string& screens, bool changed) {
  if (!changed || screens.find("run_end") == std::string::npos) return "";
  const EndGameScene* screen = replay::screenOf<EndGameScene>(CCDirector::shared()->getRunningScene());
  if (!screen) return "";
  const RunResult& r = EndGameSceneTestAccess::result(*screen);
  char text[160];
  std::snprintf(text, sizeof text, " result=%d,%d:%02d.%02d,%d,%d/%d,%d/%d,%d/%d,%d", r.completed, r.minutes, r.seconds,
                r.hundredths, r.timeMs, r.points, r.pointsTotal, r.tricksDone, r.tricksTotal, r.bonusesTaken,
                r.bonusesTotal, r.stars);
  return text;
}

}  // namespace

int gameMain(int, char**) {
  replay::bindServices();
  const std::vector<replay::ScriptEvent> script = replay::readScript("whole_game.keys");
  checks::say("REPLAY: script of %d events", int(script.size()));
  // The game's own launch, then its loop's passes one frame apart.
  AppDelegate* delegate = replay::launchGame();
  int32_t result = 1;
  size_t next = 0;
  const int64_t last = replay::lastFrame();
  for (int64_t frame = 1; frame <= kFrameLimit; ++frame) {
    replay::setFrame(frame);
    replay::beginFrame();
    const std::string input = replay::handOverDue(script, next);
    // Milestones: each input, and the first frame after a screen change.
    if (!input.empty() || g_screenChanged) replay::wantShot();
    if (!delegate->runPass()) {
      checks::say("REPLAY: %lld quit", static_cast<long long>(frame));
      result = 0;
      break;
    }
    const std::string screens = replay::screensNow();
    g_screenChanged = screens != "transition" && screens != g_lastScreens;
    if (screens != "transition") g_lastScreens = screens;
    replay::noteFrame(screens);
    const std::string run = replay::runState();
    checks::say("REPLAY: %lld scene=%s input=%s sounds=%s music=%s coins=%d ach=%s%s%s%s", static_cast<long long>(frame),
                screens.c_str(), input.c_str(), replay::frameSounds().c_str(), replay::frameMusic().c_str(),
                profileCoins(), newAchievements(screens).c_str(), run.empty() ? "" : " ", run.c_str(),
                runResultOnce(screens, g_screenChanged).c_str());
    if (frame == last) {
      result = 0;
      break;
    }
    replay::endFrame();
  }
  if (result != 0) checks::say("REPLAY: no quit by frame %d", kFrameLimit);
  replay::writeFrameLog();
  replay::writeStartLog();
  replay::writeTwinLog();
  replay::endGame(delegate);
  return result;
}
