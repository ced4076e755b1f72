// The sample world's costs, in process:
// - every file of each preloader archive read whole by the dz reader (the
//   archive mounted on the real host's files), against zlib inflating the
//   same bytes deflated apart (the rate of each; their ratio is the dz
//   reader's overhead);
// - frames of the pursuer's track (DOWNTOWN_STORY_01, the runner and the
//   pursuer running from their spawns, born again every 600 frames) on the
//   fake host: logic only (camera, world step, scheduler update); rendered
//   (camera, world step, the director's frame on a 1024 x 768 llvmpipe
//   pbuffer, ended with glFinish so that the rasteriser's work counts, with
//   the frame's GL and draw calls); and the same frame's raw-GL twin (its
//   sprites, batches and colour layers as a hand-written GLES 2 renderer
//   draws them), whose game_over_raw is the director's frame over the twin.
//   Project targets: logic under 2 ms, rendered under 16.7 ms a frame on CI,
//   game_over_raw under 1.3;
// - the real host on the whole-game replay's first track (boot, menus and
//   about 45 s of the run) under a virtual X server started beforehand,
//   with 2 and 8 llvmpipe threads, with and without the frame's shortcuts:
//   the time to the preloader's first frame (and the CPU time spent up to
//   it) and to the main menu, the preloader's slowest frame, the menus'
//   and the run's frame times, the process's CPU time and the resident
//   memory with the textures alive (BM_RealHostRun says how).
//   build/bin/game_bench
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "host/core/file/api/file_api.h"
#include "module/engine/api/api_bind.h"
#include "module/engine/api/api_stubs.h"
#include "module/engine/dz/dz.h"
#include "module/engine/dz/dz_internal.h"
#include "module/engine/qkcrt/qkcrt.h"
#include "module/engine/test/fake_host.h"
#include "module/engine/test/fake_host_gl.h"
#include "module/framework/base/cc_autorelease_stack.h"
#include "module/framework/director/cc_director.h"
#include "module/framework/scheduler/cc_scheduler.h"
#include "module/framework/files/cc_file_utils.h"
#include "module/framework/frame/cc_view_cover.h"
#include "module/framework/gl/cc_draw_occlusion.h"
#include "module/framework/gl/cc_opaque_draw.h"
#include "module/framework/input/cc_notification_center.h"
#include "module/framework/nodes/cc_layer.h"
#include "module/framework/nodes/cc_scene.h"
#include "module/framework/platform/cc_egl_view.h"
#include "module/framework/sprites/cc_sprite_frame_cache.h"
#include "module/framework/textures/cc_texture_cache.h"
#include "module/game/base/xml_document_cache.h"
#include "module/game/bench/raw_gl_frame.h"
#include "module/game/bench/sample_world_files.h"
#include "module/game/body/human/model_human.h"
#include "module/game/body/model_node.h"
#include "module/game/body/moves/moves_library.h"
#include "module/game/body/participants/participant_descriptor.h"
#include "module/game/world/humans/human_run_record.h"
#include "module/game/world/layers/layer.h"
#include "module/game/world/runners/mirror_table.h"
#include "module/game/world/runners/spawn_runner.h"
#include "module/game/world/track/track_world.h"
#include "tests/fixtures/virtual_display/virtual_display.h"
#include "tests/real_host/real_host_bench.h"
#include "tools/bodysample/moves_sample.h"
#include "tools/bodysample/sample_body.h"

namespace fs = std::filesystem;

