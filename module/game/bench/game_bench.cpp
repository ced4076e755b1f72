// The sample world's costs, in process:
// - every file of each preloader archive read whole by the dz reader (the
//   archive mounted on the real host's files), against zlib inflating the
//   same bytes deflated apart (the rate of each; their ratio is the dz
//   reader's overhead);
// - frames of the pursuer's track (DOWNTOWN_STORY_01, the runner and the
//   pursuer running from their spawns, born again every 600 frames) on the
//   fake host: logic only (camera, world step, scheduler update) and
//   rendered (camera, world step, the director's frame on a 1024 x 768
//   llvmpipe pbuffer). Project targets: logic under 2 ms, rendered under
//   16.7 ms a frame on CI;
// - the boot to the main menu: the real host under a virtual X server runs
//   the replay module on a fresh copy of the data folder with a script
//   that quits as soon as the main menu shows (the X server's start
//   included; reported, no target).
//   build/bin/game_bench
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "host/core/file/file_api.h"
#include "module/engine/api/api_bind.h"
#include "module/engine/api/api_stubs.h"
#include "module/engine/dz/dz.h"
#include "module/engine/dz/dz_internal.h"
#include "module/engine/qkcrt/qkcrt.h"
#include "module/engine/test/fake_host.h"
#include "module/engine/test/fake_host_gl.h"
#include "module/framework/base/cc_autorelease_stack.h"
#include "module/framework/director/cc_director.h"
#include "module/framework/director/cc_scheduler.h"
#include "module/framework/files/cc_file_utils.h"
#include "module/framework/input/cc_notification_center.h"
#include "module/framework/nodes/cc_layer.h"
#include "module/framework/nodes/cc_scene.h"
#include "module/framework/platform/cc_egl_view.h"
#include "module/framework/sprites/cc_sprite_frame_cache.h"
#include "module/framework/textures/cc_texture_cache.h"
#include "module/game/body/model_human.h"
#include "module/game/body/model_node.h"
#include "module/game/body/moves/moves_library.h"
#include "module/game/world/base/xml_document_cache.h"
#include "module/game/world/participants/participant_descriptor.h"
#include "module/game/world/runners/mirror_table.h"
#include "module/game/world/runners/spawn_runner.h"
#include "module/game/world/track/track_world.h"
#include "tests/real_host/real_host_bench.h"
#include "tools/bodysample/moves_sample.h"
#include "tools/bodysample/sample_body.h"

namespace fs = std::filesystem;

