// The HTTP client through the real host against servers that answer the
// way an attacker would: numbers that do not fit (a status of ten digits,
// lengths and chunk sizes past 31 bits), servers that stall before the
// headers are complete, and connections reset in the middle of a body.
// Every answer ends, either failed or delivered with what it really says;
// the sanitizer build checks that no number overflows on the way.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "module/engine/http/http.h"
#include "module/engine/http/http_lookup.h"
#include "module/engine/test/engine_resets.h"
#include "module/engine/test/http_access.h"
#include "tests/real_host/real_host_fixture.h"
#include "tests/real_host/scripted_server.h"

namespace {

using namespace scripted_server;
using std::chrono::milliseconds;
using std::chrono::steady_clock;

// Reads one response to its end in pieces of 64 bytes.
struct BodyReader {
  BodyReader() = default;
  ~BodyReader() { delete client; }
  BodyReader(const BodyReader&) = delete;
  BodyReader& operator=(const BodyReader&) = delete;

  CQkHTTP* client = new CQkHTTP;
  std::string body;
  char buffer[64] = {};
  bool ended = false;  // failed, finished or timed out
  int32_t readTimeoutMs = 2000;

  void read() { client->ReadDataAsync(buffer, sizeof buffer, readTimeoutMs, onData, this); }
  static void onHeaders(CQkHTTP* client, void* self) {
    auto* reader = static_cast<BodyReader*>(self);
    if (client->Failed())
      reader->ended = true;
    else
      reader->read();
  }
  static void onData(int32_t count, void* self) {
    auto* reader = static_cast<BodyReader*>(self);
    if (count > 0) reader->body.append(reader->buffer, size_t(count));
    CQkHTTP* client = reader->client;
    if (client->Failed() || CQkHTTPTestAccess::TimedOut(*client) || client->IsFinished() || count <= 0)
      reader->ended = true;
    else
      reader->read();
  }
};

class HttpHostileTest : public RealHostTest {
 protected:
  void SetUp() override {
    RealHostTest::SetUp();
    QkHttpLookupQueueTestAccess::Forget();
  }
  void TearDown() override {
    QkHttpLookupQueueTestAccess::Forget();
    // Settings live in the host's store for the process.
    qvoConfigSetString("connection", "httpheadertimeout", nullptr);
    RealHostTest::TearDown();
  }

