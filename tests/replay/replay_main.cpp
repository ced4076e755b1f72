// The replay module (replay.q86): the game's engine, framework and game
// with a frame-pacing driver in place of the application's timed loop.
// Every pass is one frame of exactly the same length: the game's clock
// reads frame x 1000 / 60 ms (the host's UTC and millisecond timers are
// bound to it), nothing sleeps, and the C random generator is seeded with
// 1 after the launch. Input comes from the script "whole_game.keys" in the
// data folder, one event a line:
//   <frame> key <host key code>      a press and release of a key
//   <frame> click <x> <y>           a press and release of the mouse's left
//                                   button at window point (x, y), y down
// handed to the view's key and button handlers as the host hands its
// events. Each frame says one trace line on the debug output:
//   REPLAY: <frame> scene=<screens> input=<events> sounds=<effects>
//           music=<file> coins=<profile's coins> ach=<achievements reached>
// Each milestone's frame (an input, a new screen) is also written raw into
// the data folder for the test to turn into pictures. The run
// ends when the game asks to quit (the quit dialog), or fails
// at the frame limit. A run of a track (the gameplay scene) traces more
// once that scene exists.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "module/engine/api/api_bind.h"
#include "module/engine/gl/gl_forwarders.h"
#include "module/engine/qkcrt/qkcrt.h"
#include "module/framework/base/cc_array.h"
#include "module/framework/director/cc_director.h"
#include "module/framework/nodes/cc_node.h"
#include "module/framework/nodes/cc_scene.h"
#include "module/framework/nodes/cc_transition_scene.h"
#include "module/framework/platform/cc_egl_view.h"
#include "module/game/screens/credits.h"
#include "module/game/screens/dialog_end_game.h"
#include "module/game/screens/main_scene.h"
#include "module/game/screens/modal_dialog.h"
#include "module/game/screens/option_dialog.h"
#include "module/game/screens/preloader.h"
#include "module/game/screens/track_scene.h"
#include "module/game/screens/tricks_window.h"
#include "module/game/services/achievements/achievements.h"
#include "module/game/services/player/user_record.h"
#include "module/game/services/profiles/users_profile.h"
#include "module/game/world/app/app_delegate.h"
#include "module/game/services/shop/shop.h"
#include "module/game/services/shop/shop_basket.h"
#include "module/game/services/shop/shop_modal_dialog.h"
#include "tests/fixtures/check_output/check_output.h"

