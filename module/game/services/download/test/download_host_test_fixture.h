// The graphics pack's download through the real host bound in the test
// process, against scripted servers on 127.0.0.1: a receiver that records
// what it hears, a temporary data folder with the pack's place, and the
// answers and packs the cases send.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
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
#include "module/game/services/download/download_content_delegate.h"
#include "module/game/services/download/test/download_test_pack.h"
#include "tests/real_host/real_host_fixture.h"
#include "tests/real_host/scripted_server.h"

namespace download_host_test {

using namespace scripted_server;
using download_test::letters;
using download_test::packOf;

struct PackReceiver : DownloadContentDelegate {
  std::optional<bool> result;
  std::vector<std::pair<int32_t, int32_t>> progress;
  void onContentReady() override { result = true; }
  void onContentFailed() override { result = false; }
  void onContentProgress(int32_t done, int32_t total) override { progress.emplace_back(done, total); }
};

inline constexpr const char* kPackName = "track_techno_2048.dz";

class HostileDownloadTest : public RealHostTest {
 protected:
  void SetUp() override {
    RealHostTest::SetUp();
    ASSERT_EQ(qvoSubsystemsInit(QVO_SUBSYSTEM_FILE), 0);
    QkHttpLookupQueueTestAccess::Forget();
    // After its first second the body must have averaged the least rate.
    qvoConfigSetString("connection", "downloadstallwindow", "1000");
  }
  void TearDown() override {
    qvoConfigSetString("connection", "httpheadertimeout", nullptr);
    qvoConfigSetString("connection", "downloadstallwindow", nullptr);
    qvoConfigSetString("connection", "downloadminrate", nullptr);
    QkHttpLookupQueueTestAccess::Forget();
    RealHostTest::TearDown();
  }

  std::string packPath() const { return "raw://" + (folder_.path() / kPackName).string(); }
  std::optional<std::string> onDisk(const std::string& name) const {
    const std::filesystem::path path = folder_.path() / name;
    if (!std::filesystem::exists(path)) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
  }

  // A server that withholds its headers is given up on after 300 ms; the
  // others get no header time-out, so that a slow start on a loaded machine
  // never fails a prompt answer.
  static void waitForHeaders(bool withheld) {
    qvoConfigSetString("connection", "httpheadertimeout", withheld ? "300" : "0");
  }

  // Starts downloading the server's answer as the pack.
  void startDownload(ScriptedServer& server, PackReceiver& receiver) {
    ContentDownloader::start("http://127.0.0.1:" + std::to_string(server.port()) + "/" + kPackName, packPath(),
                             &receiver);
  }
  // Downloads the server's answer as the pack; waits for the final report.
  PackReceiver download(ScriptedServer& server) {
    PackReceiver receiver;
    startDownload(server, receiver);
    EXPECT_TRUE(yieldUntil([&] { return receiver.result.has_value(); }));
    return receiver;
  }

  qvoTempDataFolder folder_{"qvo-hostile-download"};
};

// Bytes that do not compress.
inline std::vector<uint8_t> noise(size_t count) {
  std::vector<uint8_t> bytes(count);
  uint32_t state = 12345;
  for (uint8_t& byte : bytes) {
    state = state * 1103515245u + 12345u;
    byte = uint8_t(state >> 24);
  }
  return bytes;
}

inline std::string withLength(const std::string& body, const std::string& status = "200 OK") {
  return response("Content-Length: " + std::to_string(body.size()) + "\r\n", body, status);
}

// A pack of a few kilobytes, in more than one piece.
inline std::string fewKilobytePack() {
  return packOf({{"techno/inner.png", noise(2500), dzpack::Method::kLz},
                 {"techno_check.txt", letters(1800), dzpack::Method::kStored}});
}

inline const std::string& oldPack() {
  static const std::string pack = packOf({{"old.txt", letters(100)}});
  return pack;
}

// `bytes` sent `size` at a time, `ms` apart.
inline Script inBursts(const std::string& bytes, size_t size, int ms) {
  Script script;
  for (size_t at = 0; at < bytes.size(); at += size) {
    script.push_back(send(bytes.substr(at, size)));
    script.push_back(pause(ms));
  }
  return script;
}

}  // namespace download_host_test
