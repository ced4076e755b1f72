/*
 * Splits a URL by matching its start against a table of scheme prefixes, or else by finding any
 * "://", then reads the host, an optional port and the path. The path points into the stored URL.
 * The host is copied behind the URL's terminator in the same block, so the destructor frees one
 * block.
 */
#include "module/engine/http/uri.h"

#include <cstring>

#include "module/engine/qkcrt/qkcrt.h"

namespace {

struct SchemeEntry {
  const char* prefix;
  int code;
  uint16_t port;
};

// Tried in this order; the first prefix the URL starts with wins.
constexpr SchemeEntry kSchemes[] = {
    {"http://", QK_URI_HTTP, 80},
    {"https://", QK_URI_HTTPS, 443},
    {"ftp://", QK_URI_FTP, 21},
    {"file://", QK_URI_FILE, 0},
};

bool endsHost(char c) { return c == '\0' || c == '/' || c == ':' || c == '?'; }

}  // namespace

CQkURI::~CQkURI() { QkCrtFree(text_); }

bool CQkURI::Set(const char* url) {
  QkCrtFree(text_);
  text_ = nullptr;
  if (url) {
    // Room for the URL and, after it, the host's copy.
    const size_t length = std::strlen(url);
    // Twice the length plus two holds the URL with its terminator, and a host of at most the URL's
    // length with its own.
    text_ = static_cast<char*>(QkCrtMalloc(2 * length + 2));
    if (text_) std::memcpy(text_, url, length + 1);
  }
  Parse();
  return text_ != nullptr;
}

void CQkURI::Parse() {
  host_ = nullptr;
  path_ = nullptr;
  scheme_ = QK_URI_OTHER;
  port_ = 0;
  if (!text_) return;

  const char* host = nullptr;
  for (const SchemeEntry& entry : kSchemes) {
    const size_t length = std::strlen(entry.prefix);
    if (std::strncmp(text_, entry.prefix, length) == 0) {
      scheme_ = entry.code;
      port_ = entry.port;
      host = text_ + length;
      break;
    }
  }
  if (!host) {
    const char* separator = std::strstr(text_, "://");
    if (!separator) return;
    host = separator + 3;
  }

  const char* end = host;
  while (!endsHost(*end)) ++end;
  const char* scan = end;
  if (*scan == ':') {
    // The port replaces the scheme's; the scan goes on after its digits.
    uint32_t port = 0;
    // Digits stop adding once the value passes 0xFFFF, so the sum cannot wrap, and the cast
    // truncates: 99999 becomes 34463. No digits at all leave 0.
    for (++scan; *scan >= '0' && *scan <= '9'; ++scan)
      if (port <= 0xFFFF) port = port * 10 + uint32_t(*scan - '0');
    port_ = uint16_t(port);
    while (*scan && *scan != '/' && *scan != '?') ++scan;
  }
  if (*scan == '/')
    path_ = scan + 1;
  else if (*scan == '?')
    path_ = scan;

  // An empty host leaves Host() null, but the port and path are kept.
  if (end == host) return;
  const size_t hostLength = size_t(end - host);
  host_ = text_ + std::strlen(text_) + 1;
  std::memcpy(host_, host, hostLength);
  host_[hostLength] = '\0';
}
