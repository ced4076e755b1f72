// The HTTP client through the real host bound in the test process, against
// a scripted server on 127.0.0.1 that captures each request and answers
// with bytes, pauses and a close.
#include "module/engine/http/http.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "module/engine/http/http_lookup.h"
#include "module/engine/test/engine_resets.h"
#include "module/engine/test/http_access.h"
#include "tests/real_host/real_host_fixture.h"
#include "tests/real_host/scripted_server.h"

namespace {

using namespace scripted_server;

constexpr const char* kUserAgent = "User-Agent: QVO/WINDOWS/Windows/4.36.0\r\n\r\n";

// One client and what its callbacks heard. A reading caller reads the body
// in pieces of `piece` bytes from its headers callback on, until it is in.
struct Caller {
  Caller() = default;
  // Deletes whatever client is still held; a callback that destroys the client also sets the
  // pointer to null, so it is never deleted twice.
  ~Caller() { delete client; }
  // Copying is ruled out because the callbacks get `this` as user data and the destructor owns the
  // client.
  Caller(const Caller&) = delete;
  Caller& operator=(const Caller&) = delete;

  // Owned by the caller. It is null until start creates one, and null again once a callback has
  // destroyed it.
  CQkHTTP* client = nullptr;
  int headersCalls = 0;
  // One entry per headers callback, telling whether the client had failed at that call. A close
  // before the announced length gives {false, true}.
  std::vector<bool> failedAtHeaders;
  // The count each data callback reported, in order. For example, a 10-byte body read 4 at a time
  // gives {4, 4, 2}.
  std::vector<int32_t> counts;
  std::string body;
  // Each read writes up to `piece` bytes from the start of this array, so `piece` must stay at or
  // below 256.
  char buffer[256] = {};
  int32_t piece = 0;  // 0: the caller does not read
  int32_t timeoutMs = 2000;
  bool destroyInHeaders = false;
  bool destroyInData = false;

  // Starts one asynchronous read. onData appends what arrived and starts the next read, so pieces
  // land in `body` in order.
  void read() { client->ReadDataAsync(buffer, piece, timeoutMs, onData, this); }

  static void onHeaders(CQkHTTP* client, void* userData) {
    auto* self = static_cast<Caller*>(userData);
    EXPECT_EQ(client, self->client);
    ++self->headersCalls;
    self->failedAtHeaders.push_back(client->Failed());
    if (self->destroyInHeaders) {
      delete client;
      self->client = nullptr;
      return;
    }
    // A read chain starts only at the first headers call, and only if it succeeded. A later call,
    // such as the failed one after a short body, must not start a second chain.
    if (self->piece > 0 && !client->Failed() && self->headersCalls == 1) self->read();
  }
  static void onData(int32_t count, void* userData) {
    auto* self = static_cast<Caller*>(userData);
    self->counts.push_back(count);
    // A negative count appends nothing.
    self->body.append(self->buffer, size_t(count > 0 ? count : 0));
    if (self->destroyInData) {
      delete self->client;
      self->client = nullptr;
      return;
    }
    CQkHTTP* client = self->client;
    // Another read is chained only while the client has not failed, timed out or finished and the
    // last read got bytes. A count of 0 or a time-out ends the chain.
    if (!client->Failed() && !CQkHTTPTestAccess::TimedOut(*client) && !client->IsFinished() && count > 0) self->read();
  }
};

class HttpHostTest : public RealHostTest {
 protected:
  void SetUp() override {
    RealHostTest::SetUp();
    QkHttpLookupQueueTestAccess::Forget();
    // Each connect gets 3000 ms. The connect test lowers this to 200 ms so that it fails quickly.
    qvoConfigSetString("connection", "httpconnecttimeout", "3000");
  }
  void TearDown() override {
    QkHttpLookupQueueTestAccess::Forget();
    // Settings live in the host's store for the process.
    for (const char* name : {"usehttpproxy", "httpproxy", "httpproxyport", "httpproxiestoignore", "httpconnecttimeout"})
      qvoConfigSetString("connection", name, nullptr);
    RealHostTest::TearDown();
  }

