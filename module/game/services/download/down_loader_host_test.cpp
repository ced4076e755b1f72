// The download through the real host bound in the test process, against a
// scripted server on 127.0.0.1: what the receiver hears and what lands on
// disk, for whole bodies, stalls, cuts, error answers and refused writes.
// The bodies are real packs (dz archives) of the sizes each case needs.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "host/boot/subsystem_start.h"
#include "host/test_support/temp_data_folder.h"
#include "module/engine/http/http_lookup.h"
#include "module/engine/test/engine_resets.h"
#include "module/game/services/download/content_downloader.h"
#include "module/game/services/download/down_loader.h"
#include "module/game/services/download/download_content_delegate.h"
#include "module/game/services/download/test/download_test_pack.h"
#include "tests/real_host/real_host_fixture.h"
#include "tests/real_host/scripted_server.h"

namespace {

using namespace scripted_server;
namespace fs = std::filesystem;
using Progress = std::pair<int32_t, int32_t>;

// Records what the downloader reports. `result` stays empty until the final report, and `progress`
// keeps every report in order, so a case can compare the whole sequence at once.
struct Receiver : DownloadContentDelegate {
  std::optional<bool> result;
  std::vector<Progress> progress;
  void onContentReady() override { result = true; }
  void onContentFailed() override { result = false; }
  void onContentProgress(int32_t done, int32_t total) override { progress.emplace_back(done, total); }
};

// Real packs of exactly `length` bytes, so a successful case can compare the file on disk byte for
// byte.
std::string body(size_t length) { return download_test::packOfSize(length); }

// The answer's headers, declaring `bytes.size()` as Content-Length; the caller appends the body,
// or a cut part of it.
std::string sized(const std::string& bytes) { return response("Content-Length: " + std::to_string(bytes.size()) + "\r\n"); }

// Takes the place of qvoSocketGetInt in withoutNetwork. Every query gets 0, which the download
// reads as no network.
int32_t noNetwork(int32_t) { return 0; }

class DownLoaderHostTest : public RealHostTest {
 protected:
  // The file subsystem must be up before any download writes. The HTTP lookup queue is reset here
  // and in TearDown, so no test sees lookups left over from another.
  void SetUp() override {
    RealHostTest::SetUp();
    ASSERT_EQ(qvoSubsystemsInit(QVO_SUBSYSTEM_FILE), 0);
    QkHttpLookupQueueTestAccess::Forget();
  }
  void TearDown() override {
    QkHttpLookupQueueTestAccess::Forget();
    RealHostTest::TearDown();
  }

  std::string raw(const std::string& name) const { return "raw://" + (folder_.path() / name).string(); }
  // nullopt when the file is absent, so a case can tell "no file" apart from an empty one.
  std::optional<std::string> onDisk(const std::string& name) const {
    const fs::path path = folder_.path() / name;
    if (!fs::exists(path)) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
  }

  // Downloads the server's answer into `name`; waits for the final report
  // (ten seconds at most: the longest case waits out a 4 s time-out).
  void download(Receiver& receiver, ScriptedServer& server, const std::string& name) {
    // If the ten seconds pass first, `result` stays empty, and the caller's ASSERT on has_value
    // fails instead of hanging.
    ContentDownloader::start("http://127.0.0.1:" + std::to_string(server.port()) + "/track_techno_2048.dz",
                             raw(name), &receiver);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!receiver.result && std::chrono::steady_clock::now() < deadline) qkapi::qvoDeviceYield(5);
  }

  // Rebinds the module with the socket device saying there is no network.
  void withoutNetwork() {
    // Finds qvoSocketGetInt by its hashed name in the bound record, overwrites its function
    // pointer and rebinds the module; the assertion expects nullptr from QkBindAPI.
    for (uint32_t i = 0; i < record_.count; ++i)
      if (record_.hashes[i] == qvoHashName("qvoSocketGetInt"))
        const_cast<void**>(record_.functions)[i] = reinterpret_cast<void*>(noNetwork);
    ASSERT_EQ(QkBindAPI(&record_), nullptr);
  }

  qvoTempDataFolder folder_{"qvo-download"};
};

