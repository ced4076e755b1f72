// The HTTP client's request: the proxy settings, the connect step, the
// request text and its sending, failing, cancelling, and the delivery of
// the caller's callbacks at the end of each host call.
#include "module/engine/http/http.h"

#include <cstring>
#include <new>

#include "module/engine/api/api_socket_errors.h"
#include "module/engine/api/api_stubs.h"
#include "module/engine/http/http_lookup.h"
#include "module/engine/qkcrt/qkcrt.h"

namespace {

constexpr int32_t kDefaultProxyPort = 80;
constexpr int32_t kDefaultConnectTimeoutMs = 60000;
constexpr int32_t kDefaultHeaderTimeoutMs = 30000;
constexpr const char* kSection = "connection";

// One text of a request, appended with a bound.
struct TextBuilder {
  char* out;
  int32_t length;
  void append(const char* text) {
    const size_t n = std::strlen(text);
    if (out) std::memcpy(out + length, text, n);
    length += int32_t(n);
  }
};

// Whether `text` is one of the entries of the ignore list: it occurs there
// followed by a comma or the end.
bool ignoredProxy(const char* text) {
  char ignore[256];
  if (qkapi::qvoConfigGetString(kSection, "httpproxiestoignore", ignore) != 0) return false;
  const size_t length = std::strlen(text);
  for (const char* at = std::strstr(ignore, text); at; at = std::strstr(at + 1, text))
    if (at[length] == ',' || at[length] == '\0') return true;
  return false;
}

}  // namespace

// A call into the caller under way: the destructor marks every one, and
// the code that made the call returns without touching the client.
struct CQkHTTP::CallScope {
  CallScope* outer;
  bool destroyed;
};

void* CQkHTTP::operator new(size_t size) noexcept { return QkCrtMalloc(size); }
void CQkHTTP::operator delete(void* block) { QkCrtFree(block); }

CQkHTTP::CQkHTTP() : address_{} { QkHttpLookupQueue::Shared().CreateLock(); }

CQkHTTP::~CQkHTTP() {
  for (CallScope* scope = scopes_; scope; scope = scope->outer) scope->destroyed = true;
  Cancel();
  QkCrtFree(request_);
  QkCrtFree(headers_);
  QkCrtFree(chunkLine_);
}

// ---- the caller's callbacks ------------------------------------------------------------------

void CQkHTTP::deliver() {
  while (owesData_ || owesHeaders_) {
    CallScope scope{scopes_, false};
    scopes_ = &scope;
    if (owesData_) {
      owesData_ = false;
      if (DataCallback callback = dataCallback_) callback(readCount_, dataUserData_);
    } else {
      owesHeaders_ = false;
      if (HeadersCallback callback = headersCallback_) callback(this, headersUserData_);
    }
    if (scope.destroyed) return;
    scopes_ = scope.outer;
  }
}

// ---- timers ------------------------------------------------------------------------------------

void CQkHTTP::setTimer(bool& armed, uint32_t ms, qvoCallback function) {
  armed = qkapi::qvoTimerSetTimer(ms, function, this) == 0;
}

void CQkHTTP::cancelTimer(bool& armed, qvoCallback function) {
  if (armed) qkapi::qvoTimerCancelTimer(function, this);
  armed = false;
}

// A timer that fails the request has expired.
void CQkHTTP::failOnTimer(bool& armed) {
  armed = false;
  fail();
  deliver();
}

int32_t CQkHTTP::onConnectTimeout(void*, void* userData) {
  auto* client = static_cast<CQkHTTP*>(userData);
  client->failOnTimer(client->connectTimerArmed_);
  return 0;
}

// The headers were not complete in time: a server that never answers, or
// answers a byte now and then, fails the request like any other.
int32_t CQkHTTP::onHeaderTimeout(void*, void* userData) {
  auto* client = static_cast<CQkHTTP*>(userData);
  client->failOnTimer(client->headerTimerArmed_);
  return 0;
}

// ---- starting a request ----------------------------------------------------------------------------

void CQkHTTP::resetForRequest() {
  Cancel();
  QkCrtFree(request_);
  request_ = nullptr;
  requestLength_ = requestSent_ = 0;
  headersLength_ = 0;
  headerEnd_ = -1;
  bodyPos_ = 0;
  statusCode_ = 0;
  contentLength_ = received_ = 0;
  lengthKnown_ = complete_ = false;
  chunked_ = chunkLinePending_ = lastChunk_ = false;
  chunkLeft_ = chunkLength_ = chunkPos_ = 0;
  readAt_ = nullptr;
  readWanted_ = readCount_ = 0;
  dataCallback_ = nullptr;
  dataUserData_ = nullptr;
  failed_ = timedOut_ = false;
  owesData_ = owesHeaders_ = false;
  proxyNotAllowed_ = proxyInUse_ = false;
  proxyPort_ = 0;
  proxyHost_[0] = '\0';
  systemProxyToAsk_ = true;
  address_ = qvoInetAddress{};
}

