// The graphics pack's download through the real host against answers a
// server may lawfully give, and against servers that keep the player
// waiting: a chunked pack and a redirected pack are installed; redirects
// that loop or go on too long are refused; and a download the player
// leaves ends at once, with nothing reported and the old pack as it was.
#include <string>
#include <vector>

#include "module/game/services/download/test/download_host_test_fixture.h"
#include "module/game/services/download/down_loader.h"

namespace {

using namespace download_host_test;

// Tests that need several servers, or the trace, on top of the hostile-download fixture.
class PackAnswersTest : public HostileDownloadTest {
 protected:
  // The address on `server`'s port; its path is the pack's name unless a case gives another.
  std::string url(const ScriptedServer& server, const std::string& path = kPackName) const {
    return "http://127.0.0.1:" + std::to_string(server.port()) + "/" + path;
  }
  // Downloads from `from` (a URL) as the pack; waits for the final report.
  PackReceiver downloadFrom(const std::string& from) {
    // EXPECT rather than ASSERT, so the receiver is returned even after a timeout and the case's
    // own checks still run and report.
    PackReceiver receiver;
    ContentDownloader::start(from, packPath(), &receiver);
    EXPECT_TRUE(yieldUntil([&] { return receiver.result.has_value(); }));
    return receiver;
  }
  // The request line a server heard for its connection `index`.
  static std::string requestLine(ScriptedServer& server, size_t index) {
    // An empty string when the server heard fewer connections, so the comparison fails instead of
    // reading past the vector.
    const std::vector<std::string> requests = server.requests();
    if (index >= requests.size()) return "";
    return requests[index].substr(0, requests[index].find("\r\n"));
  }
};

// Lowercase hexadecimal with no prefix, the form of a chunk-size line; 3000 gives "bb8".
std::string hex(size_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "%zx", value);
  return text;
}

// `body` in chunks of the given sizes (the last one takes the rest), each
// line with `extension` after its size, and the last chunk.
std::string inChunks(const std::string& body, const std::vector<size_t>& sizes, const std::string& extension = "") {
  // A size past what remains is capped, and sizes beyond the list take the rest. For 3000 bytes
  // with {1000}, this gives a 1000-byte chunk ("3e8"), then a 2000-byte chunk ("7d0"), then
  // "0\r\n\r\n".
  std::string out;
  size_t at = 0;
  for (size_t i = 0; at < body.size(); ++i) {
    const size_t size = i < sizes.size() ? std::min(sizes[i], body.size() - at) : body.size() - at;
    out += hex(size) + extension + "\r\n" + body.substr(at, size) + "\r\n";
    at += size;
  }
  return out + "0\r\n\r\n";
}

// No Content-Length, so the body's length is unknown and progress carries a total of 0.
std::string chunkedHeaders() { return response("Transfer-Encoding: chunked\r\n"); }

std::string redirectTo(const std::string& location, const std::string& status = "302 Found") {
  // Content-Length 0, so the redirect itself has no body to wait for.
  return response("Location: " + location + "\r\nContent-Length: 0\r\n", "", status);
}