// Progress comes only when a later piece starts. 700 bytes fit in one piece and give no report.
// 3000 bytes end pieces at 1024, 2048 and 3000, giving reports at 1024 and 2048. In the last case,
// 500 bytes arrive, the first piece's 3 s time-out passes during the 3.3 s pause, and reading goes
// on from 500: pieces then end at 1524, 2548 and 3000.
TEST_F(DownLoaderHostTest, AnswersEndInOneReportAndAFileOnlyOnSuccess) {
  const std::string b700 = body(700), b3000 = body(3000);
  struct Case {
    const char* name;
    Script script;
    bool ok;
    std::vector<Progress> progress;
    std::optional<std::string> file;
  };
  const Case cases[] = {
      {"700 bytes in one piece", {send(sized(b700) + b700)}, true, {}, b700},
      {"3000 bytes in three pieces", {send(sized(b3000) + b3000)}, true, {{1024, 3000}, {2048, 3000}}, b3000},
      {"a stall after 2048 times out", {send(sized(b3000) + b3000.substr(0, 2048))}, false,
       {{1024, 3000}, {2048, 3000}}, std::nullopt},
      {"a 404 with a body is no pack",
       {send(response("Content-Length: 9\r\n", "Not found", "404 Not Found")), closeNow()}, false, {}, std::nullopt},
      {"a close after 1500 of 3000", {send(sized(b3000) + b3000.substr(0, 1500)), closeNow()}, false, {{1024, 3000}},
       std::nullopt},
      {"a first piece cut by its time-out goes on where it stopped",
       {send(sized(b3000) + b3000.substr(0, 500)), pause(3300), send(b3000.substr(500))}, true,
       {{500, 3000}, {1524, 3000}, {2548, 3000}}, b3000},
  };
  // Each case gets a fresh server and receiver, and pack.dz is removed afterwards so the next case
  // starts without one. No case may leave a ".part" file.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedServer server(c.script);
    Receiver receiver;
    download(receiver, server, "pack.dz");
    ASSERT_TRUE(receiver.result.has_value());
    EXPECT_EQ(*receiver.result, c.ok);
    EXPECT_EQ(receiver.progress, c.progress);
    EXPECT_EQ(onDisk("pack.dz"), c.file);
    EXPECT_FALSE(onDisk("pack.dz.part"));
    fs::remove(folder_.path() / "pack.dz");
  }
}

// The 500 answer must leave the old content untouched; only the later 200 answer replaces it.
TEST_F(DownLoaderHostTest, AnOldFileIsReplacedOnlyBySuccess) {
  const std::string fresh = body(1500);
  folder_.write("pack.dz", "old pack");
  {
    ScriptedServer server({send(response("Content-Length: 5\r\n", "error", "500 Internal Server Error")), closeNow()});
    Receiver receiver;
    download(receiver, server, "pack.dz");
    EXPECT_EQ(receiver.result, false);
    EXPECT_EQ(onDisk("pack.dz"), "old pack");
  }
  ScriptedServer server({send(sized(fresh) + fresh)});
  Receiver receiver;
  download(receiver, server, "pack.dz");
  EXPECT_EQ(receiver.result, true);
  EXPECT_EQ(onDisk("pack.dz"), fresh);
}

// A leftover 5000-byte ".part" is overwritten, never read as the body: the file equals the 800
// fresh bytes, and no ".part" remains.
TEST_F(DownLoaderHostTest, AStalePartIsNeverTakenForTheBody) {
  const std::string fresh = body(800);
  folder_.write("pack.dz.part", std::string(5000, 'x'));
  ScriptedServer server({send(sized(fresh) + fresh)});
  Receiver receiver;
  download(receiver, server, "pack.dz");
  EXPECT_EQ(receiver.result, true);
  EXPECT_EQ(onDisk("pack.dz"), fresh);
  EXPECT_FALSE(onDisk("pack.dz.part"));
}

// The target's folder does not exist, so the write is refused. That is a failure, and the folder
// is not created.
TEST_F(DownLoaderHostTest, AWriteThatIsRefusedIsAFailureAndLeavesNoFile) {
  const std::string fresh = body(700);
  ScriptedServer server({send(sized(fresh) + fresh)});
  Receiver receiver;
  download(receiver, server, "missing-folder/pack.dz");
  EXPECT_EQ(receiver.result, false);
  EXPECT_FALSE(fs::exists(folder_.path() / "missing-folder"));
}

TEST_F(DownLoaderHostTest, WithoutNetworkItFailsAtOnceAndConnectsNowhere) {
  // Rebinding happens before the server exists, so any request the server records would have gone
  // through a socket the test said was unavailable.
  withoutNetwork();
  ScriptedServer server({send(sized("x") + "x")});
  Receiver receiver;
  ContentDownloader::start("http://127.0.0.1:" + std::to_string(server.port()) + "/p.dz", raw("pack.dz"), &receiver);
  // Told before start() returns, once start() has stored its downloader.
  EXPECT_EQ(receiver.result, false);
  // After waiting 100 ms, the server must still have heard nothing.
  yieldFor(std::chrono::milliseconds(100));
  EXPECT_TRUE(server.requests().empty());
  EXPECT_FALSE(onDisk("pack.dz"));
}

TEST_F(DownLoaderHostTest, ARefusedRequestFailsAtOnce) {
  Receiver receiver;
  // The client refuses https, so this fails before start() returns, with no server involved.
  ContentDownloader::start("https://127.0.0.1/p.dz", raw("pack.dz"), &receiver);
  EXPECT_EQ(receiver.result, false);
  EXPECT_FALSE(onDisk("pack.dz"));
}

}  // namespace
