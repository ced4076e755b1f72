// The preloader from its first frame to the main menu's on the fake host
// over the sample world: where each picture is decoded, what each frame
// uploads and how long the engine thread is busy. Free of the real host's
// libraries, so that it runs under valgrind --tool=callgrind.
//   build/bin/preloader_bench
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>

#include "module/engine/ext/ext_stubs.h"
#include "module/engine/qkcrt/qkcrt.h"
#include "module/engine/test/fake_host.h"
#include "module/engine/test/fake_host_gl.h"
#include "module/framework/director/cc_director.h"
#include "module/framework/nodes/cc_scene.h"
#include "module/framework/platform/cc_egl_view.h"
#include "module/framework/sprites/cc_sprite_frame_cache.h"
#include "module/framework/textures/cc_texture_cache.h"
#include "module/game/app/app_delegate.h"
#include "module/game/bench/sample_world_files.h"
#include "module/game/screens/menus/preloader.h"
#include "module/game/services/catalogue/game_catalogue.h"
#include "module/game/test/game_fixture.h"

namespace {

constexpr int64_t kFrameMs = 1000 / 60;

// PNG decodes by thread: each opens its bytes as a memory file.
std::mutex g_decodesLock;
std::thread::id g_engineThread;
int g_engineDecodes = 0, g_otherDecodes = 0;

qvoFile countDecode(void* buffer, int32_t length) {
  {
    std::lock_guard<std::mutex> guard(g_decodesLock);
    ++(std::this_thread::get_id() == g_engineThread ? g_engineDecodes : g_otherDecodes);
  }
  using Open = qvoFile (*)(void*, int32_t);
  return reinterpret_cast<Open>(qkfake::FakeHost::function("qvoFileOpenFromMemory"))(buffer, length);
}

bool isPictureName(const std::string& path) {
  for (const char* ending : {".png", ".jpg", ".PNG", ".JPG"})
    if (path.size() > 4 && path.compare(path.size() - 4, 4, ending) == 0) return true;
  return false;
}

// The preloader from its first frame to the main menu's on the fake host
// over the sample world, on a 1024 x 768 llvmpipe pbuffer, each frame
// ended with glFinish and paced at 60 frames a second as the game's loop
// paces it: with the decoding thread (argument 1) and without (0: each
// picture decoded in the frame that uploads it). Reported: the frames; the
// engine thread's busiest loading frame and the frame that builds the main
// menu (ms from the frame's start to its glFinish); the PNG decodes on the
// engine thread and on other threads; the uploads and the most bytes one
// frame uploads; the opens of picture files. Run under
// valgrind --tool=callgrind --separate-threads=yes it gives each thread's
// instructions.
void BM_PreloaderToMenu(benchmark::State& state) {
  const bool decodingThread = state.range(0) != 0;
  qkfake::FakeHost& host = qkfake::FakeHost::get();
  qkfake::FakeGL& gl = qkfake::FakeGL::get();
  double worstLoadingMs = 0, menuBuildMs = 0, busyMs = 0;
  int frames = 0, uploads = 0, pictureOpens = 0;
  double mostUploadBytes = 0;
  for (auto _ : state) {
    state.PauseTiming();
    host.reset();
    testGameMain() = TestGameMain{};
    QkCrtStartup();
    putSampleWorld(host);
    if (decodingThread) host.registerThreadExtension();
    QkExtResetAll();
    host.replaced["qvoFileOpenFromMemory"] = reinterpret_cast<void*>(countDecode);
    host.bind();
    g_engineThread = std::this_thread::get_id();
    g_engineDecodes = g_otherDecodes = 0;
    if (!gl.start(qkfake::GLStart{true, 1024, 768, true, 0})) {
      state.SkipWithError("no GL on Mesa");
      return;
    }
    const auto glFinish = gl.driverAs<void (*)()>("glFinish");
    auto* app = new AppDelegate;
    scene2d::CCDirector* director = scene2d::CCDirector::shared();
    director->setOpenGLView(scene2d::CCEGLView::shared());
    director->setProjection(scene2d::kCCDirectorProjection2D);
    director->setDepthTest(false);
    host.utcMs = 0;
    state.ResumeTiming();

    director->runWithScene(Preloader::createScene());
    worstLoadingMs = menuBuildMs = busyMs = 0;
    uploads = 0;
    mostUploadBytes = 0;
    bool loading = false;
    for (frames = 0; frames < 600; ++frames) {
      const auto start = std::chrono::steady_clock::now();
      const size_t from = gl.calls.size();
      host.utcMs += kFrameMs;
      director->mainLoop();
      glFinish();
      const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
      busyMs += ms;
      double bytes = 0;
      for (size_t i = from; i < gl.calls.size(); ++i) {
        if (std::strcmp(gl.calls[i].name, "glTexImage2D") != 0) continue;
        ++uploads;
        bytes += gl.calls[i].args[3] * gl.calls[i].args[4] * 4;
      }
      mostUploadBytes = std::max(mostUploadBytes, bytes);
      auto* preloader = dynamic_cast<Preloader*>(director->getRunningScene()->getChildByTag(101));
      if (preloader && preloader->total() > 0 && !preloader->loaded()) loading = true;
      if (loading && preloader && !preloader->loaded()) worstLoadingMs = std::max(worstLoadingMs, ms);
      if (!preloader) {  // the frame that built the menu switched to its transition
        menuBuildMs = ms;
        break;
      }
      // The rest of the frame's 1/60 s is the decoding thread's as well.
      std::this_thread::sleep_until(start + std::chrono::microseconds(16667));
    }
    pictureOpens = 0;
    for (const auto& [path, mode] : host.openRequests) pictureOpens += isPictureName(path);

    state.PauseTiming();
    director->end();
    director->mainLoop();
    scene2d::CCSpriteFrameCache::purgeShared();
    scene2d::CCTextureCache::purgeShared();
    delete app;
    GameCatalogue::destroy();
    resetGameState();
    endSampleWorld(gl);
    state.ResumeTiming();
  }
  state.counters["frames"] = frames;
  state.counters["worst_loading_frame_ms"] = worstLoadingMs;
  state.counters["menu_build_frame_ms"] = menuBuildMs;
  state.counters["busy_ms"] = busyMs;
  state.counters["engine_decodes"] = g_engineDecodes;
  state.counters["other_decodes"] = g_otherDecodes;
  state.counters["uploads"] = uploads;
  state.counters["most_upload_MB_a_frame"] = mostUploadBytes / (1 << 20);
  state.counters["picture_opens"] = pictureOpens;
  state.SetLabel(decodingThread ? "decoded ahead" : "decoded in place");
}

BENCHMARK(BM_PreloaderToMenu)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