namespace {

using namespace scene2d;

constexpr int kFrameLimit = 20000;

// ---- the clock ----

int64_t g_frame = 0;
uint64_t frameClockMs() { return uint64_t(g_frame * 1000 / 60); }
uint64_t replayTimerGetUTC() { return frameClockMs(); }
uint64_t replayTimerGetMs() { return frameClockMs(); }

// ---- what the game asks of the sound device ----

// The effects by their samples: the sound manager caches each file's
// samples once, so a play's sample pointer names its file. The name comes
// from the last ".wav" file the game opened before the first play of those
// samples (the manager reads a file just before its first play).
std::string g_lastWavOpened;
std::map<const void*, std::string> g_effectNames;
std::string g_framesSounds;
std::string g_framesMusic;

using FileOpen = qvoFile (*)(const char*, const char*);
FileOpen g_hostFileOpen = nullptr;
qvoFile replayFileOpen(const char* path, const char* mode) {
  if (path) {
    const size_t length = std::strlen(path);
    if (length > 4 && std::strcmp(path + length - 4, ".wav") == 0) g_lastWavOpened = path;
  }
  return g_hostFileOpen(path, mode);
}

using ChannelPlay = int32_t (*)(int32_t, const int16_t*, int32_t, int32_t, int32_t);
ChannelPlay g_hostChannelPlay = nullptr;
int32_t replayChannelPlay(int32_t channel, const int16_t* samples, int32_t count, int32_t repeat, int32_t flags) {
  auto named = g_effectNames.find(samples);
  if (named == g_effectNames.end()) named = g_effectNames.emplace(samples, g_lastWavOpened).first;
  if (!g_framesSounds.empty()) g_framesSounds += ',';
  g_framesSounds += named->second;
  return g_hostChannelPlay(channel, samples, count, repeat, flags);
}

using AudioPlay = int32_t (*)(const char*, int32_t);
AudioPlay g_hostAudioPlay = nullptr;
int32_t replayAudioPlay(const char* path, int32_t repeat) {
  g_framesMusic = path ? path : "";
  return g_hostAudioPlay(path, repeat);
}

// ---- milestone pictures ----

// A frame asked for is read from the back buffer just before the swap and
// written raw ("shot_<frame>.rgba", RGBA rows bottom-up) for the test to
// turn into a PNG; nothing of it reaches the trace.
bool g_shotWanted = false;
using SwapBuffers = qvoapi::EGLBoolean (*)(qvoapi::EGLDisplay, qvoapi::EGLSurface);
SwapBuffers g_hostSwapBuffers = nullptr;
qvoapi::EGLBoolean replaySwapBuffers(qvoapi::EGLDisplay display, qvoapi::EGLSurface surface) {
  if (g_shotWanted) {
    g_shotWanted = false;
    constexpr int32_t kWidth = 1024, kHeight = 768;
    std::vector<uint8_t> pixels(size_t(kWidth) * kHeight * 4);
    qkgl::glReadPixels(0, 0, kWidth, kHeight, qkgl::GL_RGBA, qkgl::GL_UNSIGNED_BYTE, pixels.data());
    char name[48];
    std::snprintf(name, sizeof name, "shot_%05lld.rgba", static_cast<long long>(g_frame));
    if (const qvoFile file = qkapi::qvoFileOpen(name, "wb")) {
      qkapi::qvoFileWrite(pixels.data(), 1, int32_t(pixels.size()), file);
      qkapi::qvoFileClose(file);
    }
  }
  return g_hostSwapBuffers(display, surface);
}

template <class Function>
Function rebind(int slot, Function replacement) {
  QkApiEntry& entry = QkApiEntryOf(slot);
  auto* host = reinterpret_cast<Function>(entry.function);
  entry.function = reinterpret_cast<void*>(replacement);
  return host;
}

void bindReplayServices() {
  rebind(QkApiSlot_qvoTimerGetUTC, &replayTimerGetUTC);
  rebind(QkApiSlot_qvoTimerGetMs, &replayTimerGetMs);
  g_hostFileOpen = rebind(QkApiSlot_qvoFileOpen, &replayFileOpen);
  g_hostChannelPlay = rebind(QkApiSlot_qvoSoundChannelPlay, &replayChannelPlay);
  g_hostAudioPlay = rebind(QkApiSlot_qvoAudioPlay, &replayAudioPlay);
  g_hostSwapBuffers = rebind(QkApiSlot_eglSwapBuffers, &replaySwapBuffers);
}

// ---- the script ----

struct ScriptEvent {
  int64_t frame;
  bool click;
  int32_t a, b;  // key code; or x, y
};

std::vector<ScriptEvent> readScript(const char* name) {
  std::vector<ScriptEvent> events;
  const qvoFile file = qkapi::qvoFileOpen(name, "rb");
  if (!file) return events;
  std::string text;
  char chunk[4096];
  for (int32_t n; (n = qkapi::qvoFileRead(chunk, 1, sizeof chunk, file)) > 0;) text.append(chunk, size_t(n));
  qkapi::qvoFileClose(file);
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(at, end - at);
    at = end + 1;
    long long frame = 0;
    int a = 0, b = 0;
    if (std::sscanf(line.c_str(), "%lld key %d", &frame, &a) == 2) {
      events.push_back({frame, false, a, 0});
    } else if (std::sscanf(line.c_str(), "%lld click %d %d", &frame, &a, &b) == 3) {
      events.push_back({frame, true, a, b});
    } else if (line.find_first_not_of(" \t\r") != std::string::npos && line[line.find_first_not_of(" \t")] != '#') {
      checks::say("REPLAY: bad script line '%s'", line.c_str());
    }
  }
  return events;
}

// The host's event records as the view's handlers read them.
struct KeyEvent {
  int32_t code, pressed;
};
struct ButtonEvent {
  int32_t button, pressed, x, y;
};

