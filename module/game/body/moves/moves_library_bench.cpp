// Loading the moves library through the real host's file API: the sample
// from its archive and from loose files, and a generated library of 300
// moves (loose files). Each iteration loads and frees the whole library.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "module/engine/qkcrt/qkcrt.h"
#include "module/game/body/moves/moves_library.h"
#include "tests/real_host/real_host_bench.h"
#include "tools/bodysample/move_frame_file.h"
#include "tools/bodysample/moves_sample.h"
#include "tools/dzpack/dz_writer.h"

// The run-time layer calls the game's main; the benchmark never runs it.
int gameMain(int, char**) { return 0; }

namespace {

namespace fs = std::filesystem;

// The real host started with the run-time layer, rom:// at a folder of its
// own.
class MovesHost : public RealHost {
 public:
  MovesHost() {
    std::string pattern = (fs::temp_directory_path() / "qvo-moves-bench-XXXXXX").string();
    root_ = mkdtemp(pattern.data());
    fs::create_directories(root_ / "ram");
    QkCrtStartup();
  }
  ~MovesHost() {
    QkCrtShutdown(0);
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }

  // A fresh rom:// folder holding the files.
  void useFiles(const std::string& name, const std::vector<bodysample::SampleFile>& files) {
    const fs::path folder = root_ / name;
    fs::create_directories(folder);
    for (const bodysample::SampleFile& file : files)
      std::ofstream(folder / file.name, std::ios::binary)
          .write(reinterpret_cast<const char*>(file.bytes.data()), std::streamsize(file.bytes.size()));
    setDrives(folder.c_str(), (root_ / "ram").c_str());
  }

 private:
  fs::path root_;
};

MovesHost& host() {
  static MovesHost instance;
  return instance;
}

std::vector<bodysample::SampleFile> archiveOf(const std::vector<bodysample::SampleFile>& files) {
  std::vector<dzpack::Entry> entries;
  for (const bodysample::SampleFile& file : files) entries.push_back({file.name, file.bytes, dzpack::Method::kLz, 0});
  std::map<int, std::vector<uint8_t>> parts;
  std::string error;
  dzpack::BuildArchive(entries, {}, &parts, &error);
  return {{"animations.dz", parts[0]}};
}

// 300 moves of 12 frames, each with two intervals of a Keys, a detector,
// an OnEnd and an OnFrame event leading to other moves with conditions.
std::vector<bodysample::SampleFile> generatedLibrary() {
  constexpr int kMoves = 300;
  const size_t nodes = bodysample::sampleNodeNames().size();
  std::vector<bodysample::FramePoints> frames(12, bodysample::FramePoints(nodes, {1.0f, 2.0f, 0.0f}));
  const std::vector<uint8_t> frameFile = bodysample::encodeMoveFrames(frames);
  std::vector<bodysample::SampleFile> files;
  std::string xml = R"(<root><ReactionGroups><R Name="Land"><M0 SafeH="1"/><M1/></R></ReactionGroups><Moves>)";
  for (int move = 0; move < kMoves; ++move) {
    const std::string name = "M" + std::to_string(move);
    const std::string next = "M" + std::to_string((move + 1) % kMoves);
    xml += "<" + name + R"( ID="0" FileName=")" + name + R"(.bin" MidFrames="2" PivotNode="NPivot">)";
    for (int interval = 0; interval < 2; ++interval) {
      xml += R"(<Interval Start="0" End="10" LT="-40|-150" RB="40|0">)";
      xml += R"(<Keys Key1="1" PressType="1"><Reactions><)" + next + R"( Keys="1|2" SafeH="1"/></Reactions></Keys>)";
      xml += R"(<DetectorH Type="1" Groups="Land"><Reactions><)" + next + R"( Priority="2">)" +
             R"(<DeltaX Type="H" Min="-5" Max="5" Corner="0"/><Width Type="H" Min="20" Corner="0"/></)" + next +
             R"(></Reactions></DetectorH>)";
      xml += R"(<OnEnd><Reactions><)" + name + R"(/></Reactions><Sound Name="a|b" Type="2"/></OnEnd>)";
      xml += R"(<OnFrame Frame="5"><Reactions><)" + next + R"( FirstFrame="3"/></Reactions></OnFrame>)";
      xml += "</Interval>";
    }
    xml += "</" + name + ">";
    files.push_back({name + ".bin", frameFile});
  }
  xml += "</Moves></root>";
  files.insert(files.begin(), {"Moves_new.xml", std::vector<uint8_t>(xml.begin(), xml.end())});
  return files;
}

// The loads' log lines go to standard error; they are left out of the output.
class QuietErrors {
 public:
  QuietErrors() : saved_(dup(2)) {
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, 2);
    close(null);
  }
  ~QuietErrors() {
    dup2(saved_, 2);
    close(saved_);
  }

 private:
  int saved_;
};

void loadLoop(benchmark::State& state, const std::string& folder, const std::vector<bodysample::SampleFile>& files) {
  host().useFiles(folder, files);
  QuietErrors quiet;
  for (auto _ : state) MovesLibrary::free(MovesLibrary::load());
}

void BM_LoadSampleFromArchive(benchmark::State& state) {
  loadLoop(state, "archive", archiveOf(bodysample::movesSampleFiles()));
}
BENCHMARK(BM_LoadSampleFromArchive)->Unit(benchmark::kMicrosecond);

void BM_LoadSampleFromLooseFiles(benchmark::State& state) {
  loadLoop(state, "loose", bodysample::movesSampleFiles());
}
BENCHMARK(BM_LoadSampleFromLooseFiles)->Unit(benchmark::kMicrosecond);

void BM_Load300Moves(benchmark::State& state) { loadLoop(state, "generated", generatedLibrary()); }
BENCHMARK(BM_Load300Moves)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
