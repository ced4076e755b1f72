#include "tests/replay/replay_driver.h"

#include <malloc.h>
#include <time.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <cstring>
#include <initializer_list>
#include <map>
#include <set>

#include "module/engine/api/api_bind.h"
#include "module/engine/gl/gl_forwarders.h"
#include "module/engine/gl/gl_object_map.h"
#include "module/engine/gl/gl_texture_records.h"
#include "module/engine/qkcrt/qkcrt.h"
#include "module/framework/director/cc_director.h"
#include "module/framework/frame/cc_view_cover.h"
#include "module/framework/gl/cc_draw_occlusion.h"
#include "module/framework/gl/cc_opaque_draw.h"
#include "module/framework/transitions/cc_transition_scene.h"
#include "module/framework/platform/cc_egl_view.h"
#include "module/framework/textures/cc_texture2d.h"
#include "module/framework/test/cc_texture_cache_access.h"
#include "module/framework/textures/cc_texture_cache.h"
#include "module/game/app/app_delegate.h"
#include "module/game/bench/raw_gl_frame.h"
#include "module/game/body/human/model_human.h"
#include "module/game/body/model_node.h"
#include "module/game/screens/dialogs/dialog_add_user.h"
#include "module/game/screens/dialogs/dialog_end_game.h"
#include "module/game/screens/dialogs/dialog_remove_user.h"
#include "module/game/screens/dialogs/modal_dialog.h"
#include "module/game/screens/dialogs/shop_modal_dialog.h"
#include "module/game/screens/gameplay/scene.h"
#include "module/game/screens/menus/credits.h"
#include "module/game/screens/menus/end_game_scene.h"
#include "module/game/screens/menus/main_scene.h"
#include "module/game/screens/menus/option_dialog.h"
#include "module/game/screens/menus/preloader.h"
#include "module/game/screens/menus/select_track_scene.h"
#include "module/game/screens/menus/shop.h"
#include "module/game/screens/menus/shop_basket.h"
#include "module/game/screens/menus/track_loader.h"
#include "module/game/screens/menus/track_scene.h"
#include "module/game/screens/menus/tricks_window.h"
#include "module/game/screens/menus/users_profile.h"
#include "module/game/world/arbiter/main_game.h"
#include "module/game/world/camera/game_camera.h"
#include "tests/fixtures/check_output/check_output.h"