  // Starts a GET for `caller`; the result of Get.
  int start(Caller& caller, const std::string& url) {
    // An existing client is reused, so a second start on the same caller goes to a client whose
    // request is still in progress.
    if (!caller.client) caller.client = new CQkHTTP;
    // Get returns 0 when it takes the request and 1 when it refuses it, as the tests below check.
    return caller.client->Get(url.c_str(), Caller::onHeaders, &caller);
  }

  static std::string local(uint16_t port, const std::string& rest) {
    // The URL names the host "localhost", so the name goes through the lookup queue and the Host
    // line reads "localhost".
    return "http://localhost:" + std::to_string(port) + rest;
  }

  // Runs a reading caller against one server answer until it has failed or
  // has the whole body.
  void fetch(Caller& caller, ScriptedServer& server, const std::string& rest = "/") {
    ASSERT_EQ(start(caller, local(server.port(), rest)), 0);
    // The wait ends on failure, or once the headers are in, the client is finished and at least
    // one data callback has run, so that `body` holds the last piece.
    EXPECT_TRUE(yieldUntil([&] {
      return caller.client && (caller.client->Failed() || (caller.headersCalls > 0 && caller.client->IsFinished() &&
                                                           !caller.counts.empty()));
    }));
  }
};

// ---- requests -----------------------------------------------------------------------------------

TEST_F(HttpHostTest, TheRequestTextIsExact) {
  struct Case {
    const char* rest;
    const char* requestLine;
  };
  const Case cases[] = {
      {"/a/b?c", "GET /a/b?c HTTP/1.1\r\n"},
      {"?q=1", "GET /?q=1 HTTP/1.1\r\n"},
      {"", "GET / HTTP/1.1\r\n"},
  };
  for (const Case& c : cases) {
    // A fresh server for each case, so its captured requests hold only this case's request.
    ScriptedServer server({send(response("Content-Length: 0\r\n")), closeNow()});
    Caller caller;
    ASSERT_EQ(start(caller, local(server.port(), c.rest)), 0);
    ASSERT_TRUE(yieldUntil([&] { return caller.headersCalls > 0; })) << c.rest;
    // The request has exactly two header lines, and Host carries no port even though the URL names
    // one. An empty or query-only path is sent with a leading "/".
    EXPECT_EQ(server.requests(),
              std::vector<std::string>{std::string(c.requestLine) + "Host: localhost\r\n" + kUserAgent});
    EXPECT_FALSE(caller.client->Failed());
    EXPECT_EQ(caller.client->StatusCode(), 200);
    EXPECT_EQ(caller.client->ContentLength(), 0);
    EXPECT_TRUE(caller.client->IsFinished());
  }
}

// A request larger than the socket takes at once goes out in parts, the
// rest whenever the host says the socket is writable again: 6 MiB is more
// than the largest send buffer (4 MiB here) and the server's receive
// buffer hold while the server waits before reading.
TEST_F(HttpHostTest, ALongRequestIsSentInParts) {
  // The second argument makes the server wait before it reads, so the client's send stops part way
  // and must resume when the socket becomes writable.
  ScriptedServer server({send(response("Content-Length: 0\r\n")), closeNow()}, 100);
  // 6 << 20 gives 6,291,456 bytes of path.
  const std::string path = "/" + std::string(6 << 20, 'p');
  Caller caller;
  ASSERT_EQ(start(caller, local(server.port(), path)), 0);
  ASSERT_TRUE(yieldUntil([&] { return caller.headersCalls > 0; }));
  EXPECT_FALSE(caller.client->Failed());
  ASSERT_EQ(server.requests().size(), 1u);
  EXPECT_EQ(server.requests()[0], "GET " + path + " HTTP/1.1\r\nHost: localhost\r\n" + kUserAgent);
}

TEST_F(HttpHostTest, EveryStatusIsDeliveredAlike) {
  const std::string body = "<h1>gone</h1>";
  // The Content-Length of 13 matches the 13 bytes of body. A 404 is not a failure: the status and
  // body come through as sent.
  ScriptedServer server({send("HTTP/1.1 404 Not Found\r\nContent-Length: 13\r\n\r\n" + body)});
  Caller caller;
  caller.piece = 64;
  fetch(caller, server);
  EXPECT_FALSE(caller.client->Failed());
  EXPECT_EQ(caller.client->StatusCode(), 404);
  EXPECT_EQ(caller.body, body);
}

// ---- bodies ---------------------------------------------------------------------------------------

TEST_F(HttpHostTest, AContentLengthBodyIsReadInPiecesWithCallbacks) {
  // "Content-Length:10" has no space after the colon. A read completes only when its piece is full
  // or the body ends. Here the first read gets "0123", the second waits for the pause and gets
  // "4567", and the third gets "89", giving {4, 4, 2}.
  ScriptedServer server({send(response("Content-Length:10\r\n", "01234")), pause(60), send("56789")});
  Caller caller;
  caller.piece = 4;
  fetch(caller, server);
  EXPECT_FALSE(caller.client->Failed());
  EXPECT_EQ(caller.body, "0123456789");
  EXPECT_EQ(caller.counts, (std::vector<int32_t>{4, 4, 2}));
  EXPECT_EQ(caller.client->ContentLength(), 10);
  EXPECT_EQ(caller.client->ContentReceived(), 10);
  EXPECT_EQ(caller.client->ContentExpected(), 10);
  EXPECT_TRUE(caller.client->IsFinished());
  EXPECT_EQ(caller.headersCalls, 1);
}

// Without a callback a read takes what is there and the caller looks at
// the counters.
TEST_F(HttpHostTest, AContentLengthBodyIsReadInPiecesWithoutACallback) {
  // The body arrives as 3, 4 and 3 bytes with pauses between, so polling sees the received count
  // grow in several steps.
  ScriptedServer server({send(response("Content-Length: 10\r\n", "012")), pause(60), send("3456"), pause(60),
                         send("789")});
  Caller caller;
  ASSERT_EQ(start(caller, local(server.port(), "/")), 0);
  ASSERT_TRUE(yieldUntil([&] { return caller.headersCalls > 0; }));
  CQkHTTP& client = *caller.client;
  // The array is zeroed and larger than the body, so std::string(body) stops after the 10 bytes.
  char body[16] = {};
  std::vector<int32_t> seen;
  ASSERT_TRUE(yieldUntil([&] {
    const int32_t before = client.ContentReceived();
    // A time-out of 0 with no callback takes whatever has arrived and returns at once. Each read
    // is offset by ContentReceived, so the pieces land one after another.
    client.ReadDataAsync(body + before, 16 - before, 0, nullptr, nullptr);
    if (client.ContentReceived() != before) seen.push_back(client.ContentReceived());
    return client.IsFinished();
  }));
  EXPECT_EQ(std::string(body), "0123456789");
  EXPECT_GE(seen.size(), 2u) << "the body came in more than one piece";
  EXPECT_EQ(seen.back(), 10);
  EXPECT_FALSE(client.Failed());
  EXPECT_TRUE(caller.counts.empty());
}

TEST_F(HttpHostTest, AChunkedBodyWithAChunkLineSplitAcrossReads) {
  // The size line of the second chunk is split across two sends: "1" followed by "0;ext=1" is hex
  // 10, which is 16 bytes, with the extension ignored. The 4-byte chunk plus the 16-byte chunk
  // make 20, and then the 0 chunk ends the body.
  ScriptedServer server({send(response("Transfer-Encoding: chunked\r\n", "4\r\nab")), pause(60), send("cd\r\n1"),
                         pause(60), send("0;ext=1\r\n0123456789"), pause(60), send("abcdef\r\n0\r\n\r\n")});
  Caller caller;
  caller.piece = 64;
  fetch(caller, server);
  EXPECT_FALSE(caller.client->Failed());
  EXPECT_EQ(caller.body, "abcd0123456789abcdef");
  EXPECT_TRUE(caller.client->IsFinished());
  EXPECT_EQ(caller.client->ContentLength(), 20);
  EXPECT_EQ(caller.client->ContentReceived(), 20);
}

TEST_F(HttpHostTest, AChunkedBodyReportsTheCurrentChunkAsExpected) {
  ScriptedServer server({send(response("Transfer-Encoding: chunked\r\n", "a\r\n012")), pause(60),
                         send("3456789\r\n0\r\n\r\n")});
  Caller caller;
  ASSERT_EQ(start(caller, local(server.port(), "/")), 0);
  ASSERT_TRUE(yieldUntil([&] { return caller.headersCalls > 0; }));
  CQkHTTP& client = *caller.client;
  // With chunking, ContentLength stays 0 until the body is finished. ContentExpected reports the
  // chunk now due, hex "a", which is 10.
  EXPECT_EQ(client.ContentLength(), 0);
  EXPECT_EQ(client.ContentExpected(), 10) << "the first chunk is due";
  EXPECT_FALSE(client.IsFinished());
  // Takes "01" at once. The later read writes from the start of the buffer again, so the buffer
  // then starts with "23456789".
  client.ReadDataAsync(caller.buffer, 2, 0, nullptr, nullptr);
  EXPECT_EQ(client.ContentReceived(), 2);
  EXPECT_EQ(client.ContentExpected(), 10);
  caller.piece = 64;
  caller.read();
  ASSERT_TRUE(yieldUntil([&] { return client.IsFinished(); }));
  EXPECT_EQ(client.ContentLength(), 10);
  EXPECT_EQ(std::string(caller.buffer, 8), "23456789");
}

// A body without a length or chunks ends with the connection; it is not
// finished before.
TEST_F(HttpHostTest, ABodyWithoutALengthEndsWithTheConnection) {
  // No length and no chunking: the body ends only with the close. ContentLength then reports the 6
  // bytes received.
  ScriptedServer server({send(response("", "abc")), pause(60), send("def"), closeNow()});
  Caller caller;
  caller.piece = 2;
  fetch(caller, server);
  EXPECT_FALSE(caller.client->Failed());
  EXPECT_EQ(caller.body, "abcdef");
  EXPECT_EQ(caller.client->ContentLength(), 6);
}

TEST_F(HttpHostTest, ACloseBeforeTheAnnouncedLengthFailsWithBothCallbacks) {
  // The server announces 10 bytes, sends 6 and closes. The single read of 10 comes back with 6,
  // and then a second headers call reports the failure.
  ScriptedServer server({send(response("Content-Length: 10\r\n", "012345")), pause(30), closeNow()});
  Caller caller;
  caller.piece = 10;
  ASSERT_EQ(start(caller, local(server.port(), "/")), 0);
  ASSERT_TRUE(yieldUntil([&] { return caller.client->Failed() && caller.headersCalls == 2; }));
  EXPECT_EQ(caller.failedAtHeaders, (std::vector<bool>{false, true}));
  EXPECT_EQ(caller.counts, (std::vector<int32_t>{6}));
  EXPECT_EQ(caller.body, "012345");
  EXPECT_FALSE(caller.client->IsFinished());
}

TEST_F(HttpHostTest, AReadTimeOutGivesThePartialCountWithoutFailing) {
  // The server holds the connection after 4 of the 10 bytes. The 150 ms read time-out ends the
  // read with 4, and the client is neither failed nor finished.
  ScriptedServer server({send(response("Content-Length: 10\r\n", "0123"))});
  Caller caller;
  caller.piece = 10;
  caller.timeoutMs = 150;
  ASSERT_EQ(start(caller, local(server.port(), "/")), 0);
  ASSERT_TRUE(yieldUntil([&] { return !caller.counts.empty(); }));
  EXPECT_EQ(caller.counts, (std::vector<int32_t>{4}));
  EXPECT_TRUE(CQkHTTPTestAccess::TimedOut(*caller.client));
  EXPECT_FALSE(caller.client->Failed());
  EXPECT_FALSE(caller.client->IsFinished());
  // The extra 100 ms shows that no late second callback follows the timed-out read.
  yieldFor(std::chrono::milliseconds(100));
  EXPECT_EQ(caller.counts.size(), 1u) << "one callback for the read";
}

TEST_F(HttpHostTest, TwoClientsStartedTogetherAreBothServed) {
  // Each connection gets the whole script, so both requests are answered and both are captured.
  ScriptedServer server({send(response("Content-Length: 2\r\n", "ok")), closeNow()});
  Caller first;
  Caller second;
  first.piece = second.piece = 16;
  ASSERT_EQ(start(first, local(server.port(), "/one")), 0);
  ASSERT_EQ(start(second, local(server.port(), "/two")), 0);
  ASSERT_TRUE(yieldUntil([&] { return first.client->IsFinished() && second.client->IsFinished() &&
                                      !first.counts.empty() && !second.counts.empty(); }));
  EXPECT_FALSE(first.client->Failed());
  EXPECT_FALSE(second.client->Failed());
  EXPECT_EQ(first.body, "ok");
  EXPECT_EQ(second.body, "ok");
  EXPECT_EQ(server.requests().size(), 2u);
}

// ---- proxies ------------------------------------------------------------------------------------

TEST_F(HttpHostTest, AProxySettingGetsTheFullUrlOnTheProxysPort) {
  ScriptedServer server({send(response("Content-Length: 0\r\n")), closeNow()});
  // With usehttpproxy left unset, a proxy host and port are enough for the proxy to be used.
  qvoConfigSetString("connection", "httpproxy", "127.0.0.1");
  qvoConfigSetString("connection", "httpproxyport", std::to_string(server.port()).c_str());
  Caller caller;
  // example.invalid never resolves, so a successful answer shows that the connection went to the
  // proxy. The request line carries the full URL, while the Host line drops the port 8080.
  ASSERT_EQ(start(caller, "http://example.invalid:8080/x?y"), 0);
  ASSERT_TRUE(yieldUntil([&] { return caller.headersCalls > 0; }));
  EXPECT_FALSE(caller.client->Failed());
  EXPECT_EQ(server.requests(), std::vector<std::string>{"GET http://example.invalid:8080/x?y HTTP/1.1\r\n"
                                                        "Host: example.invalid\r\n" +
                                                        std::string(kUserAgent)});

  // Not allowed: the URL's own host and port.
  qvoConfigSetString("connection", "usehttpproxy", "0");
  // Port 1 is set so that the request would fail if the proxy were still used. A successful answer
  // shows the connection went straight to the URL's host and port.
  qvoConfigSetString("connection", "httpproxyport", "1");
  Caller direct;
  ASSERT_EQ(start(direct, local(server.port(), "/x")), 0);
  ASSERT_TRUE(yieldUntil([&] { return direct.headersCalls > 0; }));
  EXPECT_FALSE(direct.client->Failed());
  ASSERT_EQ(server.requests().size(), 2u);
  EXPECT_EQ(server.requests()[1].substr(0, 16), "GET /x HTTP/1.1\r");
}

std::string g_systemProxy;
// Stands in for the replaced host slot: it returns the proxy text for property 5 and an empty
// string for any other.
const char* systemProxyText(int32_t property) { return property == 5 ? g_systemProxy.c_str() : ""; }

// The host's system proxy comes from a replaced slot; it is used unless
// the settings list it to be ignored.
TEST_F(HttpHostTest, TheSystemProxyIsUsedUnlessIgnored) {
  ScriptedServer server({send(response("Content-Length: 0\r\n")), closeNow()});
  const std::string port = std::to_string(server.port());
  g_systemProxy = "127.0.0.1:" + port;
  // Copies the bound function table and swaps in systemProxyText at the slot whose hash matches
  // qvoSocketGetString, then rebinds with the copy. QkBindAPI returns null on success.
  std::vector<void*> functions(record_.functions, record_.functions + record_.count);
  for (uint32_t slot = 0; slot < record_.count; ++slot)
    if (record_.hashes[slot] == qvoHashName("qvoSocketGetString")) functions[slot] = reinterpret_cast<void*>(systemProxyText);
  qvoApiRecord proxied = record_;
  proxied.functions = functions.data();
  ASSERT_EQ(QkBindAPI(&proxied), nullptr);

  Caller viaProxy;
  ASSERT_EQ(start(viaProxy, "http://localhost:1/x"), 0);  // nothing listens on port 1
  ASSERT_TRUE(yieldUntil([&] { return viaProxy.headersCalls > 0; }));
  EXPECT_FALSE(viaProxy.client->Failed());
  ASSERT_EQ(server.requests().size(), 1u);
  // The first 35 characters are the request line with the full URL, so the request went to the
  // system proxy.
  EXPECT_EQ(server.requests()[0].substr(0, 35), "GET http://localhost:1/x HTTP/1.1\r\n");

  // The ignore list is comma-separated. It names the system proxy exactly, host and port, so the
  // next request bypasses it.
  qvoConfigSetString("connection", "httpproxiestoignore", ("other:3128," + g_systemProxy).c_str());
  Caller direct;
  ASSERT_EQ(start(direct, local(server.port(), "/x")), 0);
  ASSERT_TRUE(yieldUntil([&] { return direct.headersCalls > 0; }));
  EXPECT_FALSE(direct.client->Failed());
  ASSERT_EQ(server.requests().size(), 2u);
  EXPECT_EQ(server.requests()[1].substr(0, 17), "GET /x HTTP/1.1\r\n");
  // Rebinds the original table so that later tests get the real slot back.
  ASSERT_EQ(QkBindAPI(&record_), nullptr);
}

// ---- failures and refusals ------------------------------------------------------------------------

// A listener with a backlog of 0 that already holds an unaccepted
// connection drops further connects: they time out.
TEST_F(HttpHostTest, AConnectThatTakesTooLongFails) {
  // The listener has a backlog of 0 and is never accepted on. Nonblocking peers connect until one
  // does not complete within 100 ms, which shows the queue is full. At most 8 are tried.
  const int listener = bindLoopback(SOCK_STREAM);
  ASSERT_GE(listener, 0);
  ASSERT_EQ(listen(listener, 0), 0);
  std::vector<int> waiting;
  for (int i = 0; i < 8; ++i) {
    const int peer = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    const qvoInetAddress address = socket_test::loopback(localPort(listener));
    sockaddr_in remote{};
    remote.sin_family = AF_INET;
    remote.sin_addr.s_addr = address.address;
    remote.sin_port = address.port;
    connect(peer, reinterpret_cast<sockaddr*>(&remote), sizeof remote);
    waiting.push_back(peer);
    pollfd done{peer, POLLOUT, 0};
    if (poll(&done, 1, 100) == 0) break;  // the queue is full
  }
  // With a 200 ms connect time-out, the client's connect must fail. The check at 190 ms leaves
  // room for clock granularity.
  qvoConfigSetString("connection", "httpconnecttimeout", "200");
  Caller caller;
  const auto started = std::chrono::steady_clock::now();
  ASSERT_EQ(start(caller, local(localPort(listener), "/")), 0);
  ASSERT_TRUE(yieldUntil([&] { return caller.headersCalls > 0; }));
  EXPECT_TRUE(caller.client->Failed());
  EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(190));
  for (int peer : waiting) close(peer);
  close(listener);
}

