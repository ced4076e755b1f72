// A URL split into scheme, host, port and path. The object keeps the URL
// whole and the host as a copy of its own in the same block, so the host
// needs no terminator cut into the URL (one cut at a "?" right after the
// host would take the path's question mark with it).
#pragma once

#include <cstddef>
#include <cstdint>

enum QkUriScheme : int {
  QK_URI_HTTP = 0,
  QK_URI_HTTPS = 1,
  QK_URI_FTP = 2,
  QK_URI_FILE = 3,
  QK_URI_OTHER = 4,
};

class CQkURI {
 public:
  CQkURI() = default;
  virtual ~CQkURI();

  // Stores a copy of the URL and parses it; false when there is no memory
  // for the copy (the URI is then empty).
  bool Set(const char* url);
  void Parse();

  int Scheme() const { return scheme_; }
  // Null when the URL has no host (an empty host counts as none).
  const char* Host() const { return host_; }
  uint16_t Port() const { return port_; }
  // The text after the host's "/", or from its "?" on; "" when none.
  const char* Path() const { return path_ ? path_ : ""; }
  // The whole URL as it was given.
  const char* Text() const { return text_ ? text_ : ""; }

  CQkURI(const CQkURI&) = delete;
  CQkURI& operator=(const CQkURI&) = delete;

 private:
  char* text_ = nullptr;  // the URL, then the host's copy
  char* host_ = nullptr;
  const char* path_ = nullptr;
  uint16_t port_ = 0;
  int scheme_ = QK_URI_OTHER;
};
