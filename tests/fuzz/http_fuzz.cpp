// libFuzzer target: what a server and a pack's link hand the HTTP client.
// The input's first line is a URL, split as the client splits one; the
// rest is a response: its headers found and read as the client reads them
// (status, transfer coding, length), then, for a chunked body, each chunk
// line in turn.
#include <cstring>
#include <string>

#include "module/engine/http/http_text.h"
#include "module/engine/http/uri.h"
#include "tests/fuzz/fuzz_host.h"

namespace {

volatile int64_t g_sink;

int64_t readUrl(const char* url) {
  CQkURI uri;
  if (!uri.Set(url)) return 0;
  const int64_t host = uri.Host() ? int64_t(std::strlen(uri.Host())) : 0;
  return uri.Scheme() + uri.Port() + int64_t(std::strlen(uri.Path())) + host;
}

int64_t readResponse(const char* text, int32_t length) {
  const int32_t headerEnd = qkhttp::FindHeaderEnd(text, length, 0);
  if (headerEnd < 0) return 0;
  int64_t seen = qkhttp::StatusCode(text, headerEnd);
  const char* value;
  int32_t valueLength;
  int32_t number = 0;
  if (qkhttp::FindHeader(text, headerEnd, "Content-Length", &value, &valueLength) &&
      qkhttp::ParseLength(value, valueLength, &number))
    seen += number;
  if (!qkhttp::FindHeader(text, headerEnd, "Transfer-Encoding", &value, &valueLength) ||
      !qkhttp::ContainsNoCase(value, valueLength, "chunked"))
    return seen;
  // Each chunk line, then its bytes and their line end.
  for (int32_t at = headerEnd; at < length;) {
    const char* line = text + at;
    const auto* end = static_cast<const char*>(std::memchr(line, '\n', size_t(length - at)));
    if (!end || end == line || end[-1] != '\r') break;
    int32_t size = 0;
    if (!qkhttp::ParseChunkSize(line, int32_t(end - 1 - line), &size) || size == 0) break;
    seen += size;
    const int64_t next = int64_t(end + 1 - text) + size + 2;
    if (next > length) break;
    at = int32_t(next);
  }
  return seen;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1 << 20)) return 0;
  qkfuzz::startInput();
  const auto* text = reinterpret_cast<const char*>(data);
  const auto* lineEnd = static_cast<const char*>(std::memchr(text, '\n', size));
  const size_t urlLength = lineEnd ? size_t(lineEnd - text) : size;
  std::string url(text, urlLength);
  // The client takes URLs as C strings: a NUL ends one.
  int64_t seen = readUrl(url.c_str());
  if (lineEnd) seen += readResponse(lineEnd + 1, int32_t(size - urlLength - 1));
  g_sink = seen;
  qkfuzz::endInput();
  return 0;
}
