// The graphics pack's download through the real host against servers that
// send anything but the pack: an error page with status 200, random bytes,
// a pack cut short with a length to match, a pack with a damaged
// directory, a status of ten digits, a server that stalls or trickles, a
// length larger than a pack can be, and a reset in the middle of the body.
// Each is refused or ended, reported as a failed download, and leaves the
// old pack as it was.
#include "module/game/services/download/test/download_host_test_fixture.h"

namespace {

using namespace download_host_test;

TEST_F(HostileDownloadTest, AnythingButAWholePackIsRefusedAndTheOldPackStays) {
  const std::string pack = fewKilobytePack();
  ASSERT_GT(pack.size(), 1024u) << "the pack comes in more than one piece";

  std::string html = "<html><body><h1>Service unavailable</h1>" + std::string(900, ' ') + "</body></html>";
  const std::vector<uint8_t> randomBytes = noise(3000);
  const std::string cut = pack.substr(0, pack.size() - 100);
  // The first file's directory index, just after the directory names,
  // points past the directory table.
  std::string damaged = pack;
  const size_t lists = damaged.find(std::string("techno\0", 7)) + 7;
  damaged[lists] = damaged[lists + 1] = '\x77';
  const Script byteByByte = inBursts(withLength(pack).substr(0, 40), 1, 40);
  // After the headers and 100 bytes, a byte every 50 ms for ten seconds:
  // never silent for a piece's time-out, yet far below the least rate.
  const std::string answer = withLength(pack);
  const size_t trickleFrom = answer.size() - pack.size() + 100;
  Script trickle = inBursts(answer.substr(trickleFrom, 200), 1, 50);
  trickle.insert(trickle.begin(), send(answer.substr(0, trickleFrom)));

  struct Case {
    const char* what;
    Script script;
    bool withholdsHeaders = false;
  };
  const Case cases[] = {
      {"an error page with status 200", {send(withLength(html))}},
      {"random bytes", {send(withLength(std::string(randomBytes.begin(), randomBytes.end())))}},
      {"a pack cut short, with a length to match", {send(withLength(cut))}},
      {"a pack with a damaged directory", {send(withLength(damaged))}},
      // 2^32 + 200: the pack itself, under a status that is not 200.
      {"a status of ten digits", {send(withLength(pack, "4294967496 OK"))}},
      {"a server that never answers", {}, true},
      {"headers a byte at a time", byteByByte, true},
      {"a body that trickles", trickle},
      {"a reset in the body", {send(withLength(pack).substr(0, 1500)), pause(50), resetNow()}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    waitForHeaders(c.withholdsHeaders);
    folder_.write(kPackName, oldPack());
    ScriptedServer server(c.script);
    EXPECT_EQ(download(server).result, false);
    EXPECT_EQ(onDisk(kPackName), oldPack());
    EXPECT_FALSE(onDisk(std::string(kPackName) + ".part"));
  }

  // The whole pack takes the old one's place and mounts.
  waitForHeaders(false);
  ScriptedServer server({send(withLength(pack))});
  EXPECT_EQ(download(server).result, true);
  EXPECT_EQ(onDisk(kPackName), pack);
  EXPECT_EQ(QkDzCheck(packPath().c_str()), QK_DZ_OK);
}

TEST_F(HostileDownloadTest, WithoutAnOldPackARefusedOneLeavesNone) {
  ScriptedServer server({send(withLength("<html>Not the pack</html>"))});
  EXPECT_EQ(download(server).result, false);
  EXPECT_FALSE(onDisk(kPackName));
  EXPECT_FALSE(onDisk(std::string(kPackName) + ".part"));
}

TEST_F(HostileDownloadTest, ASlowButSteadyBodyIsNoStall) {
  // Two kilobytes come with the headers, then nothing until the first
  // window is over, then a piece and a part of the next, which the
  // downloader reads and then waits for more: the average is judged there,
  // and the rest comes.
  // A body that outlasts the window, yet averages more than the least rate
  // (here 512 bytes a second) in it. The server waits for the window's end
  // as the game saw it, not for a time, so that a loaded machine that is
  // slow to run the game cannot starve the window.
  constexpr int kWindowMs = 2000;
  qvoConfigSetString("connection", "downloadstallwindow", std::to_string(kWindowMs).c_str());
  qvoConfigSetString("connection", "downloadminrate", "512");
  const std::string pack = fewKilobytePack();
  const std::string answer = withLength(pack);
  const size_t firstPart = answer.size() - pack.size() + 2048;
  const size_t judged = firstPart + 1024 + 300;
  ASSERT_LT(judged, answer.size());
  std::atomic<bool> windowOver{false};
  ScriptedServer server({send(answer.substr(0, firstPart)), waitFor(windowOver),
                         send(answer.substr(firstPart, judged - firstPart)), pause(100), send(answer.substr(judged))});

  PackReceiver receiver;
  startDownload(server, receiver);
  // The first piece is in, so the window began before now: a window and
  // 50 ms from now it is over.
  ASSERT_TRUE(yieldUntil([&] { return !receiver.progress.empty() || receiver.result; }));
  const auto windowEnded = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWindowMs + 50);
  yieldUntil([&] { return receiver.result || std::chrono::steady_clock::now() > windowEnded; });
  windowOver = true;
  EXPECT_TRUE(yieldUntil([&] { return receiver.result.has_value(); }));
  EXPECT_EQ(receiver.result, true);
  EXPECT_EQ(onDisk(kPackName), pack);
}

TEST_F(HostileDownloadTest, ALengthLargerThanAPackIsRefusedBeforeAByteIsKept) {
  const std::string bytes(3000, 'x');
  const auto hex = [](uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "%x", value);
    return std::string(text);
  };
  struct Case {
    const char* what;
    std::string answer;
    bool readsAPiece;
  };
  const uint32_t limit = ContentDownloader::kPackLimit;
  const Case cases[] = {
      {"a length one past the limit", response("Content-Length: " + std::to_string(limit + 1) + "\r\n", bytes),
       false},
      {"a chunk one past the limit",
       response("Transfer-Encoding: chunked\r\n", hex(limit + 1) + "\r\n" + bytes), false},
      {"a length of the limit is read", response("Content-Length: " + std::to_string(limit) + "\r\n", bytes),
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    folder_.write(kPackName, oldPack());
    ScriptedServer server({send(c.answer), closeNow()});
    const PackReceiver receiver = download(server);
    EXPECT_EQ(receiver.result, false);
    EXPECT_EQ(!receiver.progress.empty(), c.readsAPiece);
    EXPECT_EQ(onDisk(kPackName), oldPack());
    EXPECT_FALSE(onDisk(std::string(kPackName) + ".part"));
  }
}

}  // namespace
