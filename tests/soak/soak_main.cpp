// The soak module (soak.q86, and soak_asan.q86 over the sanitizer build of
// the game): the game run whole through its own launch and loop on the
// frame-pacing driver (replay_driver.h), fed by the restless player of
// soak_input.h. "soak.cfg" in the data folder holds five numbers: the
// seed, the first frame and the last, and the window's width and height
// (as the data folder's settings open it). A run that starts after frame 1 is
// the same seed's run going on after the game quit: the player's earlier
// frames are drawn again (and dropped) so that its input goes on exactly.
// Lines on the debug output:
//   SOAK: start <seed> <first> <last> <width>x<height>
//   SOAK: <frame> <events>          every frame (the events may be none)
//   SOAK: <frame> screens <screens> when the screens change ("+pause" while a run is paused)
//   SOAK: <frame> quit              the game asked to quit
//   SOAK: <last> done               the last frame was reached
#include <cinttypes>
#include <cstdio>
#include <string>
#include <vector>

#include "module/engine/api/api_stubs.h"
#include "module/game/world/app/app_delegate.h"
#include "module/game/world/scene/scene.h"
#include "tests/fixtures/check_output/check_output.h"
#include "tests/replay/replay_driver.h"
#include "tests/soak/sanitizer_heap.h"
#include "tests/soak/soak_input.h"

namespace {

struct Settings {
  uint64_t seed = 0;
  int64_t first = 1, last = 0;
  int32_t width = 0, height = 0;
};

bool readSettings(Settings& settings) {
  const qvoFile file = qkapi::qvoFileOpen("soak.cfg", "rb");
  if (!file) return false;
  char text[128] = {};
  qkapi::qvoFileRead(text, 1, sizeof text - 1, file);
  qkapi::qvoFileClose(file);
  return std::sscanf(text, "%" SCNu64 " %" SCNd64 " %" SCNd64 " %" SCNd32 " %" SCNd32, &settings.seed,
                     &settings.first, &settings.last, &settings.width, &settings.height) == 5 &&
         settings.first >= 1 && settings.last >= settings.first && settings.width > 0 && settings.height > 0;
}

void handOver(const soak::InputEvent& event) {
  switch (event.kind) {
    case soak::InputEvent::kKey: replay::handKey(event.a, event.pressed); break;
    case soak::InputEvent::kButton: replay::handButton(event.a, event.b, event.pressed); break;
    case soak::InputEvent::kMotion: replay::handMotion(event.a, event.b); break;
    case soak::InputEvent::kCharacter: replay::handCharacter(uint16_t(event.a)); break;
  }
}

std::string screensWithPause() {
  std::string screens = replay::screensNow();
  const Scene* scene = Scene::running();
  if (screens != "transition" && scene && scene->isPaused()) screens += "+pause";
  return screens;
}

}  // namespace

int gameMain(int, char**) {
  soak::routeModuleHeapToTheSanitizer();
  replay::bindServices();
  replay::bindPointer();
  Settings settings;
  if (!readSettings(settings)) {
    checks::say("SOAK: no soak.cfg with <seed> <first frame> <last frame> <width> <height>");
    return 1;
  }
  checks::say("SOAK: start %" PRIu64 " %" PRId64 " %" PRId64 " %dx%d", settings.seed, settings.first, settings.last,
              settings.width, settings.height);
  soak::RandomInput player(settings.seed, settings.width, settings.height);
  std::vector<soak::InputEvent> events;
  for (int64_t frame = 1; frame < settings.first; ++frame) player.nextFrame(events);

  AppDelegate* delegate = replay::launchGame();
  std::string screens;
  for (int64_t frame = settings.first; frame <= settings.last; ++frame) {
    replay::setFrame(frame);
    replay::beginFrame();
    player.nextFrame(events);
    // Said before it is handed over: a crash in the frame names it.
    checks::say("SOAK: %" PRId64 " %s", frame, soak::describe(events).c_str());
    for (const soak::InputEvent& event : events) handOver(event);
    if (!delegate->runPass()) {
      checks::say("SOAK: %" PRId64 " quit", frame);
      replay::endGame(delegate);
      return 0;
    }
    const std::string now = screensWithPause();
    if (now != screens && now != "transition") {
      screens = now;
      checks::say("SOAK: %" PRId64 " screens %s", frame, screens.c_str());
    }
  }
  checks::say("SOAK: %" PRId64 " done", settings.last);
  replay::endGame(delegate);
  return 0;
}