namespace replay {
namespace {

using scene2d::CCEGLView;

int32_t replaySetting(const char* key) {
  int32_t value = 0;
  qkapi::qvoConfigGetInt("Replay", key, &value);
  return value;
}

// ---- the clock ----

int64_t g_frame = 0;
uint64_t frameClockMs() { return uint64_t(g_frame * 1000 / 60); }
uint64_t replayTimerGetUTC() { return frameClockMs(); }
uint64_t replayTimerGetMs() { return frameClockMs(); }

// The host's own millisecond clock, for the paced frames: the frame clock
// stands still within a frame, so a wait for the next frame measured on
// it (as the game's loop measures its own) never ends.
using TimerGetMs = uint64_t (*)();
TimerGetMs g_hostTimerGetMs = nullptr;
uint64_t g_frameStartMs = 0;

// ---- what the game asks of the sound device ----

// The effects by their samples: the sound manager reads a file's samples
// straight into the buffer it plays, so the buffer a ".wav" file was read
// into names the effect (files may be read long before their first play).
std::map<qvoFile, std::string> g_openWavs;
std::map<const void*, std::string> g_effectNames;
std::string g_framesSounds;
std::string g_framesMusic;

using FileOpen = qvoFile (*)(const char*, const char*);
FileOpen g_hostFileOpen = nullptr;
qvoFile replayFileOpen(const char* path, const char* mode) {
  const qvoFile file = g_hostFileOpen(path, mode);
  if (file && path) {
    const size_t length = std::strlen(path);
    if (length > 4 && std::strcmp(path + length - 4, ".wav") == 0) g_openWavs[file] = path;
  }
  return file;
}

using FileRead = int32_t (*)(void*, int32_t, int32_t, qvoFile);
FileRead g_hostFileRead = nullptr;
int32_t replayFileRead(void* buffer, int32_t size, int32_t count, qvoFile file) {
  const auto wav = g_openWavs.find(file);
  if (wav != g_openWavs.end()) g_effectNames[buffer] = wav->second;
  return g_hostFileRead(buffer, size, count, file);
}

using FileClose = int32_t (*)(qvoFile);
FileClose g_hostFileClose = nullptr;
int32_t replayFileClose(qvoFile file) {
  g_openWavs.erase(file);
  return g_hostFileClose(file);
}

using ChannelPlay = int32_t (*)(int32_t, const int16_t*, int32_t, int32_t, int32_t);
ChannelPlay g_hostChannelPlay = nullptr;
int32_t replayChannelPlay(int32_t channel, const int16_t* samples, int32_t count, int32_t repeat, int32_t flags) {
  const auto named = g_effectNames.find(samples);
  if (!g_framesSounds.empty()) g_framesSounds += ',';
  g_framesSounds += named != g_effectNames.end() ? named->second : "?";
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
// written raw ("shot_<frame>_<width>x<height>.rgba", RGBA rows bottom-up)
// for the test to turn into a PNG; nothing of it reaches the trace.
bool g_shotWanted = false;
using SwapBuffers = qvoapi::EGLBoolean (*)(qvoapi::EGLDisplay, qvoapi::EGLSurface);
SwapBuffers g_hostSwapBuffers = nullptr;
int64_t g_swapNs = 0;
// The first swap's return: its time and the CPU time spent up to it, by
// the process and by the thread that swaps (the game's main).
struct FirstSwap {
  int64_t ns = -1, processCpu = -1, threadCpu = -1;  // ns
};
FirstSwap g_firstSwap;
int64_t steadyNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

bool pacedFrames() {
  static const bool paced = replaySetting("Paced") != 0;
  return paced;
}

// ---- the raw-GL twin ----

bool rawTwinOn() {
  static const bool on = replaySetting("RawTwin") != 0;
  return on;
}

int64_t cpuNs(clockid_t clock) {
  timespec now;
  clock_gettime(clock, &now);
  return int64_t(now.tv_sec) * 1000000000 + now.tv_nsec;
}
int64_t processCpuNs() { return cpuNs(CLOCK_PROCESS_CPUTIME_ID); }

// A GL entry point of the host's record by its name: the host's own GL,
// past the module's GL layer.
void* hostGLEntry(const char* name) {
  for (int slot = 0; slot < QVO_API_SLOT_COUNT; ++slot)
    if (std::strcmp(kQvoApiSlotNames[slot], name) == 0) return QkApiEntryOf(slot).function;
  return nullptr;
}

// The frame's start and the end of its drawing, wall and CPU.
int64_t g_frameStartNs = 0, g_frameStartCpuNs = 0, g_drawnNs = 0, g_drawnCpuNs = 0;
std::string g_twinLog;

// The running run's frame drawn again by its twin, after the frame.
void drawTwin(qvoapi::EGLDisplay display, qvoapi::EGLSurface surface) {
  scene2d::CCDirector* director = scene2d::CCDirector::shared();
  scene2d::CCScene* scene = director->getRunningScene();
  CCEGLView* view = CCEGLView::sharedIfAny();
  if (!scene || !view || !Scene::running() || dynamic_cast<scene2d::CCTransitionScene*>(scene)) return;
  static RawGLFrame* twin = nullptr;
  if (!twin) {
    const scene2d::CCSize size = view->getFrameSize();
    twin = new RawGLFrame(hostGLEntry, size.width, size.height);
  }
  const scene2d::ccFrameFill fill = scene2d::ccTheFrameOcclusion().fill();
  // At the frame's own fill: what its plan left out the twin leaves out,
  // and it clears only where the frame cleared.
  twin->capture(scene, scene2d::ccOcclusionCulling() ? view : nullptr);
  // The twin starts as the frame did, right after a swap: the first draws
  // after a swap wait while the X server takes in the picture sent.
  g_hostSwapBuffers(display, surface);
  const int64_t startNs = steadyNs(), startCpuNs = processCpuNs();
  twin->draw(director->getFrameClear());
  const int64_t endNs = steadyNs(), endCpuNs = processCpuNs();
  twin->handBack();
  char line[192];
  std::snprintf(line, sizeof line, "%lld %lld %lld %lld %lld %lld %lld %lld\n", static_cast<long long>(g_frame),
                static_cast<long long>(g_drawnNs - g_frameStartNs), static_cast<long long>(g_drawnCpuNs - g_frameStartCpuNs),
                static_cast<long long>(endNs - startNs), static_cast<long long>(endCpuNs - startCpuNs),
                static_cast<long long>(fill.opaquePixels), static_cast<long long>(fill.windowPixels),
                static_cast<long long>(fill.opaquePixelsAll));
  g_twinLog += line;
}

// The textures the run's frames bind (driver names): those of the frame
// being drawn, and of every run frame so far.
std::set<GLuint> g_boundThisFrame, g_boundInRun;
using BindTexture = void (*)(GLenum, GLuint);
BindTexture g_hostBindTexture = nullptr;
void replayBindTexture(GLenum target, GLuint name) {
  if (name) g_boundThisFrame.insert(name);
  g_hostBindTexture(target, name);
}

qvoapi::EGLBoolean replaySwapBuffers(qvoapi::EGLDisplay display, qvoapi::EGLSurface surface) {
  if (!pacedFrames()) {
    // Nothing waits for the display's refresh either; asked at every swap,
    // as the interval belongs to the surface, which a full-screen switch
    // replaces.
    static const auto swapInterval =
        reinterpret_cast<qvoapi::EGLBoolean (*)(qvoapi::EGLDisplay, int32_t)>(hostGLEntry("eglSwapInterval"));
    swapInterval(display, 0);
  }
  if (rawTwinOn()) {
    // The frame's drawing done, the rasteriser's work included.
    static const auto finish = reinterpret_cast<void (*)()>(hostGLEntry("glFinish"));
    finish();
    g_drawnNs = steadyNs();
    g_drawnCpuNs = processCpuNs();
    drawTwin(display, surface);
  }
  if (g_shotWanted) {
    g_shotWanted = false;
    const scene2d::CCSize size = CCEGLView::shared()->getFrameSize();
    const int32_t width = int32_t(size.width), height = int32_t(size.height);
    std::vector<uint8_t> pixels(size_t(width) * size_t(height) * 4);
    qkgl::glReadPixels(0, 0, width, height, qkgl::GL_RGBA, qkgl::GL_UNSIGNED_BYTE, pixels.data());
    char name[64];
    std::snprintf(name, sizeof name, "shot_%05lld_%dx%d.rgba", static_cast<long long>(g_frame), width, height);
    if (const qvoFile file = qkapi::qvoFileOpen(name, "wb")) {
      qkapi::qvoFileWrite(pixels.data(), 1, int32_t(pixels.size()), file);
      qkapi::qvoFileClose(file);
    }
  }
  const qvoapi::EGLBoolean swapped = g_hostSwapBuffers(display, surface);
  g_swapNs = steadyNs();
  if (g_firstSwap.ns < 0) g_firstSwap = {g_swapNs, processCpuNs(), cpuNs(CLOCK_THREAD_CPUTIME_ID)};
  return swapped;
}

}  // namespace

void bindServices() {
  rebindSlot(QkApiSlot_qvoTimerGetUTC, &replayTimerGetUTC);
  g_hostTimerGetMs = rebindSlot(QkApiSlot_qvoTimerGetMs, &replayTimerGetMs);
  g_hostFileOpen = rebindSlot(QkApiSlot_qvoFileOpen, &replayFileOpen);
  g_hostFileRead = rebindSlot(QkApiSlot_qvoFileRead, &replayFileRead);
  g_hostFileClose = rebindSlot(QkApiSlot_qvoFileClose, &replayFileClose);
  g_hostChannelPlay = rebindSlot(QkApiSlot_qvoSoundChannelPlay, &replayChannelPlay);
  g_hostAudioPlay = rebindSlot(QkApiSlot_qvoAudioPlay, &replayAudioPlay);
  g_hostSwapBuffers = rebindSlot(QkApiSlot_eglSwapBuffers, &replaySwapBuffers);
  g_hostBindTexture = rebindSlot(QkApiSlot_glBindTexture, &replayBindTexture);
}

// ---- the script ----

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

namespace {

// The host's event records as the view's handlers read them.
struct KeyEvent {
  int32_t code, pressed;
};
struct ButtonEvent {
  int32_t button, pressed, x, y;
};

struct MotionEvent {
  int32_t x, y;
};

// The pointer as the game reads it once bound.
int32_t g_pointerX = 0, g_pointerY = 0;
int32_t replayPointerGetX() { return g_pointerX; }
int32_t replayPointerGetY() { return g_pointerY; }

std::string handOver(const ScriptEvent& event) {
  if (!CCEGLView::sharedIfAny()) return "";
  char text[48];
  if (event.click) {
    handButton(event.a, event.b, true);
    handButton(event.a, event.b, false);
    std::snprintf(text, sizeof text, "click %d %d", event.a, event.b);
  } else {
    handKey(event.a, true);
    handKey(event.a, false);
    std::snprintf(text, sizeof text, "key %d", event.a);
  }
  return text;
}

}  // namespace

void handKey(int32_t code, bool pressed) {
  KeyEvent record{code, pressed ? 1 : 0};
  if (CCEGLView* view = CCEGLView::sharedIfAny()) CCEGLView::onKeyEvent(&record, view);
}

void handButton(int32_t x, int32_t y, bool pressed) {
  g_pointerX = x;
  g_pointerY = y;
  ButtonEvent record{0, pressed ? 1 : 0, x, y};
  if (CCEGLView* view = CCEGLView::sharedIfAny()) CCEGLView::onButtonEvent(&record, view);
}

void handMotion(int32_t x, int32_t y) {
  g_pointerX = x;
  g_pointerY = y;
  MotionEvent record{x, y};
  if (CCEGLView* view = CCEGLView::sharedIfAny()) CCEGLView::onMotionEvent(&record, view);
}

void handCharacter(uint16_t character) {
  if (CCEGLView* view = CCEGLView::sharedIfAny()) CCEGLView::onCharEvent(&character, view);
}

void bindPointer() {
  rebindSlot(QkApiSlot_qvoPointerGetX, &replayPointerGetX);
  rebindSlot(QkApiSlot_qvoPointerGetY, &replayPointerGetY);
}

AppDelegate* launchGame() {
  // The frame's shortcuts off, for the benchmarks' plain frames.
  if (replaySetting("PlainFrames") != 0) {
    scene2d::ccOpaqueDrawing() = false;
    scene2d::ccCoverSkipsClear() = false;
  }
  auto* delegate = new AppDelegate;
  delegate->applicationDidFinishLaunching();
  qkcrt::srand(1);
  return delegate;
}

void endGame(AppDelegate* delegate) {
  // The quit dialog's way out, unless the game has quit already (its
  // director then has no view): the director ends on the next pass, where
  // its scenes are exited and cleaned up, which breaks the loops between
  // nodes and the scheduler that hold them, and the view's end asks the
  // host to quit; the pass after that sees the request. A director merely
  // deleted would leave its scenes alive, and with them any thread a scene
  // owns, which the host waits for at the end of the process.
  if (scene2d::CCDirector* director = scene2d::CCDirector::sharedIfAny(); director && director->getOpenGLView()) {
    director->end();
    while (delegate->runPass()) {
    }
  }
  delete scene2d::CCDirector::sharedIfAny();
  delete delegate;
}

void setFrame(int64_t frame) { g_frame = frame; }
int64_t frame() { return g_frame; }

void beginFrame() {
  if (rawTwinOn()) {
    g_frameStartNs = steadyNs();
    g_frameStartCpuNs = processCpuNs();
  }
  g_framesSounds.clear();
  g_framesMusic.clear();
  g_frameStartMs = g_hostTimerGetMs();
}

void endFrame() {
  if (!pacedFrames()) return;
  // The game's animation interval, 1/60 s in whole milliseconds, and its
  // loop's waits, which the host may cut short.
  constexpr int64_t kIntervalMs = 1000 / 60;
  for (int64_t elapsed = int64_t(g_hostTimerGetMs() - g_frameStartMs); elapsed < kIntervalMs;
       elapsed = int64_t(g_hostTimerGetMs() - g_frameStartMs))
    qkapi::qvoDeviceYield(int32_t(kIntervalMs - elapsed));
}

void wantShot() {
  static const bool off = replaySetting("NoShots") != 0;
  g_shotWanted = !off;
}

const std::string& frameSounds() { return g_framesSounds; }
const std::string& frameMusic() { return g_framesMusic; }

std::string handOverDue(const std::vector<ScriptEvent>& script, size_t& next) {
  std::string input;
  for (; next < script.size() && script[next].frame <= g_frame; ++next) {
    if (!input.empty()) input += ',';
    input += handOver(script[next]);
  }
  return input;
}

namespace {

struct ScreenName {
  const char* name;
  bool (*is)(scene2d::CCObject*);
};
template <class T>
bool isA(scene2d::CCObject* object) {
  return dynamic_cast<T*>(object) != nullptr;
}
constexpr ScreenName kScreens[] = {
    {"preloader", isA<Preloader>},     {"main_menu", isA<MainScene>},      {"options", isA<OptionDialog>},
    {"credits", isA<Credits>},         {"shop", isA<Shop>},                {"shop_basket", isA<ShopBasket>},
    {"locations", isA<TrackScene>},    {"profiles", isA<UsersProfile>},    {"tricks", isA<TricksWindow>},
    {"quit_dialog", isA<DialogEndGame>}, {"purchase", isA<ShopModalDialog>}, {"dialog", isA<ModalDialog>},
    {"tracks", isA<Select_trackScene>}, {"run", isA<Scene>},          {"run_end", isA<EndGameScene>},
    {"loading", isA<TrackLoader>},     {"add_profile", isA<DialogAddUser>}, {"remove_profile", isA<DialogRemoveUser>},
};

// The known screens among the node's children, depth first.
void collectScreens(scene2d::CCNode* node, std::string& out, int depth) {
  scene2d::CCArray* children = node->getChildren();
  if (!children || depth > 3) return;
  for (scene2d::CCObject* child : *children) {
    for (const ScreenName& screen : kScreens) {
      if (!screen.is(child)) continue;
      if (!out.empty()) out += '+';
      out += screen.name;
      break;
    }
    // A run's pause embeds the tricks window: the run's state says paused.
    if (isA<Scene>(child)) continue;
    if (auto* inner = dynamic_cast<scene2d::CCNode*>(child)) collectScreens(inner, out, depth + 1);
  }
}

}  // namespace

std::string screensNow() {
  scene2d::CCScene* scene = scene2d::CCDirector::shared()->getRunningScene();
  if (!scene) return "none";
  if (dynamic_cast<scene2d::CCTransitionScene*>(scene)) return "transition";
  std::string names;
  collectScreens(scene, names, 0);
  return names.empty() ? "other" : names;
}

namespace {

std::string point(const Point3D& at) {
  char text[64];
  std::snprintf(text, sizeof text, "%.3f,%.3f", double(at.x), double(at.y));
  return text;
}

std::string com(const ModelHuman* body) {
  const ModelNode* node = body ? body->findNode("COM") : nullptr;
  return node ? point(node->position()) : "-";
}

}  // namespace

std::string runState() {
  const Scene* scene = Scene::running();
  if (!scene) return "";
  const MainGame* arbiter = MainGame::instance();
  const char* end = arbiter->isFinished() ? "finished" : arbiter->isEnded() ? "ended" : "-";
  char text[48];
  std::snprintf(text, sizeof text, "run=%d", scene->frameCounter());
  return std::string(text) + " player=" + com(scene->playerBody()) + " bot=" + com(scene->firstActiveBot()) +
         " camera=" + (scene->camera() ? point(scene->camera()->node().position()) : "-") +
         " paused=" + (scene->isPaused() ? "1" : "0") + " end=" + end;
}

// ---- the frame log ----

namespace {

// The figures of this process's status (or of another "Name: value kB"
// file of /proc/self), in kB, in the order named ("-" for one missing).
std::string statusFigures(std::initializer_list<const char*> names, const char* file = "/proc/self/status") {
  std::map<std::string, std::string> found;
  std::ifstream status(file);
  for (std::string line; std::getline(status, line);) {
    const size_t colon = line.find(':');
    if (colon != std::string::npos) found[line.substr(0, colon)] = std::to_string(std::atol(line.c_str() + colon + 1));
  }
  std::string text;
  for (const char* name : names) {
    if (!text.empty()) text += ' ';
    const auto figure = found.find(name);
    text += figure == found.end() ? "-" : figure->second;
  }
  return text;
}

// "count bytes" of the textures alive whose driver names pass `counted`
// (all by default): the GL layer's kept copies hold every level uploaded.
std::string texturesAlive(const std::set<GLuint>* counted = nullptr) {
  int64_t count = 0, bytes = 0;
  for (int32_t handle = 1; handle < g_qkGLTextures.count; ++handle) {
    if (!QkGLObjectMapLive(&g_qkGLTextures, GLuint(handle))) continue;
    if (counted && !counted->count(g_qkGLTextures.items[handle].name)) continue;
    ++count;
    const auto* record = static_cast<const QkGLKeptTexture*>(g_qkGLTextures.items[handle].record);
    for (int32_t level = 0; record && level < record->levelCount; ++level) bytes += int64_t(record->levels[level].size);
  }
  return std::to_string(count) + " " + std::to_string(bytes);
}

// "<in use kB> <free kB> <game heap kB> <mapped kB> <top kB>": glibc's heap
// in this process (the host's, Mesa's and the libraries' blocks) as blocks
// in use, mapped ones included, and as free blocks it keeps, which
// malloc_trim would hand back; the bytes the game heap has handed out;
// then, of glibc's blocks in use, those in mappings of their own (a free
// hands them back at once), and of its free blocks, the main heap's top,
// which the heap gives back when it grows past the trim threshold (the
// rest of the free blocks are holes between blocks in use).
std::string heapFigures() {
  const struct mallinfo2 heap = mallinfo2();
  return std::to_string((heap.uordblks + heap.hblkhd) / 1024) + " " + std::to_string(heap.fordblks / 1024) + " " +
         std::to_string(qkapi::qvoMemoryGetInt(QVO_MEMORY_PROP_USED) / 1024) + " " +
         std::to_string(heap.hblkhd / 1024) + " " + std::to_string(heap.keepcost / 1024);
}

// With "MemoryMaps = 1": the process's mappings ("smaps_<frame>.txt") and
// glibc's heap statistics after the game heap's size and bytes in use
// ("malloc_<frame>.xml") and the textures alive ("textures_<frame>.txt")
// in the data folder, for
// finding what holds the memory that VmRSS counts.
void dumpMemoryMaps() {
  static const bool on = replaySetting("MemoryMaps") != 0;
  if (!on) return;
  const std::string frame = std::to_string(g_frame);
  {
    std::ifstream maps("/proc/self/smaps");
    std::ofstream copy("smaps_" + frame + ".txt");
    copy << maps.rdbuf();
  }
  if (FILE* heap = std::fopen(("malloc_" + frame + ".xml").c_str(), "w")) {
    std::fprintf(heap, "<!-- game heap: %d bytes, %d in use -->\n", qkapi::qvoMemoryGetInt(QVO_MEMORY_PROP_SIZE),
                 qkapi::qvoMemoryGetInt(QVO_MEMORY_PROP_USED));
    malloc_info(0, heap);
    std::fclose(heap);
  }
  // Each texture alive: handle, size, format, type, levels, bytes kept,
  // where the first level's copy lies, and the texture cache's key and its
  // references ("-" for one the cache never held: a label's text, a
  // node's own).
  std::map<GLuint, std::string> cached;
  if (scene2d::CCDirector::sharedIfAny())
    scene2d::CCTextureCacheTestAccess::forEachTexture(
        *scene2d::CCTextureCache::shared(), [&](const char* key, scene2d::CCTexture2D* texture) {
          cached[texture->glName()] = std::string(key) + ' ' + std::to_string(texture->getReferenceCount());
        });
  std::ofstream textures("textures_" + frame + ".txt");
  for (int32_t handle = 1; handle < g_qkGLTextures.count; ++handle) {
    if (!QkGLObjectMapLive(&g_qkGLTextures, GLuint(handle))) continue;
    const auto* record = static_cast<const QkGLKeptTexture*>(g_qkGLTextures.items[handle].record);
    if (!record) continue;
    int64_t bytes = 0;
    for (int32_t level = 0; level < record->levelCount; ++level) bytes += int64_t(record->levels[level].size);
    textures << handle << ' ' << record->width << 'x' << record->height << ' ' << std::hex << record->format << ' '
             << record->type << std::dec << ' ' << record->levelCount << ' ' << bytes << ' '
             << static_cast<const void*>(record->levelCount ? record->levels[0].copy : nullptr) << ' '
             << (cached.count(GLuint(handle)) ? cached[GLuint(handle)] : "-") << '\n';
  }
}

std::string g_frameLog;
std::string g_loggedScreens;

}  // namespace

std::string memoryFigures() {
  return statusFigures({"VmRSS", "VmHWM"}) + " " + texturesAlive() + " " + statusFigures({"RssAnon", "RssFile"}) + " " +
         heapFigures() + " " + statusFigures({"Private_Clean", "Private_Dirty"}, "/proc/self/smaps_rollup") + " " +
         texturesAlive(&g_boundInRun);
}

void noteFrame(const std::string& screens) {
  static const bool on = replaySetting("FrameLog") != 0;
  if (!on) return;
  if (screens == "run") g_boundInRun.insert(g_boundThisFrame.begin(), g_boundThisFrame.end());
  g_boundThisFrame.clear();
  char head[64];
  std::snprintf(head, sizeof head, "%lld %lld ", static_cast<long long>(g_frame), static_cast<long long>(g_swapNs));
  g_frameLog += head + screens;
  // Walking the heaps and the page tables takes milliseconds, which delays
  // the next frame: paced runs, which measure the frames' rhythm, take the
  // figures on a screen's first frame only.
  if (screens != g_loggedScreens || (g_frame % 60 == 0 && !pacedFrames()))
    g_frameLog += " " + memoryFigures();
  if (screens != g_loggedScreens) dumpMemoryMaps();
  g_loggedScreens = screens;
  g_frameLog += '\n';
}

void writeFrameLog() {
  if (g_frameLog.empty()) return;
  if (const qvoFile file = qkapi::qvoFileOpen("frames.log", "wb")) {
    qkapi::qvoFileWrite(g_frameLog.data(), 1, int32_t(g_frameLog.size()), file);
    qkapi::qvoFileClose(file);
  }
}

void writeStartLog() {
  static const bool on = replaySetting("FrameLog") != 0;
  if (!on || g_firstSwap.ns < 0) return;
  char line[96];
  const int length = std::snprintf(line, sizeof line, "%lld %lld %lld\n", static_cast<long long>(g_firstSwap.ns),
                                   static_cast<long long>(g_firstSwap.processCpu),
                                   static_cast<long long>(g_firstSwap.threadCpu));
  if (const qvoFile file = qkapi::qvoFileOpen("start.log", "wb")) {
    qkapi::qvoFileWrite(line, 1, length, file);
    qkapi::qvoFileClose(file);
  }
}

int64_t lastFrame() { return replaySetting("LastFrame"); }

void writeTwinLog() {
  if (g_twinLog.empty()) return;
  if (const qvoFile file = qkapi::qvoFileOpen("twin.log", "wb")) {
    qkapi::qvoFileWrite(g_twinLog.data(), 1, int32_t(g_twinLog.size()), file);
    qkapi::qvoFileClose(file);
  }
}

}  // namespace replay