int CQkHTTP::Get(const char* url, HeadersCallback callback, void* userData) {
  if (requestInProgress_) return 1;
  resetForRequest();
  uri_.Set(url);
  if (uri_.Scheme() != QK_URI_HTTP || !uri_.Host()) return 1;

  const char* lookup = uri_.Host();
  int32_t useProxy = 1;
  qkapi::qvoConfigGetInt(kSection, "usehttpproxy", &useProxy);
  if (useProxy == 0) {
    proxyNotAllowed_ = true;
  } else {
    char proxy[256];
    if (qkapi::qvoConfigGetString(kSection, "httpproxy", proxy) == 0 && proxy[0]) {
      proxyInUse_ = true;
      QkStrLCopy(proxyHost_, proxy, sizeof proxyHost_);
      lookup = proxyHost_;
      int32_t port = kDefaultProxyPort;
      qkapi::qvoConfigGetInt(kSection, "httpproxyport", &port);
      proxyPort_ = uint16_t(port);
    }
  }

  headersCallback_ = callback;
  headersUserData_ = userData;
  requestInProgress_ = true;
  int32_t headerTimeoutMs = kDefaultHeaderTimeoutMs;
  qkapi::qvoConfigGetInt(kSection, "httpheadertimeout", &headerTimeoutMs);
  if (headerTimeoutMs > 0) setTimer(headerTimerArmed_, uint32_t(headerTimeoutMs), onHeaderTimeout);
  if (!QkHttpLookupQueue::Shared().Append(lookup, &address_, this)) fail();
  // The callbacks of a failure found at once have run: the request counts
  // as started, so that a caller who destroyed the client there does not
  // destroy it again.
  deliver();
  return 0;
}

// ---- the connect step ------------------------------------------------------------------------------

void CQkHTTP::lookedUp(bool found) {
  QkHttpLookupQueue::Shared().PopFirst();
  // The next lookup goes on whatever happens to this request.
  QkHttpLookupQueue::Shared().StartNextSoon();
  if (!found) {
    fail();
    return;
  }
  closeConnection();
  socket_ = qkcrt::socket(qkcrt::QK_AF_INET, qkcrt::QK_SOCK_STREAM, 6);
  if (socket_ < 0) {
    fail();
    return;
  }
  int nonBlocking = 1;
  qkcrt::ioctl(socket_, qkcrt::QK_FIONBIO, &nonBlocking);
  handle_ = QkSocketHandle(socket_);

  if (proxyNotAllowed_) {
    connectTo(uri_.Port());
  } else if (proxyInUse_) {
    connectTo(proxyPort_);
  } else if (!(systemProxyToAsk_ && useSystemProxy())) {
    connectTo(uri_.Port());
  }
}

// Asks the host for its HTTP proxy once; when there is one that the
// settings do not ignore, its host is queued for lookup and the connect
// step runs again with it. Whether it is used.
bool CQkHTTP::useSystemProxy() {
  systemProxyToAsk_ = false;
  const char* text = qkapi::qvoSocketGetString(QVO_SOCKET_HTTP_PROXY);
  if (!text || !text[0] || ignoredProxy(text)) return false;
  const char* colon = std::strchr(text, ':');
  const size_t hostLength = colon ? size_t(colon - text) : std::strlen(text);
  const size_t kept = hostLength < sizeof proxyHost_ - 1 ? hostLength : sizeof proxyHost_ - 1;
  std::memcpy(proxyHost_, text, kept);
  proxyHost_[kept] = '\0';
  uint32_t port = kDefaultProxyPort;
  if (colon) {
    port = 0;
    for (const char* digit = colon + 1; *digit >= '0' && *digit <= '9'; ++digit)
      if (port <= 0xFFFF) port = port * 10 + uint32_t(*digit - '0');
  }
  proxyInUse_ = true;
  proxyPort_ = uint16_t(port);
  if (!QkHttpLookupQueue::Shared().Append(proxyHost_, &address_, this)) fail();
  return true;
}