std::string handOver(const ScriptEvent& event) {
  CCEGLView* view = CCEGLView::sharedIfAny();
  if (!view) return "";
  char text[48];
  if (event.click) {
    for (int32_t pressed : {1, 0}) {
      ButtonEvent record{0, pressed, event.a, event.b};
      CCEGLView::onButtonEvent(&record, view);
    }
    std::snprintf(text, sizeof text, "click %d %d", event.a, event.b);
  } else {
    for (int32_t pressed : {1, 0}) {
      KeyEvent record{event.a, pressed};
      CCEGLView::onKeyEvent(&record, view);
    }
    std::snprintf(text, sizeof text, "key %d", event.a);
  }
  return text;
}

// ---- the trace ----

struct ScreenName {
  const char* name;
  bool (*is)(CCObject*);
};
template <class T>
bool isA(CCObject* object) {
  return dynamic_cast<T*>(object) != nullptr;
}
constexpr ScreenName kScreens[] = {
    {"preloader", isA<Preloader>},     {"main_menu", isA<MainScene>},      {"options", isA<OptionDialog>},
    {"credits", isA<Credits>},         {"shop", isA<Shop>},                {"shop_basket", isA<ShopBasket>},
    {"locations", isA<TrackScene>},    {"profiles", isA<UsersProfile>},    {"tricks", isA<TricksWindow>},
    {"quit_dialog", isA<DialogEndGame>}, {"purchase", isA<ShopModalDialog>}, {"dialog", isA<ModalDialog>},
};

// The known screens among the node's children, depth first.
void collectScreens(CCNode* node, std::string& out, int depth) {
  CCArray* children = node->getChildren();
  if (!children || depth > 3) return;
  for (CCObject* child : *children) {
    for (const ScreenName& screen : kScreens) {
      if (!screen.is(child)) continue;
      if (!out.empty()) out += '+';
      out += screen.name;
      break;
    }
    if (auto* inner = dynamic_cast<CCNode*>(child)) collectScreens(inner, out, depth + 1);
  }
}

std::string screensNow() {
  CCScene* scene = CCDirector::shared()->getRunningScene();
  if (!scene) return "none";
  if (dynamic_cast<CCTransitionScene*>(scene)) return "transition";
  std::string names;
  collectScreens(scene, names, 0);
  return names.empty() ? "other" : names;
}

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
  const std::vector<std::string>& names = Achievements::instance()->getActivatedNames();
  std::string text;
  for (; g_achievementsSeen < names.size(); ++g_achievementsSeen) {
    if (!text.empty()) text += ',';
    text += names[g_achievementsSeen];
  }
  return text;
}

}  // namespace

int gameMain(int, char**) {
  bindReplayServices();
  const std::vector<ScriptEvent> script = readScript("whole_game.keys");
  checks::say("REPLAY: script of %d events", int(script.size()));
  // The game's own launch, then its loop's passes one frame apart.
  auto* delegate = new AppDelegate;
  delegate->applicationDidFinishLaunching();
  qkcrt::srand(1);
  int32_t result = 1;
  size_t next = 0;
  for (g_frame = 1; g_frame <= kFrameLimit; ++g_frame) {
    g_framesSounds.clear();
    g_framesMusic.clear();
    std::string input;
    for (; next < script.size() && script[next].frame <= g_frame; ++next) {
      if (!input.empty()) input += ',';
      input += handOver(script[next]);
    }
    // Milestones: each input, and the first frame after a screen change.
    g_shotWanted = !input.empty() || g_screenChanged;
    if (!delegate->runPass()) {
      checks::say("REPLAY: %lld quit", static_cast<long long>(g_frame));
      result = 0;
      break;
    }
    const std::string screens = screensNow();
    g_screenChanged = screens != "transition" && screens != g_lastScreens;
    if (screens != "transition") g_lastScreens = screens;
    checks::say("REPLAY: %lld scene=%s input=%s sounds=%s music=%s coins=%d ach=%s", static_cast<long long>(g_frame),
                screens.c_str(), input.c_str(), g_framesSounds.c_str(), g_framesMusic.c_str(), profileCoins(),
                newAchievements(screens).c_str());
  }
  if (result != 0) checks::say("REPLAY: no quit by frame %d", kFrameLimit);
  delete CCDirector::sharedIfAny();
  // The game's exit: the last saves land, the Steam extension stops.
  delete delegate;
  return result;
}
