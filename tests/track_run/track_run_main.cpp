// The track-run module (track_run.q86): the game run whole by the host from
// its own launch straight into one track, on the frame-pacing driver
// (tests/replay/replay_driver.h); the C random generator is seeded with 1
// after the launch. The program arguments come from the settings
// ("argv[n]" in [commandline]): the track, then the number of frames.
// The run's first scene stands in for the preloader: it builds the moves
// library, makes the configured track the chosen one and goes to the
// track's loading screen, which builds the gameplay scene. The script
// "track_run.keys" ("<frame> key <system code>") hands each key to the
// keypad dispatcher as the view does. Trace lines on the debug output:
//   TRACK: window <width>x<height>            once, after the launch
//   TRACK: <frame> scene=<loader|run|transition|other> input=<codes>
//          timer=<count shown, or -> layer=<pause layer shown 0|1>
//          [the run's state while a track runs]
// The module ends after the last frame with the game's own exit.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "module/framework/director/cc_director.h"
#include "module/framework/input/cc_keypad_dispatcher.h"
#include "module/framework/nodes/cc_layer.h"
#include "module/framework/nodes/cc_scene.h"
#include "module/framework/transitions/cc_transition_scene.h"
#include "module/framework/text/cc_label_ttf.h"
#include "module/game/app/app_delegate.h"
#include "module/game/body/moves/moves_library.h"
#include "module/game/screens/gameplay/pause_layer.h"
#include "module/game/screens/gameplay/scene.h"
#include "module/game/screens/gameplay/track_timer.h"
#include "module/game/screens/menus/track_loader.h"
#include "module/game/stage/game_settings.h"
#include "tests/fixtures/check_output/check_output.h"
#include "tests/replay/replay_driver.h"

namespace {

using namespace scene2d;

constexpr int64_t kDefaultFrames = 600;

// The run's first scene: on its first frame it does what the preloader
// does before the menus (the library of moves) and what the track
// selection does when a track is chosen.
class RunStart : public CCLayer {
 public:
  explicit RunStart(std::string track) : track_(std::move(track)) {}

  static CCScene* createScene(const std::string& track) {
    CCScene* scene = CCScene::create();
    auto* layer = new RunStart(track);
    if (layer->init()) scene->addChildZTag(layer, 1, 101);
    layer->release();
    return scene;
  }

  bool init() override {
    if (!CCLayer::init()) return false;
    schedule(&RunStart::start);
    return true;
  }

 private:
  void start(float) {
    unschedule(&RunStart::start);
    MovesLibrary::setShared(MovesLibrary::load());
    GameSettings::instance()->setTrackName(track_);
    CCDirector::shared()->replaceScene(createTrackLoaderScene(true, kLoadRun));
  }

  std::string track_;
};

const char* screenNow() {
  CCScene* scene = CCDirector::shared()->getRunningScene();
  if (!scene) return "none";
  if (dynamic_cast<CCTransitionScene*>(scene)) return "transition";
  if (replay::screenOf<TrackLoader>(scene)) return "loader";
  if (replay::screenOf<Scene>(scene)) return "run";
  return "other";
}

// The count the start countdown shows ("3 ", "2 ", "1 "), or "-".
std::string countdownShown(const Scene* scene) {
  const TrackTimer* timer = scene ? scene->timer() : nullptr;
  const CCLabelTTF* label = timer ? timer->countLabel() : nullptr;
  if (!label || !label->isVisible()) return "-";
  std::string text = label->getString();
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

// Each key due by this frame, pressed as the view hands a key press on.
std::string pressDue(const std::vector<replay::ScriptEvent>& script, size_t& next) {
  std::string codes;
  for (; next < script.size() && script[next].frame <= replay::frame(); ++next) {
    if (script[next].click) continue;
    CCDirector::shared()->getKeypadDispatcher()->dispatchKey(script[next].a);
    if (!codes.empty()) codes += ',';
    codes += std::to_string(script[next].a);
  }
  return codes;
}

}  // namespace

int gameMain(int argc, char** argv) {
  const std::string track = argc > 1 ? argv[1] : "";
  const int64_t frames = argc > 2 ? std::atoll(argv[2]) : kDefaultFrames;
  replay::bindServices();
  const std::vector<replay::ScriptEvent> script = replay::readScript("track_run.keys");
  checks::say("TRACK: %s for %lld frames, script of %d events", track.c_str(), static_cast<long long>(frames),
              int(script.size()));
  // The game's own launch: the view at the window's size, the preloader as
  // first scene, whose init mounts the archives. The run's first scene
  // takes its place before its first frame.
  AppDelegate* delegate = replay::launchGame();
  CCDirector* director = CCDirector::shared();
  const CCSize window = director->getWinSize();
  checks::say("TRACK: window %dx%d", int(window.width), int(window.height));
  director->replaceScene(RunStart::createScene(track));

  size_t next = 0;
  int32_t result = 0;
  for (int64_t frame = 1; frame <= frames; ++frame) {
    replay::setFrame(frame);
    replay::beginFrame();
    const std::string input = pressDue(script, next);
    if (!delegate->runPass()) {
      checks::say("TRACK: %lld quit before the last frame", static_cast<long long>(frame));
      result = 1;
      break;
    }
    const Scene* scene = Scene::running();
    const PauseLayer* pause = scene ? scene->pauseLayer() : nullptr;
    const std::string run = replay::runState();
    checks::say("TRACK: %lld scene=%s input=%s timer=%s layer=%d%s%s", static_cast<long long>(frame), screenNow(),
                input.c_str(), countdownShown(scene).c_str(), pause && pause->isVisible() ? 1 : 0,
                run.empty() ? "" : " ", run.c_str());
  }
  replay::endGame(delegate);
  return result;
}