TEST_F(HttpHostTest, RefusedRequestsCallNoCallback) {
  // The server stays silent for its pause, so busy's request is still in progress when it is
  // started a second time.
  ScriptedServer server({pause(1000)});
  Caller busy;
  ASSERT_EQ(start(busy, local(server.port(), "/")), 0);
  struct Case {
    std::string url;
    Caller* caller;
  };
  // The refused URLs cover https, ftp and file schemes, a URL with no scheme, and an empty host.
  // The sixth case is a second Get on the busy client.
  Caller refused[6];
  const Case cases[] = {
      {"https://localhost/", &refused[0]},   {"ftp://localhost/", &refused[1]},
      {"file://localhost/x", &refused[2]},   {"localhost/x", &refused[3]},
      {"http:///x", &refused[4]},            {local(server.port(), "/again"), &busy},  // a request in progress
  };
  for (const Case& c : cases) EXPECT_EQ(start(*c.caller, c.url), 1) << c.url;
  yieldFor(std::chrono::milliseconds(50));
  for (const Caller& caller : refused) EXPECT_EQ(caller.headersCalls, 0);
  EXPECT_EQ(busy.headersCalls, 0);
  // A refused request leaves the client not failed.
  EXPECT_EQ(refused[4].client->Failed(), false);
}

