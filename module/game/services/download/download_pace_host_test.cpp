// The graphics pack's download through the real host against servers of
// every pace, and a game of every pace: the least rate lets the slowest
// link through and ends a trickle or a body below it, and a game that gets
// few frames, or one that comes to the socket late, is judged on the bytes
// that arrived, not on those it has read so far. The first window is a
// second here.
#include <algorithm>
#include <chrono>
#include <string>
#include <thread>

#include "module/game/services/download/down_loader.h"
#include "module/game/services/download/test/download_host_test_fixture.h"

namespace {

using namespace download_host_test;
using std::chrono::milliseconds;

class DownloadPaceTest : public HostileDownloadTest {};

// A pack of about `bytes` that does not compress.
std::string packOfNoise(size_t bytes) { return packOf({{"techno/inner.png", noise(bytes), dzpack::Method::kStored}}); }

TEST_F(DownloadPaceTest, TheLeastRateLetsASlowLinkThroughAndEndsATrickle) {
  // The least rate as shipped, judged after the first second.
  const std::string pack = download_test::packOfSize(5000);
  const std::string answer = withLength(pack);
  struct Case {
    const char* what;
    size_t bytesPerTenth;  // sent every 100 ms
    bool ok;
  };
  const Case cases[] = {
      {"16 kbit/s: 2000 bytes a second", 200, true},
      {"a trickle of 40 bytes a second, never silent for a piece's time-out", 4, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    folder_.write(kPackName, oldPack());
    ScriptedServer server(inBursts(answer, c.bytesPerTenth, 100));
    testing::internal::CaptureStderr();
    PackReceiver receiver;
    startDownload(server, receiver);
    // 2.5 s for the link; the trickle is judged within a piece's time-out.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!receiver.result && std::chrono::steady_clock::now() < deadline) qkapi::qvoDeviceYield(5);
    const std::string trace = testing::internal::GetCapturedStderr();
    EXPECT_EQ(receiver.result, c.ok) << trace;
    EXPECT_EQ(trace.find("download stalled") != std::string::npos, !c.ok) << trace;
    EXPECT_TRUE(onDisk(kPackName) == (c.ok ? pack : oldPack())) << "the pack on disk is not the one expected";
    EXPECT_FALSE(onDisk(std::string(kPackName) + ".part"));
  }
}

TEST_F(DownloadPaceTest, ABodySlowerThanTheLeastRateEndsAsStalled) {
  // A pack of 20 KB, a kilobyte every 100 ms: 10 KB a second, never
  // silent for a piece's time-out and far above a kilobyte a window, yet
  // under a least rate of 16 KB a second. After the first second it is
  // stalled.
  qvoConfigSetString("connection", "downloadminrate", "16384");
  const std::string pack = packOfNoise(20000);
  const std::string answer = withLength(pack);
  folder_.write(kPackName, oldPack());
  ScriptedServer server(inBursts(answer, 1024, 100));
  const PackReceiver receiver = download(server);
  EXPECT_EQ(receiver.result, false);
  ASSERT_FALSE(receiver.progress.empty());
  EXPECT_LT(receiver.progress.back().first, int32_t(pack.size())) << "it ended before the body was in";
  EXPECT_EQ(onDisk(kPackName), oldPack());
  EXPECT_FALSE(onDisk(std::string(kPackName) + ".part"));

  // At the least rate of 4 KB a second the same body passes.
  qvoConfigSetString("connection", "downloadminrate", "4096");
  ScriptedServer steady(inBursts(answer, 1024, 100));
  PackReceiver passed;
  startDownload(steady, passed);
  ASSERT_TRUE(yieldUntil([&] { return passed.result.has_value(); }));
  EXPECT_EQ(passed.result, true);
  EXPECT_TRUE(onDisk(kPackName) == pack) << "the pack on disk is not the one downloaded";
}

TEST_F(DownloadPaceTest, AGameShortOfFramesIsJudgedOnTheBytesThatArrived) {
  // 8 KB a second at least; the servers send 48 KB in about two seconds.
  qvoConfigSetString("connection", "downloadminrate", "8192");
  const std::string pack = packOfNoise(48 * 1024);
  const std::string answer = withLength(pack);
  const size_t third = answer.size() / 3;
  const Script inThirds = {send(answer.substr(0, third)), pause(1000), send(answer.substr(third, third)),
                           pause(1000), send(answer.substr(2 * third))};
  const size_t head = answer.size() - pack.size() + 2048;
  const Script withAPause = {send(answer.substr(0, head)), pause(300), send(answer.substr(head, 40 * 1024)),
                             pause(2500), send(answer.substr(head + 40 * 1024))};
  struct Case {
    const char* what;
    Script script;
    int frameGapMs;  // between the game's frames
    int lateMs;      // the game's one late frame, once the first piece is in
  };
  const Case cases[] = {
      {"two frames a second", inThirds, 500, 0},
      {"a frame two seconds late, the server still sending", withAPause, 5, 2000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    folder_.write(kPackName, oldPack());
    ScriptedServer server(c.script);
    testing::internal::CaptureStderr();
    PackReceiver receiver;
    startDownload(server, receiver);
    bool late = c.lateMs > 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!receiver.result && std::chrono::steady_clock::now() < deadline) {
      qkapi::qvoDeviceYield(0);
      if (late && !receiver.progress.empty()) {
        std::this_thread::sleep_for(milliseconds(c.lateMs));
        late = false;
      }
      std::this_thread::sleep_for(milliseconds(c.frameGapMs));
    }
    const std::string trace = testing::internal::GetCapturedStderr();
    EXPECT_EQ(receiver.result, true) << trace;
    EXPECT_TRUE(onDisk(kPackName) == pack) << "the pack on disk is not the one downloaded";
  }
}

TEST_F(DownloadPaceTest, ABodyThatHasArrivedWholeIsReadOverSeveralFrames) {
  // 600 KB sent at once is read a few dozen kilobytes at a time, so no
  // frame copies the whole body while the player waits on it.
  const std::string pack = packOfNoise(600 * 1024);
  folder_.write(kPackName, oldPack());
  ScriptedServer server({send(withLength(pack))});
  PackReceiver receiver;
  startDownload(server, receiver);
  size_t mostInAFrame = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!receiver.result && std::chrono::steady_clock::now() < deadline) {
    const size_t before = receiver.progress.size();
    qkapi::qvoDeviceYield(0);
    mostInAFrame = std::max(mostInAFrame, receiver.progress.size() - before);
  }
  EXPECT_EQ(receiver.result, true);
  EXPECT_TRUE(onDisk(kPackName) == pack) << "the pack on disk is not the one downloaded";
  EXPECT_GT(mostInAFrame, 1u) << "what has arrived is read at once, not a piece a frame";
  // A yield may also run the read the one before it queued.
  EXPECT_LE(mostInAFrame, 2 * size_t(DownLoader::kMostPiecesAtOnce)) << "the body was read in one go";
}

}  // namespace