namespace {

std::string readHostFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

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
constexpr int64_t kFrameMs = 1000 / 60;

// The generated sample world as the mounted archives and the data folder
// show it: bare names from the archives, the loose files by their paths.
void putSampleWorld(qkfake::FakeHost& host) {
  for (const auto& bundle : fs::directory_iterator(QVO_SAMPLE_STAGE)) {
    const bool loose = bundle.path().filename() == "loose";
    for (const auto& item : fs::recursive_directory_iterator(bundle.path())) {
      if (!item.is_regular_file()) continue;
      const std::string bytes = readHostFile(item.path());
      const std::string name = fs::relative(item.path(), bundle.path()).generic_string();
      host.files[name].bytes = bytes;
      if (loose) host.files["./" + name].bytes = bytes;
    }
  }
  for (const bodysample::SampleFile& file : bodysample::movesSampleFiles())
    host.files[file.name].bytes.assign(file.bytes.begin(), file.bytes.end());
  host.files["0.xml"].bytes = bodysample::sampleBodyXml();
  for (const char* image : {"circle.png", "rect.png"})
    host.files[image].bytes = readHostFile(fs::path(QVO_DATA_DIR) / image);
}

// The track with its bodies, each born at its spawn; `rendered` puts the
// world in a running scene on a 1024 x 768 pbuffer.
void runTrack(benchmark::State& state, bool rendered) {
  qkfake::FakeHost& host = qkfake::FakeHost::get();
  host.reset();
  testGameMain() = TestGameMain{};
  QkCrtStartup();
  qkcrt::srand(1);
  putSampleWorld(host);
  qkfake::FakeGL& gl = qkfake::FakeGL::get();
  if (!gl.start(qkfake::GLStart{true, 1024, 768, true})) {
    state.SkipWithError("no GL on Mesa");
    return;
  }
  scene2d::CCDirector* director = scene2d::CCDirector::shared();
  director->setOpenGLView(scene2d::CCEGLView::shared());
  director->setProjection(scene2d::kCCDirectorProjection2D);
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
      bodies.push_back(std::make_unique<ModelHuman>(participant.get(), worldLayer));
      bodies.back()->setStarted(true);
      bodies.back()->setInPlay(true);
      world.addBody(bodies.back().get());
      for (SpawnRunner* spawn : world.spawnRunners())
        if (spawn->name() == participant->birthSpawn) spawns.push_back(spawn);
    }
    world.bindLayers();
    const auto startLap = [&] {
      for (size_t i = 0; i < bodies.size() && i < spawns.size(); ++i) bodies[i]->spawnAt(spawns[i]);
    };
    startLap();
    scene2d::CCScheduler* scheduler = director->getScheduler();
    int frame = 0;
    double farthest = 0;
    for (auto _ : state) {
      if (++frame % kLap == 0) startLap();
      const Point3D& at = bodies[0]->findNode("COM")->position();
      farthest = std::max(farthest, at.x);
      world.setCameraPosition(float(at.x + 380.0), float(at.y + 255.0));
      world.step();
      if (rendered) {
        host.utcMs += kFrameMs;
        director->mainLoop();
      } else {
        scheduler->update(1.0f / 60);
      }
    }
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
  // What outlives a director and its view in the process.
  delete scene2d::CCEGLView::sharedIfAny();
  delete scene2d::CCDirector::sharedIfAny();
  scene2d::CCNotificationCenter::purgeShared();
  scene2d::CCFileUtils::purgeShared();
  scene2d::CCAutoreleaseStack::purge();
  QkCrtShutdown(0);
  gl.stop();
}

void BM_PursuerTrackLogicFrame(benchmark::State& state) { runTrack(state, false); }
void BM_PursuerTrackRenderedFrame(benchmark::State& state) { runTrack(state, true); }

void BM_BootToMainMenu(benchmark::State& state) {
  namespace fs = std::filesystem;
  const fs::path folder = fs::temp_directory_path() / ("game_bench_boot." + std::to_string(getpid()));
  const std::string source = QVO_REPLAY_SOURCE;
  const std::string stage = "bash '" + source + "/stage_host.sh' '" QVO_HOST_BINARY "' '" + folder.string() + "' '" +
                            QVO_REPLAY_MODULE "' '" QVO_DATA_DIR "' '" + source + "/boot.keys'";
  const std::string boot = "cd '" + (folder / "data").string() +
                           "' && SDL_AUDIODRIVER=dummy QVO_NO_DIALOGS=1 timeout 120 xvfb-run -a -s '-screen 0 "
                           "1024x768x24' '" +
                           (folder / "bin" / "qvo_release").string() + "' > boot.log 2>&1";
  for (auto _ : state) {
    state.PauseTiming();
    const int staged = std::system(stage.c_str());
    state.ResumeTiming();
    if (staged != 0 || std::system(boot.c_str()) != 0) {
      state.SkipWithError(("the boot did not quit from the main menu; see " + (folder / "data" / "boot.log").string()).c_str());
      return;
    }
  }
  fs::remove_all(folder);
}

BENCHMARK(BM_ArchiveReadThroughDz)->DenseRange(0, 5);
BENCHMARK(BM_ArchiveBytesThroughZlib)->DenseRange(0, 5);
BENCHMARK(BM_PursuerTrackLogicFrame)->Iterations(kLap)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PursuerTrackRenderedFrame)->Iterations(kLap)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BootToMainMenu)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