namespace {


// ---- archives ----

constexpr const char* kArchives[] = {"GUI_2048_1536",    "track_content_2048", "track_content_universal",
                                     "common_xml",       "level_xml",          "sound"};

struct ArchivedFile {
  std::string name;
  std::string bytes;
  std::vector<Bytef> deflated;
};

std::vector<ArchivedFile> archivedFiles(const char* archive) {
  std::vector<ArchivedFile> files;
  const fs::path folder = fs::path(QVO_SAMPLE_STAGE) / archive;
  for (const auto& item : fs::recursive_directory_iterator(folder)) {
    if (!item.is_regular_file()) continue;
    ArchivedFile file{fs::relative(item.path(), folder).generic_string(), readHostFile(item.path()), {}};
    uLongf size = compressBound(uLong(file.bytes.size()));
    file.deflated.resize(size);
    compress2(file.deflated.data(), &size, reinterpret_cast<const Bytef*>(file.bytes.data()), uLong(file.bytes.size()),
              Z_BEST_COMPRESSION);
    file.deflated.resize(size);
    files.push_back(std::move(file));
  }
  return files;
}

// The real host with rom:// at the data folder; the archives it mounted
// go with it.
class DataHost : public RealHost {
 public:
  DataHost() { setDrives(QVO_DATA_DIR, std::filesystem::temp_directory_path().c_str()); }
  ~DataHost() { QkDzDetachAll(); }
};

void BM_ArchiveReadThroughDz(benchmark::State& state) {
  const char* archive = kArchives[state.range(0)];
  const std::vector<ArchivedFile> files = archivedFiles(archive);
  DataHost host;
  if (!host.ok() || QkDzAttach((std::string(archive) + ".dz").c_str()) != QK_DZ_OK) {
    state.SkipWithError("the archive does not mount");
    return;
  }
  std::vector<char> buffer;
  int64_t bytes = 0;
  for (auto _ : state) {
    for (const ArchivedFile& file : files) {
      // The archive's own reader, as the host's file calls reach it.
      void* handle = QkDzFsOpen(file.name.c_str(), "rb");
      if (!handle) {
        state.SkipWithError(("not found: " + file.name).c_str());
        return;
      }
      buffer.resize(file.bytes.size());
      bytes += QkDzFsRead(buffer.data(), 1, int32_t(buffer.size()), handle);
      QkDzFsClose(handle);
    }
  }
  state.SetBytesProcessed(bytes);
  state.SetLabel(archive);
}

void BM_ArchiveBytesThroughZlib(benchmark::State& state) {
  const char* archive = kArchives[state.range(0)];
  const std::vector<ArchivedFile> files = archivedFiles(archive);
  std::vector<Bytef> buffer;
  int64_t bytes = 0;
  for (auto _ : state) {
    for (const ArchivedFile& file : files) {
      buffer.resize(file.bytes.size() + 1);
      uLongf size = uLongf(buffer.size());
      uncompress(buffer.data(), &size, file.deflated.data(), uLong(file.deflated.size()));
      bytes += int64_t(size);
    }
  }
  state.SetBytesProcessed(bytes);
  state.SetLabel(archive);
}

// ---- the pursuer's track ----

constexpr int kLap = 600;

// Mesa's own entry points, past the fake host's GL layer.
void* mesaEntry(const char* name) { return qkfake::FakeGL::get().driverAs<void*>(name); }

constexpr int64_t kFrameMs = 1000 / 60;


// How a frame of the track is measured.
enum class TrackFrame {
  kLogic,     // camera, world step and the scheduler's update
  kRendered,  // camera, world step and the director's frame, which ends
              // with glFinish: the rasteriser's work is in the figure
  kRawTwin,   // the director's frame and its raw-GL twin, each timed
              // from its first call to glFinish; the world step outside
};

// The track with its bodies, each born at its spawn; rendered frames put
// the world in a running scene on a 1024 x 768 llvmpipe pbuffer, with the
// frame's shortcuts (opaque sources unblended, no depth buffer) or, when
// the benchmark's argument is 0, without.
void runTrack(benchmark::State& state, TrackFrame measured) {
  const bool shortcuts = measured == TrackFrame::kLogic || state.range(0) != 0;
  scene2d::ccOpaqueDrawing() = shortcuts;
  scene2d::ccCoverSkipsClear() = shortcuts;
  scene2d::ccOcclusionCulling() = shortcuts;
  qkfake::FakeHost& host = qkfake::FakeHost::get();
  host.reset();
  testGameMain() = TestGameMain{};
  QkCrtStartup();
  qkcrt::srand(1);
  putSampleWorld(host);
  qkfake::FakeGL& gl = qkfake::FakeGL::get();
  if (!gl.start(qkfake::GLStart{true, 1024, 768, true, shortcuts ? 0 : 16})) {
    state.SkipWithError("no GL on Mesa");
    return;
  }
  const auto glFinish = gl.driverAs<void (*)()>("glFinish");
  // The view started as the application starts it: the depth test off,
  // the projection flat, then the view's size set, which applies the GL
  // defaults again.
  scene2d::CCDirector* director = scene2d::CCDirector::shared();
  scene2d::CCEGLView* view = scene2d::CCEGLView::shared();
  director->setOpenGLView(view);
  director->setDepthTest(false);
  director->setProjection(scene2d::kCCDirectorProjection2D);
  view->setFrameSize(1024, 768);
  view->setDesignResolutionSize(1024, 768, 1);
  host.utcMs = 0;
  buildMirrorTable();
  MovesLibrary* library = MovesLibrary::load();
  scene2d::CCScene* scene = scene2d::CCScene::create();
  scene2d::CCLayer* worldLayer = scene2d::CCLayer::create();
  scene->addChild(worldLayer);
  director->runWithScene(scene);
  {
    TrackWorld world("DOWNTOWN_STORY_01.xml", worldLayer);
    std::vector<std::unique_ptr<ModelHuman>> bodies;
    std::vector<SpawnRunner*> spawns;
    for (const auto& participant : world.participants()) {
      bodies.push_back(std::make_unique<ModelHuman>(participant.get(), worldLayer, makeHumanRunRecord));
      bodies.back()->setStarted(true);
      bodies.back()->setInPlay(true);
      world.addBody(bodies.back().get());
      for (SpawnRunner* spawn : world.spawnRunners())
        if (spawn->name() == participant->birthSpawn) spawns.push_back(spawn);
    }
    world.bindLayers();
    // The run's sky covers the window, as the gameplay scene sets it.
    if (Layer* back = world.backLayer()) director->setViewCover(back->node());
    const auto startLap = [&] {
      for (size_t i = 0; i < bodies.size() && i < spawns.size(); ++i) bodies[i]->spawnAt(spawns[i]);
    };
    startLap();
    scene2d::CCScheduler* scheduler = director->getScheduler();
    int frame = 0;
    double farthest = 0;
    const auto step = [&] {
      if (++frame % kLap == 0) startLap();
      const Point3D& at = bodies[0]->findNode("COM")->position();
      farthest = std::max(farthest, at.x);
      world.setCameraPosition(float(at.x + 380.0), float(at.y + 255.0));
      world.step();
    };
    const auto drawFrame = [&] {
      host.utcMs += kFrameMs;
      director->mainLoop();
      glFinish();
    };
    // One frame counted call by call, before the timed ones.
    if (measured != TrackFrame::kLogic) {
      step();
      const size_t from = gl.calls.size();
      drawFrame();
      state.counters["gl_calls"] = double(gl.calls.size() - from);
      int draws = 0;
      for (size_t i = from; i < gl.calls.size(); ++i)
        draws += std::strcmp(gl.calls[i].name, "glDrawArrays") == 0 || std::strcmp(gl.calls[i].name, "glDrawElements") == 0;
      state.counters["draw_calls"] = draws;
      gl.recording = false;
    }
    std::unique_ptr<RawGLFrame> raw;
    if (measured == TrackFrame::kRawTwin) raw = std::make_unique<RawGLFrame>(mesaEntry, 1024.0f, 768.0f);
    double gameSeconds = 0, rawSeconds = 0, opaqueScreens = 0, opaqueScreensAsked = 0;
    int plannedFrames = 0;
    for (auto _ : state) {
      switch (measured) {
        case TrackFrame::kLogic:
          step();
          scheduler->update(1.0f / 60);
          break;
        case TrackFrame::kRendered:
          step();
          drawFrame();
          break;
        case TrackFrame::kRawTwin: {
          step();
          const auto t0 = std::chrono::steady_clock::now();
          drawFrame();
          const auto t1 = std::chrono::steady_clock::now();
          const scene2d::ccFrameFill& fill = scene2d::ccTheFrameOcclusion().fill();
          if (fill.windowPixels > 0) {
            ++plannedFrames;
            opaqueScreens += double(fill.opaquePixels) / double(fill.windowPixels);
            opaqueScreensAsked += double(fill.opaquePixelsAll) / double(fill.windowPixels);
          }
          // The twin at the frame's own fill: what the frame left out it
          // leaves out, and it clears only what the frame cleared.
          raw->capture(scene, shortcuts ? view : nullptr);
          const auto t2 = std::chrono::steady_clock::now();
          raw->draw(director->getFrameClear());
          const auto t3 = std::chrono::steady_clock::now();
          raw->handBack();
          gameSeconds += std::chrono::duration<double>(t1 - t0).count();
          rawSeconds += std::chrono::duration<double>(t3 - t2).count();
          state.SetIterationTime(std::chrono::duration<double>(t3 - t2).count());
          break;
        }
      }
    }
    if (raw) {
      const double frames = double(state.iterations());
      state.counters["game_frame_ms"] = gameSeconds / frames * 1000;
      state.counters["raw_frame_ms"] = rawSeconds / frames * 1000;
      state.counters["game_over_raw"] = gameSeconds / rawSeconds;
      state.counters["raw_draw_calls"] = double(raw->drawCalls());
      state.counters["quads"] = double(raw->quadCount());
      if (plannedFrames > 0) {
        state.counters["fill_opaque_screens"] = opaqueScreens / plannedFrames;
        state.counters["fill_asked_opaque_screens"] = opaqueScreensAsked / plannedFrames;
      }
      raw.reset();
    }
    gl.recording = true;
    state.counters["bodies"] = double(bodies.size());
    state.counters["spawns"] = double(spawns.size());
    state.counters["player_farthest_x"] = farthest;
    bodies.clear();
  }
  MovesLibrary::free(library);
  director->end();
  director->mainLoop();
  XmlDocumentCache::destroy();
  scene2d::CCSpriteFrameCache::purgeShared();
  scene2d::CCTextureCache::purgeShared();
  endSampleWorld(gl);
  scene2d::ccOpaqueDrawing() = true;
  scene2d::ccCoverSkipsClear() = true;
  scene2d::ccOcclusionCulling() = true;
  if (!shortcuts) state.SetLabel("plain frames");
}

void BM_PursuerTrackLogicFrame(benchmark::State& state) { runTrack(state, TrackFrame::kLogic); }
void BM_PursuerTrackRenderedFrame(benchmark::State& state) { runTrack(state, TrackFrame::kRendered); }
// Its time is the raw twin's; game_over_raw is the director's frame over it.
void BM_PursuerTrackRawGLTwin(benchmark::State& state) { runTrack(state, TrackFrame::kRawTwin); }

// ---- the real host ----

// One line of the replay's frame log.
struct LoggedFrame {
  int64_t frame = 0, swapNs = 0;
  std::string screens;
  int64_t rssKb = -1, hwmKb = -1, textures = -1, textureBytes = -1;
  int64_t anonKb = -1, fileKb = -1;  // VmRSS's private pages and its mapped files' (code)
  // glibc's heap: blocks in use and free blocks it keeps (malloc_trim's
  // to hand back); the game heap's bytes handed out.
  int64_t glibcUsedKb = -1, glibcFreeKb = -1, gameHeapKb = -1;
  // Of those, glibc's blocks in use with mappings of their own, and its
  // free blocks at the main heap's top (the rest are holes).
  int64_t glibcMappedKb = -1, glibcTopKb = -1;
  // The process's private pages, clean and dirty (smaps_rollup).
  int64_t privateCleanKb = -1, privateDirtyKb = -1;
  // The textures alive that the run's frames so far have bound.
  int64_t boundTextures = -1, boundTextureBytes = -1;
};

std::vector<LoggedFrame> readFrameLog(const fs::path& path) {
  std::vector<LoggedFrame> frames;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) {
    std::istringstream fields(line);
    LoggedFrame f;
    fields >> f.frame >> f.swapNs >> f.screens >> f.rssKb >> f.hwmKb >> f.textures >> f.textureBytes >> f.anonKb >>
        f.fileKb >> f.glibcUsedKb >> f.glibcFreeKb >> f.gameHeapKb >> f.glibcMappedKb >> f.glibcTopKb >>
        f.privateCleanKb >> f.privateDirtyKb >> f.boundTextures >> f.boundTextureBytes;
    frames.push_back(f);
  }
  return frames;
}

