// The soak module (soak.q86, and soak_asan.q86 over the sanitizer build of
// the game): the game run whole through its own launch and loop on the
// frame-pacing driver (replay_driver.h), fed by the restless player of
// soak_input.h. "soak.cfg" in the data folder holds five numbers: the
// seed, the first frame and the last, and the window's width and height
// (as the data folder's settings open it); a sixth, 1 when the input
// goes through the host's window procedure (host_input.h) rather than
// straight to the game's view; and a seventh, 1 when the soak keeps the
// game at the name field of a new profile (from the main menu straight to
// the profiles, and there the dialog opened), so that most letters are
// typed into it. A run that starts after frame 1 is
// the same seed's run going on after the game quit: the player's earlier
// frames are drawn again (and dropped) so that its input goes on exactly.
// Lines on the debug output:
//   SOAK: start <seed> <first> <last> <width>x<height>
//   SOAK: <frame> <events>          every frame (the events may be none)
//   SOAK: <frame> screens <screens> when the screens change ("+pause" while a run is paused)
//   SOAK: <frame> typed <count>     before quit and done: characters typed
//                                   while a text field (a profile's name) was open
//   SOAK: <frame> memory <figures>  every 1000th frame of a run and at its last
//                                   (replay::memoryFigures)
//   SOAK: <frame> trimmed <figures> at the last frame, once malloc_trim has
//                                   handed glibc's free pages back: what the
//                                   process holds, as opposed to what it keeps
//   SOAK: <frame> quit              the game asked to quit
//   SOAK: <last> done               the last frame was reached
#include <malloc.h>

#include <cinttypes>
#include <cstdio>
#include <string>
#include <vector>

#include "module/engine/api/api_stubs.h"
#include "module/framework/director/cc_director.h"
#include "module/game/app/app_delegate.h"
#include "module/game/screens/gameplay/scene.h"
#include "module/game/screens/menus/users_profile.h"
#include "tests/fixtures/check_output/check_output.h"
#include "tests/replay/replay_driver.h"
#include "tests/soak/host_input.h"
#include "tests/soak/sanitizer_heap.h"
#include "tests/soak/soak_input.h"

namespace {

// The screen with a text field: the name of a new profile.
constexpr const char* kTextFieldScreen = "add_profile";
// A run's memory is said every so many of its frames.
constexpr int64_t kMemoryEvery = 1000;

struct Settings {
  uint64_t seed = 0;
  int64_t first = 1, last = 0;
  int32_t width = 0, height = 0;
  int32_t throughHost = 0;
  int32_t atNameField = 0;
};

bool readSettings(Settings& settings) {
  const qvoFile file = qkapi::qvoFileOpen("soak.cfg", "rb");
  if (!file) return false;
  char text[128] = {};
  qkapi::qvoFileRead(text, 1, sizeof text - 1, file);
  qkapi::qvoFileClose(file);
  return std::sscanf(text, "%" SCNu64 " %" SCNd64 " %" SCNd64 " %" SCNd32 " %" SCNd32 " %" SCNd32 " %" SCNd32,
                     &settings.seed, &settings.first, &settings.last, &settings.width, &settings.height,
                     &settings.throughHost, &settings.atNameField) >= 5 &&
         settings.first >= 1 && settings.last >= settings.first && settings.width > 0 && settings.height > 0;
}

void handOver(const soak::InputEvent& event, bool throughHost) {
  if (throughHost) return soak::handToHost(event);
  switch (event.kind) {
    case soak::InputEvent::kKey: replay::handKey(event.a, event.pressed); break;
    case soak::InputEvent::kButton: replay::handButton(event.a, event.b, event.pressed); break;
    case soak::InputEvent::kMotion: replay::handMotion(event.a, event.b); break;
    case soak::InputEvent::kCharacter: replay::handCharacter(uint16_t(event.a)); break;
  }
}

// From the main menu to the profiles, and there the dialog for a new
// profile's name opened: as the game's own buttons do.
void steerToNameField(const std::string& screens) {
  scene2d::CCDirector* director = scene2d::CCDirector::shared();
  if (screens == "main_menu") {
    director->replaceScene(UsersProfile::createScene());
  } else if (screens == "profiles") {
    if (UsersProfile* profiles = replay::screenOf<UsersProfile>(director->getRunningScene()))
      profiles->onAddButton(nullptr);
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
  Settings settings;
  if (!readSettings(settings)) {
    checks::say("SOAK: no soak.cfg with <seed> <first frame> <last frame> <width> <height> [<through host>]");
    return 1;
  }
  const bool throughHost = settings.throughHost != 0;
  // Through the host, the pointer is the host's own.
  if (!throughHost) {
    replay::bindPointer();
  } else if (!soak::bindHostInput()) {
    checks::say("SOAK: the host offers no window procedure for the input");
    return 1;
  }
  checks::say("SOAK: start %" PRIu64 " %" PRId64 " %" PRId64 " %dx%d%s", settings.seed, settings.first, settings.last,
              settings.width, settings.height, throughHost ? " through the host" : "");
  soak::RandomInput player(settings.seed, settings.width, settings.height);
  std::vector<soak::InputEvent> events;
  for (int64_t frame = 1; frame < settings.first; ++frame) player.nextFrame(events);

  AppDelegate* delegate = replay::launchGame();
  std::string screens;
  int64_t typedIntoFields = 0;
  for (int64_t frame = settings.first; frame <= settings.last; ++frame) {
    replay::setFrame(frame);
    replay::beginFrame();
    player.nextFrame(events);
    // Said before it is handed over: a crash in the frame names it.
    checks::say("SOAK: %" PRId64 " %s", frame, soak::describe(events).c_str());
    const bool fieldOpen = screens.find(kTextFieldScreen) != std::string::npos;
    for (const soak::InputEvent& event : events) {
      handOver(event, throughHost);
      if (fieldOpen && event.kind == soak::InputEvent::kCharacter) ++typedIntoFields;
    }
    if (!delegate->runPass()) {
      checks::say("SOAK: %" PRId64 " typed %" PRId64, frame, typedIntoFields);
      checks::say("SOAK: %" PRId64 " quit", frame);
      replay::endGame(delegate);
      return 0;
    }
    if ((frame - settings.first) % kMemoryEvery == kMemoryEvery - 1)
      checks::say("SOAK: %" PRId64 " memory %s", frame, replay::memoryFigures().c_str());
    const std::string now = screensWithPause();
    if (now != screens && now != "transition") {
      screens = now;
      checks::say("SOAK: %" PRId64 " screens %s", frame, screens.c_str());
      if (settings.atNameField) steerToNameField(screens);
    }
  }
  checks::say("SOAK: %" PRId64 " typed %" PRId64, settings.last, typedIntoFields);
  checks::say("SOAK: %" PRId64 " memory %s", settings.last, replay::memoryFigures().c_str());
  malloc_trim(0);
  checks::say("SOAK: %" PRId64 " trimmed %s", settings.last, replay::memoryFigures().c_str());
  checks::say("SOAK: %" PRId64 " done", settings.last);
  replay::endGame(delegate);
  return 0;
}