TEST_F(HttpHostTest, ANameThatIsNotFoundFails) {
  Caller caller;
  // The .invalid domain never resolves. The request fails with status 0 because no answer was ever
  // read.
  ASSERT_EQ(start(caller, "http://name.invalid/"), 0);
  ASSERT_TRUE(yieldUntil([&] { return caller.headersCalls > 0; }));
  EXPECT_TRUE(caller.client->Failed());
  EXPECT_EQ(caller.client->StatusCode(), 0);
}

// Each limit and malformed answer fails the request, with the buffers kept
// inside their limits (the sanitizer build checks that), and the answers
// just inside the limits pass.
TEST_F(HttpHostTest, BadServerInputFailsTheRequest) {
  // The 65536 bytes of padding alone exceed the 64 KiB header limit.
  const std::string longHeader = "X-Pad: " + std::string(65536, 'a') + "\r\n";
  // A header block of exactly 64 KiB with its blank line.
  const std::string status = "HTTP/1.1 200 OK\r\n";
  const std::string fill = "Content-Length: 2\r\nX-Pad: ";
  // The status line is 17 bytes, the fill is 26 and the final "\r\n\r\n" is 4, so the padding is
  // 65489 bytes and the whole block is exactly 65536.
  const std::string exactHeaders = status + fill + std::string(65536 - status.size() - fill.size() - 4, 'b') + "\r\n\r\n";
  struct Case {
    const char* what;
    std::string answer;
    bool fails;
    bool closes = false;  // the server closes after the answer; else it holds the connection
  };
  const Case cases[] = {
      {"headers over 64 KiB", response(longHeader, "ok"), true},
      {"headers of 64 KiB", exactHeaders + "ok", false},
      {"headers that never end", "HTTP/1.1 200 OK\r\n" + std::string(70000, 'x'), true},
      {"a chunk line over 1 KiB", response("Transfer-Encoding: chunked\r\n", "2;" + std::string(1021, 'e') + "\r\nok\r\n0\r\n\r\n"), true},
      {"a chunk line of 1 KiB", response("Transfer-Encoding: chunked\r\n", "2;" + std::string(1020, 'e') + "\r\nok\r\n0\r\n\r\n"), false},
      {"a chunk line that never ends", response("Transfer-Encoding: chunked\r\n", std::string(3000, '1')), true},
      {"a chunk size past 31 bits", response("Transfer-Encoding: chunked\r\n", "7FFFFFFE\r\nok"), true},
      {"a non-hex chunk line", response("Transfer-Encoding: chunked\r\n", "zz\r\nok\r\n0\r\n\r\n"), true},
      {"a non-hex later chunk line", response("Transfer-Encoding: chunked\r\n", "2\r\nok\r\nq\r\n"), true},
      {"a negative Content-Length", response("Content-Length: -1\r\n", "ok"), true},
      {"a Content-Length past 31 bits", response("Content-Length: 2147483648\r\n", "ok"), true},
      {"a Content-Length that is no number", response("Content-Length: 2x\r\n", "ok"), true},
      {"an empty Content-Length", response("Content-Length:\r\n", "ok"), true},
      {"a close inside a chunk", response("Transfer-Encoding: chunked\r\n", "9\r\nok"), true, true},
  };
  // The chunk-line cases bracket the limit: "2;" plus 1020 bytes plus "\r\n" is 1024 bytes and
  // passes, while 1021 bytes make 1025 and fail.
  for (const Case& c : cases) {
    Script script{send(c.answer)};
    if (c.closes) script.push_back(closeNow());
    ScriptedServer server(script);
    Caller caller;
    caller.piece = 64;
    fetch(caller, server);
    // The ASSERT inside fetch returns only from fetch, so the client is checked here before it is
    // used.
    ASSERT_NE(caller.client, nullptr);
    EXPECT_EQ(caller.client->Failed(), c.fails) << c.what;
    EXPECT_GE(caller.headersCalls, 1) << c.what;
    if (!c.fails) {
      EXPECT_EQ(caller.body, "ok") << c.what;
    }
  }
}