TEST_F(PackAnswersTest, AChunkedPackIsInstalled) {
  const std::string pack = fewKilobytePack();
  ASSERT_GT(pack.size(), 3000u);
  // Chunk ends at 1000, 1001, 1025, 2048 and 2049 fall on both sides of the 1024-byte piece ends,
  // so a piece begins or ends inside a chunk.
  const std::string fine = inChunks(pack, {1000, 1, 24, 1023, 1});
  const std::string oneChunk = inChunks(pack, {pack.size()});
  // Chunk lines that end pieces and lines split over sends.
  const std::string inKilobytes = inChunks(pack, {1024, 1024, 1024});
  struct Case {
    const char* what;
    Script script;
  };
  const Case cases[] = {
      {"the first chunk with the headers", {send(chunkedHeaders() + fine)}},
      {"the first chunk line after the headers", {send(chunkedHeaders()), pause(50), send(fine)}},
      {"one chunk, with an extension", {send(chunkedHeaders() + inChunks(pack, {pack.size()}, ";name=pack"))}},
      {"one chunk and its end apart", {send(chunkedHeaders() + oneChunk.substr(0, oneChunk.size() - 5)), pause(50),
                                       send(oneChunk.substr(oneChunk.size() - 5))}},
      {"chunks of a piece, sent a few bytes at a time", inBursts(chunkedHeaders() + inKilobytes, 700, 5)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    folder_.write(kPackName, oldPack());
    ScriptedServer server(c.script);
    const PackReceiver receiver = download(server);
    EXPECT_EQ(receiver.result, true);
    EXPECT_EQ(onDisk(kPackName), pack);
    EXPECT_FALSE(onDisk(std::string(kPackName) + ".part"));
    // Progress without a total until the end: the spinner shows bytes.
    ASSERT_FALSE(receiver.progress.empty());
    for (const auto& [done, total] : receiver.progress) {
      EXPECT_GT(done, 0);
      EXPECT_EQ(total, 0);
    }
  }
}

// Every refusal must leave the old pack and no ".part", and must say why on stderr, which is
// captured around the download.
TEST_F(PackAnswersTest, AChunkedBodyThatIsNoWholePackIsRefused) {
  const std::string pack = fewKilobytePack();
  const std::string chunks = inChunks(pack, {1000});
  struct Case {
    const char* what;
    Script script;
    const char* reason;  // in the trace
  };
  const Case cases[] = {
      {"closed before the last chunk",
       {send(chunkedHeaders() + chunks.substr(0, chunks.size() - 5)), closeNow()},
       "download failed after"},
      {"a chunk line that is not hexadecimal",
       {send(chunkedHeaders() + "zz\r\nabc\r\n0\r\n\r\n")},
       "download failed: the answer to status 200 broke off or is malformed"},
      {"chunks of an error page",
       {send(chunkedHeaders() + inChunks("<html>Moved</html>", {6}))},
       "is no whole dz archive"},
      {"chunks that add up past the most a pack may have",
       {send(chunkedHeaders() + hex(3000) + "\r\n" + std::string(3000, 'x') + "\r\n" +
             hex(ContentDownloader::kPackLimit - 3000 + 1) + "\r\n" + std::string(3000, 'y'))},
       "more than the 67108864 the file may have"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    folder_.write(kPackName, oldPack());
    ScriptedServer server(c.script);
    testing::internal::CaptureStderr();
    const PackReceiver receiver = download(server);
    const std::string trace = testing::internal::GetCapturedStderr();
    EXPECT_EQ(receiver.result, false);
    EXPECT_NE(trace.find(c.reason), std::string::npos) << trace;
    EXPECT_EQ(onDisk(kPackName), oldPack());
    EXPECT_FALSE(onDisk(std::string(kPackName) + ".part"));
  }
}

// packServer lives across all cases, so its request count is taken before each case, and the
// request that case added is the one checked.
TEST_F(PackAnswersTest, ARedirectedPackIsInstalled) {
  const std::string pack = fewKilobytePack();
  ScriptedServer packServer({send(withLength(pack))});
  const std::string there = url(packServer, "cdn/track_techno_2048.dz");
  struct Case {
    const char* what;
    std::vector<Script> first;  // the first server's connections
    const char* packRequest;    // the request line that got the pack, on the server that sent it
    bool packFromFirst;
  };
  const Case cases[] = {
      {"302 to another server", {{send(redirectTo(there))}}, "GET /cdn/track_techno_2048.dz HTTP/1.1", false},
      {"301", {{send(redirectTo(there, "301 Moved Permanently"))}}, "GET /cdn/track_techno_2048.dz HTTP/1.1", false},
      {"303", {{send(redirectTo(there, "303 See Other"))}}, "GET /cdn/track_techno_2048.dz HTTP/1.1", false},
      {"307", {{send(redirectTo(there, "307 Temporary Redirect"))}}, "GET /cdn/track_techno_2048.dz HTTP/1.1", false},
      {"308", {{send(redirectTo(there, "308 Permanent Redirect"))}}, "GET /cdn/track_techno_2048.dz HTTP/1.1", false},
      {"a path on the same server", {{send(redirectTo("/mirror/pack.dz"))}, {send(withLength(pack))}},
       "GET /mirror/pack.dz HTTP/1.1", true},
      {"a path beside the first", {{send(redirectTo("v2/pack.dz?x=1"))}, {send(withLength(pack))}},
       "GET /v2/pack.dz?x=1 HTTP/1.1", true},
      {"a body and a held connection with the redirect",
       {{send(response("Location: " + there + "\r\nContent-Length: 5000\r\n", "<html>", "302 Found"))}},
       "GET /cdn/track_techno_2048.dz HTTP/1.1", false},
      {"five redirects, the most followed",
       {{send(redirectTo("/1"))}, {send(redirectTo("/2"))}, {send(redirectTo("/3"))}, {send(redirectTo("/4"))},
        {send(redirectTo("/5"))}, {send(withLength(pack))}},
       "GET /5 HTTP/1.1", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    folder_.write(kPackName, oldPack());
    const size_t packRequestsBefore = packServer.requests().size();
    ScriptedServer first(EachConnection{c.first});
    EXPECT_EQ(downloadFrom(url(first)).result, true);
    EXPECT_EQ(onDisk(kPackName), pack);
    EXPECT_EQ(requestLine(first, 0), "GET /track_techno_2048.dz HTTP/1.1");
    if (c.packFromFirst) {
      EXPECT_EQ(requestLine(first, first.requests().size() - 1), c.packRequest);
    } else {
      EXPECT_EQ(packServer.requests().size(), packRequestsBefore + 1);
      EXPECT_EQ(requestLine(packServer, packRequestsBefore), c.packRequest);
    }
  }
}

// `requests` counts what the first server heard before the refusal. A loop is caught by its
// address, before connecting again. Six redirects mean six requests, with the sixth answer
// refused, so the seventh script is never used. A missing Location, or an https Location, is
// refused after the first request.
TEST_F(PackAnswersTest, RedirectsThatLoopOrGoOnAreRefused) {
  const std::string pack = fewKilobytePack();
  struct Case {
    const char* what;
    std::vector<Script> scripts;
    size_t requests;     // the first server's
    const char* reason;  // in the trace
  };
  const Case cases[] = {
      {"to itself", {{send(redirectTo("/track_techno_2048.dz"))}}, 1, "download refused: the redirects loop back to"},
      {"back and forth",
       {{send(redirectTo("/b"))}, {send(redirectTo("/track_techno_2048.dz"))}},
       2,
       "download refused: the redirects loop back to"},
      {"round a longer loop",
       {{send(redirectTo("/b"))}, {send(redirectTo("/c"))}, {send(redirectTo("/b"))}},
       3,
       "download refused: the redirects loop back to"},
      {"six redirects",
       {{send(redirectTo("/1"))}, {send(redirectTo("/2"))}, {send(redirectTo("/3"))}, {send(redirectTo("/4"))},
        {send(redirectTo("/5"))}, {send(redirectTo("/6"))}, {send(withLength(pack))}},
       6,
       "download refused: more than 5 redirects"},
      {"without a Location",
       {{send(response("Content-Length: 0\r\n", "", "302 Found"))}},
       1,
       "download refused: status 302 without a Location"},
      {"to an https address",
       {{send(redirectTo("https://127.0.0.1/track_techno_2048.dz"))}},
       1,
       "download refused: the client cannot fetch https://127.0.0.1/track_techno_2048.dz"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    folder_.write(kPackName, oldPack());
    ScriptedServer first(EachConnection{c.scripts});
    testing::internal::CaptureStderr();
    const PackReceiver receiver = downloadFrom(url(first));
    const std::string trace = testing::internal::GetCapturedStderr();
    EXPECT_EQ(receiver.result, false);
    EXPECT_NE(trace.find(c.reason), std::string::npos) << trace;
    EXPECT_EQ(first.requests().size(), c.requests);
    EXPECT_EQ(onDisk(kPackName), oldPack());
    EXPECT_FALSE(onDisk(std::string(kPackName) + ".part"));
  }
}

TEST_F(PackAnswersTest, LocationsResolveAgainstTheAddressAsked) {
  struct Case {
    const char* base;
    const char* location;
    const char* resolved;
  };
  const Case cases[] = {
      {"http://a:81/x/y.dz", "http://b/z.dz", "http://b/z.dz"},
      {"http://a:81/x/y.dz", "//b:82/z.dz", "http://b:82/z.dz"},
      {"http://a:81/x/y.dz", "/z.dz", "http://a:81/z.dz"},
      {"http://a:81/x/y.dz", "z.dz", "http://a:81/x/z.dz"},
      {"http://a:81/x/y.dz?q=/w", "z.dz", "http://a:81/x/z.dz"},
      {"http://a", "z.dz", "http://a/z.dz"},
      {"http://a?q=1", "/z.dz", "http://a/z.dz"},
      {"http://a/x/", "https://b/z.dz", "https://b/z.dz"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DownLoader::resolveLocation(c.base, c.location), c.resolved) << c.base << " + " << c.location;
  }
}

TEST_F(PackAnswersTest, ADownloadTheReceiverLeavesEndsAtOnceAndReportsNothing) {
  const std::string pack = fewKilobytePack();
  const std::string answer = withLength(pack);
  struct Case {
    const char* what;
    Script script;
    bool sendsABody;
  };
  const Case cases[] = {
      {"a server that never answers", {}, false},
      {"headers, two kilobytes, then silence", {send(answer.substr(0, answer.size() - pack.size() + 2048))}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The fixture's waitForHeaders(false) keeps the header time-out from ending the download, so
    // only the cancel can end it.
    waitForHeaders(false);  // no time-out would end it
    folder_.write(kPackName, oldPack());
    ScriptedServer server(c.script);
    PackReceiver receiver;
    startDownload(server, receiver);
    // The cancel comes only once the server has the request. When a body is sent, it comes after
    // the first progress report, so the download is cut mid-body.
    ASSERT_TRUE(yieldUntil([&] { return !server.requests().empty(); }));
    if (c.sendsABody) {
      ASSERT_TRUE(yieldUntil([&] { return !receiver.progress.empty(); }));
    }
    // The first cancel finds the download and ends it; a second one finds nothing.
    EXPECT_TRUE(ContentDownloader::cancel(&receiver));
    EXPECT_FALSE(ContentDownloader::cancel(&receiver)) << "nothing is left to cancel";
    // After 300 ms, there must still be no final report, the old pack must be unchanged and no
    // ".part" may remain.
    yieldFor(std::chrono::milliseconds(300));
    EXPECT_FALSE(receiver.result.has_value()) << "leaving is not reported";
    EXPECT_EQ(onDisk(kPackName), oldPack());
    EXPECT_FALSE(onDisk(std::string(kPackName) + ".part"));
  }
}

}  // namespace