// What the process may hold with these textures alive: each texture twice
// (the driver's storage and the GL layer's copy kept for a context loss)
// and 40 MB besides.
double memoryBudgetMb(const LoggedFrame& f) { return 2.0 * double(f.textureBytes) / (1 << 20) + 40; }

// The memory counters of one logged frame, each name after `prefix`.
void reportMemory(benchmark::State& state, const std::string& prefix, const LoggedFrame& f) {
  const auto mb = [](int64_t kb) { return double(kb) / 1024; };
  state.counters[prefix + "rss_MB"] = mb(f.rssKb);
  state.counters[prefix + "hwm_MB"] = mb(f.hwmKb);
  state.counters[prefix + "textures"] = double(f.textures);
  state.counters[prefix + "texture_MB"] = double(f.textureBytes) / (1 << 20);
  state.counters[prefix + "budget_MB"] = memoryBudgetMb(f);
  state.counters[prefix + "anon_MB"] = mb(f.anonKb);
  state.counters[prefix + "file_MB"] = mb(f.fileKb);
  state.counters[prefix + "glibc_used_MB"] = mb(f.glibcUsedKb);
  state.counters[prefix + "glibc_free_MB"] = mb(f.glibcFreeKb);
  state.counters[prefix + "game_heap_MB"] = mb(f.gameHeapKb);
  state.counters[prefix + "glibc_mapped_MB"] = mb(f.glibcMappedKb);
  state.counters[prefix + "glibc_top_MB"] = mb(f.glibcTopKb);
  state.counters[prefix + "private_MB"] = mb(f.privateCleanKb + f.privateDirtyKb);
  state.counters[prefix + "textures_bound"] = double(f.boundTextures);
  state.counters[prefix + "texture_bound_MB"] = double(f.boundTextureBytes) / (1 << 20);
}