// ---- destroying the client ------------------------------------------------------------------------

// The queue's timer and the lookup go on without a client destroyed while
// it waited or was being looked up; the next client is served.
TEST_F(HttpHostTest, AClientDestroyedBeforeItsLookupEndsLeavesTheQueueWorking) {
  ScriptedServer server({send(response("Content-Length: 2\r\n", "ok")), closeNow()});
  // With 0 yields the client is deleted while its entry only waits for the queue's timer. With 1
  // yield the deletion comes after the queue has had a turn to start its lookup.
  for (int yields : {0, 1}) {
    auto* gone = new CQkHTTP;
    // Null user data is passed because the client is deleted before any callback could use it.
    ASSERT_EQ(gone->Get(local(server.port(), "/gone").c_str(), Caller::onHeaders, nullptr), 0);
    for (int i = 0; i < yields; ++i) qkapi::qvoDeviceYield(0);
    delete gone;
    Caller next;
    next.piece = 16;
    fetch(next, server);
    EXPECT_FALSE(next.client->Failed()) << yields;
    EXPECT_EQ(next.body, "ok") << yields;
  }
}

TEST_F(HttpHostTest, TheClientMayBeDestroyedInItsCallbacks) {
  struct Case {
    const char* what;
    Script script;
    bool inHeaders;
    int headersCalls;  // what the caller hears in all
    size_t dataCalls;
  };
  // In a failed read the client is destroyed in the data callback, so the second headers call that
  // reports the failure never comes. A connection closed at once fails in the first headers call,
  // where the client is destroyed before any read.
  const Case cases[] = {
      {"data callback, whole body", {send(response("Content-Length: 4\r\n", "data"))}, false, 1, 1},
      {"data callback, failed read", {send(response("Content-Length: 9\r\n", "data")), pause(20), closeNow()}, false, 1, 1},
      {"headers callback", {send(response("Content-Length: 4\r\n", "data"))}, true, 1, 0},
      {"headers callback, failed", {closeNow()}, true, 1, 0},
  };
  for (const Case& c : cases) {
    ScriptedServer server(c.script);
    auto caller = std::make_unique<Caller>();
    caller->piece = 64;
    caller->destroyInHeaders = c.inHeaders;
    caller->destroyInData = !c.inHeaders;
    ASSERT_EQ(start(*caller, local(server.port(), "/")), 0);
    // Once the client pointer is null, the extra 50 ms catches any callback that would still
    // arrive for the destroyed client.
    ASSERT_TRUE(yieldUntil([&] { return caller->client == nullptr; })) << c.what;
    yieldFor(std::chrono::milliseconds(50));
    EXPECT_EQ(caller->headersCalls, c.headersCalls) << c.what;
    EXPECT_EQ(caller->counts.size(), c.dataCalls) << c.what;
  }
}

}  // namespace