void CQkHTTP::connectTo(uint16_t port) {
  address_.port = qkapi::qvoInetHtons(port);
  if (qkapi::qvoSocketConnect(handle_, &address_, onConnected, this) != 0 &&
      qkapi::qvoSocketGetError() != QK_SOCKET_ERROR_IN_PROGRESS) {
    fail();
    return;
  }
  int32_t timeoutMs = kDefaultConnectTimeoutMs;
  qkapi::qvoConfigGetInt(kSection, "httpconnecttimeout", &timeoutMs);
  if (timeoutMs > 0) setTimer(connectTimerArmed_, uint32_t(timeoutMs), onConnectTimeout);
}

// ---- the request ---------------------------------------------------------------------------------------

int32_t CQkHTTP::onConnected(qvoSocket, void* systemData, void* userData) {
  auto* client = static_cast<CQkHTTP*>(userData);
  client->cancelTimer(client->connectTimerArmed_, onConnectTimeout);
  const bool connected = systemData && *static_cast<const int32_t*>(systemData) == 0;
  if (!connected || !client->buildRequest())
    client->fail();
  else
    client->sendRest();
  client->deliver();
  return 0;
}

int32_t CQkHTTP::onWritable(qvoSocket, void*, void* userData) {
  auto* client = static_cast<CQkHTTP*>(userData);
  client->sendRest();
  client->deliver();
  return 0;
}

bool CQkHTTP::buildRequest() {
  // The host's texts are valid until its next call: each is copied first.
  char device[3][256];
  const int32_t properties[3] = {QVO_DEVICE_PROP_OS, QVO_DEVICE_PROP_DEVICE, QVO_DEVICE_PROP_LOADER_VERSION};
  for (int i = 0; i < 3; ++i) {
    const char* text = qkapi::qvoDeviceGetString(properties[i]);
    QkStrLCopy(device[i], text ? text : "", sizeof device[i]);
  }
  // Measured first, then written.
  TextBuilder text{nullptr, 0};
  for (int pass = 0; pass < 2; ++pass) {
    text.length = 0;
    text.append("GET ");
    if (proxyInUse_) {
      text.append(uri_.Text());
    } else {
      text.append("/");
      text.append(uri_.Path());
    }
    text.append(" HTTP/1.1\r\nHost: ");
    text.append(uri_.Host());
    text.append("\r\nUser-Agent: QVO/");
    text.append(device[0]);
    text.append("/");
    text.append(device[1]);
    text.append("/");
    text.append(device[2]);
    text.append("\r\n\r\n");
    if (pass == 0) {
      QkCrtFree(request_);
      request_ = static_cast<char*>(QkCrtMalloc(size_t(text.length)));
      if (!request_) return false;
      text.out = request_;
    }
  }
  requestLength_ = text.length;
  requestSent_ = 0;
  return true;
}

void CQkHTTP::sendRest() {
  while (requestSent_ < requestLength_) {
    const int32_t sent = qkapi::qvoSocketSend(handle_, request_ + requestSent_, requestLength_ - requestSent_, 0);
    if (sent > 0) {
      requestSent_ += sent;
      continue;
    }
    if (sent == 0 || qkapi::qvoSocketGetError() == QK_SOCKET_ERROR_WOULD_BLOCK) {
      qkapi::qvoSocketWritable(handle_, onWritable, this);
      return;
    }
    fail();
    return;
  }
  readHeaders();
}

// ---- failing and cancelling --------------------------------------------------------------------------

void CQkHTTP::fail() {
  Cancel();
  failed_ = true;
  owesData_ = dataCallback_ != nullptr;
  owesHeaders_ = true;
}

void CQkHTTP::closeConnection() {
  if (socket_ >= 0) qkcrt::_close(socket_);
  socket_ = -1;
  handle_ = 0;
}

void CQkHTTP::Cancel() {
  cancelTimer(deferredTimerArmed_, onDeferredData);
  cancelTimer(readTimerArmed_, onReadTimeout);
  cancelTimer(connectTimerArmed_, onConnectTimeout);
  cancelTimer(headerTimerArmed_, onHeaderTimeout);
  QkHttpLookupQueue::Shared().Remove(this);
  closeConnection();
  requestInProgress_ = false;
  readInProgress_ = false;
}

// ---- counters ----------------------------------------------------------------------------------------

int32_t CQkHTTP::ContentLength() const { return headerEnd_ >= 0 ? contentLength_ : 0; }

int32_t CQkHTTP::ContentExpected() const {
  if (lengthKnown_) return contentLength_;
  const bool inChunk = chunked_ && !chunkLinePending_ && !lastChunk_ && chunkLeft_ > 2;
  return received_ + (inChunk ? chunkLeft_ - 2 : 0);
}

// A body without a length counts as in only once the server closed it.
bool CQkHTTP::IsFinished() const {
  return !readInProgress_ && ContentExpected() == received_ && (chunked_ ? lastChunk_ : lengthKnown_);
}