double percentile(std::vector<double> values, double share) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  return values[std::min(values.size() - 1, size_t(share * double(values.size())))];
}

// The whole-game replay's first track, stopped at frame 3300: the boot,
// the menus, the loading screen and about 45 s of the run (into the wall,
// the restart, the jump, the coins and the finish), on a fresh copy of
// the data folder. The host runs under a virtual X server started
// beforehand, with LP_NUM_THREADS llvmpipe threads (the first argument);
// the second argument 0 draws plain frames (no shortcuts, a depth buffer);
// the third, 1, paces the frames as the game's loop does (the rest of each
// 1/60 s in the host's waits, where the host does its idle work), else
// each frame starts as the last one ends; the fourth, 1, follows each
// frame of the run by its raw-GL twin at the frame's own fill (the replay
// module's "RawTwin"), drawn in the same process on the same window
// surface, frame and twin alternating.
// Reported: the time from exec to the preloader's first frame and to the
// main menu's (as run, every frame drawn at once, and paced at 60 frames a
// second), the CPU time the process and the game's main thread spent up to
// that first frame, the preloader's slowest frame (its fade to the menu,
// which builds the menu, included), the menus' frame times from the main
// menu to the track's loading screen (median, 99th percentile, worst), the
// run's (the same and the share over 16.7 ms, the first second
// left out), the process's user and system CPU seconds and minor page
// faults, and VmRSS, VmHWM, the textures alive and their bytes at the main
// menu and at the run's last logged frame (there also those the run's
// frames have bound; paced runs log the run's first frame only), with the
// memory budget (twice the texture bytes, for the driver's storage and the
// GL layer's kept copy, plus 40 MB) and VmRSS split into private pages
// (RssAnon: heaps, the textures, the driver's buffers) and mapped files
// (RssFile: the code of the libraries, Mesa's LLVM foremost, shared with
// other processes), and the private pages' heaps: glibc's blocks in use,
// the free blocks glibc keeps resident (what malloc_trim would hand back:
// not held by anyone), the game heap's bytes in use, glibc's blocks in use
// that have mappings of their own and the free top of its main heap (free
// minus top: holes); and the process's private pages as smaps_rollup
// counts them (clean and dirty: what the process alone holds, mapped
// files' copies included).
// With the twin: the run's frame work (from the frame's start, its logic
// included, to the end of its drawing, glFinish before the swap) beside
// its twin's (its draw to glFinish), wall and process CPU, their ratios,
// and the frame's fill (opaque pixels drawn per pixel of the window, and
// as the scene asks for them).
void BM_RealHostRun(benchmark::State& state) {
  const int threads = int(state.range(0));
  const bool shortcuts = state.range(1) != 0;
  const bool pacedFrames = state.range(2) != 0;
  const bool twin = state.range(3) != 0;
  const fs::path folder = fs::temp_directory_path() / ("game_bench_run." + std::to_string(getpid()));
  const std::string source = QVO_REPLAY_SOURCE;
  fs::create_directories(folder);
  {
    std::ifstream whole(source + "/whole_game.keys");
    std::ofstream firstTrack(folder / "first_track.keys");
    for (std::string line; std::getline(whole, line);) {
      long long frame = 0;
      if (std::sscanf(line.c_str(), "%lld", &frame) == 1 && frame > 1900) break;
      firstTrack << line << '\n';
    }
  }
  const std::string stage = "bash '" + source + "/stage_host.sh' '" QVO_HOST_BINARY "' '" + folder.string() + "' '" +
                            QVO_REPLAY_MODULE "' '" QVO_DATA_DIR "' '" + (folder / "first_track.keys").string() + "'";
  // -noreset: a server that resets when its last client leaves spends a
  // reset's work at a random point of the next start, which the start's
  // figures would count.
  const qvo::VirtualDisplay screen("1024x768x24", {"-noreset"});
  if (screen.number() < 0) {
    state.SkipWithError("no virtual X server");
    return;
  }
  const fs::path copy = folder / "data";
  std::vector<double> runMs, preloaderMs, menusMs;
  // Sums over the run's frames past its first second: the frame's work
  // and its twin's, wall and CPU, in ns; opaque screens drawn and asked.
  double frameNs = 0, frameCpuNs = 0, twinNs = 0, twinCpuNs = 0, opaqueScreens = 0, askedScreens = 0;
  int twinFrames = 0;
  rusage usage{};
  LoggedFrame atMenu, inRun;
  double firstFrameMs = 0, menuMs = 0, menuPacedMs = 0;
  // CPU time from exec to the first picture: the process's and the game's
  // main thread's.
  double firstFrameCpuMs = 0, firstFrameMainCpuMs = 0;
  for (auto _ : state) {
    state.PauseTiming();
    if (std::system(stage.c_str()) != 0) {
      state.SkipWithError("the host could not be staged");
      return;
    }
    {
      std::ofstream settings(copy / "qvo.ycf", std::ios::app);
      // No milestone pictures: reading back and writing one takes a
      // frame longer than any of the game's own.
      settings << "\n[Replay]\nFrameLog = 1\nLastFrame = 3300\nNoShots = 1\n";
      if (pacedFrames) settings << "Paced = 1\n";
      if (twin) settings << "RawTwin = 1\n";
      if (!shortcuts) settings << "PlainFrames = 1\n[GL]\nEGL_DEPTH_SIZE = 24\n";
    }
    const std::string binary = (folder / "bin" / "qvo_release").string();
    std::vector<std::string> environment = {"DISPLAY=" + screen.name(), "LP_NUM_THREADS=" + std::to_string(threads),
                                            "SDL_AUDIODRIVER=dummy", "QVO_NO_DIALOGS=1"};
    for (char** e = environ; *e; ++e)
      if (std::strncmp(*e, "DISPLAY=", 8) != 0 && std::strncmp(*e, "LP_NUM_THREADS=", 15) != 0) environment.push_back(*e);
    std::vector<char*> envp;
    for (std::string& e : environment) envp.push_back(e.data());
    envp.push_back(nullptr);
    char* argv[] = {const_cast<char*>(binary.c_str()), nullptr};
    const std::string log = (copy / "run.log").string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, copy.c_str());
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    state.ResumeTiming();
    const int64_t execNs =
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count();
    pid_t pid = 0;
    int status = -1;
    if (posix_spawn(&pid, binary.c_str(), &actions, nullptr, argv, envp.data()) == 0) wait4(pid, &status, 0, &usage);
    state.PauseTiming();
    posix_spawn_file_actions_destroy(&actions);
    const std::vector<LoggedFrame> frames = readFrameLog(copy / "frames.log");
    if (status != 0 || frames.size() < 3000) {
      state.SkipWithError(("the run did not end at frame 3300; see " + log).c_str());
      return;
    }
    {
      std::ifstream start(copy / "start.log");
      long long swapNs = 0, processCpuNs = 0, mainCpuNs = 0;
      if (!(start >> swapNs >> processCpuNs >> mainCpuNs)) {
        state.SkipWithError(("the first swap was not logged; see " + log).c_str());
        return;
      }
      firstFrameCpuMs = double(processCpuNs) / 1e6;
      firstFrameMainCpuMs = double(mainCpuNs) / 1e6;
    }
    bool menuSeen = false, menusOver = false;
    int64_t runStart = -1;
    double paced = 0;
    for (size_t i = 0; i < frames.size(); ++i) {
      const LoggedFrame& f = frames[i];
      const double ms = i == 0 ? 0 : double(f.swapNs - frames[i - 1].swapNs) / 1e6;
      if (i == 0) firstFrameMs = double(f.swapNs - execNs) / 1e6, paced = firstFrameMs;
      if (!menuSeen) paced += i == 0 ? 0 : std::max(ms, 1000.0 / 60);
      if (i > 0 && !menuSeen && (f.screens == "preloader" || f.screens == "transition")) preloaderMs.push_back(ms);
      if (!menuSeen && f.screens == "main_menu") {
        menuSeen = true;
        menuMs = double(f.swapNs - execNs) / 1e6;
        menuPacedMs = paced;
      }
      if (f.screens == "main_menu" && atMenu.rssKb < 0 && f.rssKb >= 0) atMenu = f;
      menusOver = menusOver || f.screens == "loading" || f.screens == "run";
      if (menuSeen && !menusOver) menusMs.push_back(ms);
      if (f.screens == "run") {
        if (runStart < 0) runStart = f.frame;
        if (f.frame - runStart >= 60) runMs.push_back(ms);
        if (f.rssKb >= 0) inRun = f;
      }
    }
    if (twin) {
      std::ifstream log(copy / "twin.log");
      long long frame = 0, gameNs = 0, gameCpu = 0, rawNs = 0, rawCpu = 0, opaque = 0, window = 0, asked = 0;
      for (std::string line; std::getline(log, line);) {
        if (std::sscanf(line.c_str(), "%lld %lld %lld %lld %lld %lld %lld %lld", &frame, &gameNs, &gameCpu, &rawNs,
                        &rawCpu, &opaque, &window, &asked) != 8 ||
            frame - runStart < 60 || window <= 0)
          continue;
        frameNs += double(gameNs);
        frameCpuNs += double(gameCpu);
        twinNs += double(rawNs);
        twinCpuNs += double(rawCpu);
        opaqueScreens += double(opaque) / double(window);
        askedScreens += double(asked) / double(window);
        ++twinFrames;
      }
    }
    state.ResumeTiming();
  }
  // Over 16.7 ms, as the counter says: frames swapped on a steady 60 Hz
  // beat come 16.667 ms apart, half of them a few nanoseconds more.
  std::vector<double> over;
  for (double ms : runMs)
    if (ms > 16.7) over.push_back(ms);
  state.counters["first_frame_ms"] = firstFrameMs;
  state.counters["first_frame_cpu_ms"] = firstFrameCpuMs;
  state.counters["first_frame_main_cpu_ms"] = firstFrameMainCpuMs;
  state.counters["menu_ms"] = menuMs;
  state.counters["menu_paced_ms"] = menuPacedMs;
  state.counters["preloader_worst_ms"] = percentile(preloaderMs, 1.0);
  state.counters["menus_median_ms"] = percentile(menusMs, 0.5);
  state.counters["menus_p99_ms"] = percentile(menusMs, 0.99);
  state.counters["menus_worst_ms"] = percentile(menusMs, 1.0);
  state.counters["run_frames"] = double(runMs.size());
  state.counters["run_median_ms"] = percentile(runMs, 0.5);
  state.counters["run_p99_ms"] = percentile(runMs, 0.99);
  state.counters["run_worst_ms"] = percentile(runMs, 1.0);
  state.counters["run_over_16.7ms_pct"] = runMs.empty() ? 0 : 100.0 * double(over.size()) / double(runMs.size());
  const auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
  state.counters["cpu_user_s"] = seconds(usage.ru_utime);
  state.counters["cpu_sys_s"] = seconds(usage.ru_stime);
  state.counters["minor_faults"] = double(usage.ru_minflt);
  if (twin && twinFrames > 0) {
    state.counters["twin_frames"] = twinFrames;
    state.counters["run_frame_work_ms"] = frameNs / twinFrames / 1e6;
    state.counters["raw_twin_ms"] = twinNs / twinFrames / 1e6;
    state.counters["run_frame_over_raw"] = frameNs / twinNs;
    state.counters["run_frame_cpu_ms"] = frameCpuNs / twinFrames / 1e6;
    state.counters["raw_twin_cpu_ms"] = twinCpuNs / twinFrames / 1e6;
    state.counters["run_frame_over_raw_cpu"] = frameCpuNs / twinCpuNs;
    state.counters["fill_opaque_screens"] = opaqueScreens / twinFrames;
    state.counters["fill_asked_opaque_screens"] = askedScreens / twinFrames;
  } else if (twin) {
    state.SkipWithError("no twin frames logged");
  }
  reportMemory(state, "menu_", atMenu);
  reportMemory(state, "run_", inRun);
  state.SetLabel(std::to_string(threads) + " llvmpipe threads" + (shortcuts ? "" : ", plain frames") +
                 (pacedFrames ? ", paced" : "") + (twin ? ", raw twin" : ""));
  fs::remove_all(folder);
}

BENCHMARK(BM_ArchiveReadThroughDz)->DenseRange(0, 5);
BENCHMARK(BM_ArchiveBytesThroughZlib)->DenseRange(0, 5);
BENCHMARK(BM_PursuerTrackLogicFrame)->Iterations(kLap)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PursuerTrackRenderedFrame)->Arg(1)->Arg(0)->Iterations(kLap)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PursuerTrackRawGLTwin)->Arg(1)->Arg(0)->Iterations(kLap)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_RealHostRun)
    ->ArgsProduct({{2, 8}, {1, 0}, {0}, {0}})
    ->Args({2, 1, 1, 0})
    ->Args({8, 1, 1, 0})
    ->Args({2, 1, 0, 1})
    ->ArgNames({"threads", "shortcuts", "paced", "twin"})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