  // Runs `reader` against one server answer until the response ended.
  void fetch(BodyReader& reader, ScriptedServer& server) {
    const std::string url = "http://127.0.0.1:" + std::to_string(server.port()) + "/pack.dz";
    ASSERT_EQ(reader.client->Get(url.c_str(), BodyReader::onHeaders, &reader), 0);
    ASSERT_TRUE(yieldUntil([&] { return reader.ended; }));
  }
};

TEST_F(HttpHostileTest, NumbersThatDoNotFitAreNeverTakenForOthers) {
  struct Case {
    const char* what;
    std::string answer;
    bool fails;
    int32_t status;  // when it does not fail
  };
  const std::string ok = "Content-Length: 2\r\n\r\nok";
  const Case cases[] = {
      // 2^32 + 200: summed in 32 bits it would read as 200.
      {"a status of ten digits", "HTTP/1.1 4294967496 OK\r\n" + ok, false, 0},
      {"a status past 31 bits", "HTTP/1.1 2147483848 OK\r\n" + ok, false, 0},
      {"a status of thirty digits", "HTTP/1.1 " + std::string(30, '9') + " OK\r\n" + ok, false, 0},
      {"a negative status", "HTTP/1.1 -200 OK\r\n" + ok, false, 0},
      {"a status with a leading zero", "HTTP/1.1 0200 OK\r\n" + ok, false, 0},
      {"a status of three digits", "HTTP/1.1 200 OK\r\n" + ok, false, 200},
      // 2^32 + 2: summed in 32 bits it would read as 2.
      {"a length that wraps to 2", response("Content-Length: 4294967298\r\n", "ok"), true, 0},
      {"a length of thirty digits", response("Content-Length: " + std::string(30, '9') + "\r\n", "ok"), true, 0},
      {"a length in many zeros", response("Content-Length: " + std::string(40, '0') + "2\r\n", "ok"), false, 200},
      {"two lengths in one header", response("Content-Length: 2, 2\r\n", "ok"), true, 0},
      // The second chunk would take the body's count past 2^31 - 1.
      {"chunks that add up past 31 bits", response("Transfer-Encoding: chunked\r\n", "3\r\nabc\r\n7FFFFFFD\r\nok"),
       true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScriptedServer server({send(c.answer), closeNow()});
    BodyReader reader;
    fetch(reader, server);
    EXPECT_EQ(reader.client->Failed(), c.fails);
    if (!c.fails) {
      EXPECT_EQ(reader.client->StatusCode(), c.status);
      EXPECT_EQ(reader.body, "ok");
    }
  }
}

// The headers must be complete within the header time-out from the start;
// once they are, the body has the reads' own time-outs.
TEST_F(HttpHostileTest, AServerThatStallsBeforeTheHeadersAreCompleteFailsTheRequest) {
  Script byteByByte;
  for (char c : response("Content-Length: 2\r\n", "ok")) {
    byteByByte.push_back(send(std::string(1, c)));
    byteByByte.push_back(pause(40));
  }
  // The prompt server's headers get a time-out with room for a loaded
  // machine, then its body stays silent for longer than that: only a header
  // time-out left armed once the headers are in could fail the request. The
  // read waits well past the silence.
  constexpr int kGenerousMs = 1500;
  struct Case {
    const char* what;
    Script script;
    bool fails;
    int headerTimeoutMs = 300;
  };
  const Case cases[] = {
      {"never answers", {}, true},
      {"a status line, then nothing", {send("HTTP/1.1 200 OK\r\n")}, true},
      {"headers a byte at a time", byteByByte, true},
      {"headers in time, then a slow body",
       {send(response("Content-Length: 2\r\n", "o")), pause(kGenerousMs + 300), send("k")},
       false,
       kGenerousMs},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    qvoConfigSetString("connection", "httpheadertimeout", std::to_string(c.headerTimeoutMs).c_str());
    ScriptedServer server(c.script);
    BodyReader reader;
    reader.readTimeoutMs = 3 * kGenerousMs;
    const auto started = steady_clock::now();
    fetch(reader, server);
    EXPECT_EQ(reader.client->Failed(), c.fails);
    if (c.fails) {
      EXPECT_GE(steady_clock::now() - started, milliseconds(280));
      EXPECT_LT(steady_clock::now() - started, milliseconds(2000));
    } else {
      EXPECT_EQ(reader.body, "ok");
    }
  }
}

// A reset fails the request, whichever read finds it. The case without a
// length is the one a reset read as an orderly close would pass as whole:
// its headers fill the client's first 64-byte read, so the run-time
// layer's look-ahead byte is pending when the reset is found.
TEST_F(HttpHostileTest, AConnectionResetInTheBodyFailsTheRequest) {
  const std::string status = "HTTP/1.1 200 OK\r\n";
  const std::string sixtyFourBytes = status + "X-Pad: " + std::string(64 - status.size() - 7 - 4, 'p') + "\r\n\r\n";
  ASSERT_EQ(sixtyFourBytes.size(), 64u);
  struct Case {
    const char* what;
    Script script;
  };
  const Case cases[] = {
      {"before the announced length", {send(response("Content-Length: 100\r\n", std::string(40, 'b'))), resetNow()}},
      {"without a length", {send(sixtyFourBytes + std::string(65, 'b')), resetNow()}},
      {"inside a chunk", {send(response("Transfer-Encoding: chunked\r\n", "40\r\n" + std::string(20, 'b'))),
                          pause(50), resetNow()}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScriptedServer server(c.script);
    BodyReader reader;
    fetch(reader, server);
    EXPECT_TRUE(reader.client->Failed());
    EXPECT_FALSE(reader.client->IsFinished());
  }
}

}  // namespace
