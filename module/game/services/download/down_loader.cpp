#include "module/game/services/download/down_loader.h"

#include <algorithm>
#include <string_view>

#include "module/engine/api/api_stubs.h"
#include "module/engine/http/http.h"
#include "module/engine/qkcrt/qkcrt.h"
#include "module/framework/base/cc_log.h"
#include "module/game/services/download/down_loader_delegate.h"
#include "module/game/services/player/safe_file.h"

using scene2d::ccLog;

namespace {

constexpr int32_t kStatusOk = 200;
constexpr const char* kConnection = "connection";

// The answers that send the request elsewhere, with the new address in
// their Location header.
bool isRedirect(int32_t status) {
  return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// The end of the scheme and host (with its port) of an absolute URL.
size_t originEnd(const std::string& url) {
  const size_t scheme = url.find("://");
  const size_t host = scheme == std::string::npos ? 0 : scheme + 3;
  const size_t end = url.find_first_of("/?#", host);
  return end == std::string::npos ? url.size() : end;
}

}  // namespace

std::string DownLoader::resolveLocation(const std::string& base, const std::string& location) {
  if (location.find("://") != std::string::npos) return location;
  if (location.compare(0, 2, "//") == 0) return "http:" + location;
  const size_t origin = originEnd(base);
  if (location.compare(0, 1, "/") == 0) return base.substr(0, origin) + location;
  // A relative path goes on from the base's last folder.
  const size_t pathEnd = std::min(base.find_first_of("?#", origin), base.size());
  const size_t slash = base.rfind('/', pathEnd == 0 ? 0 : pathEnd - 1);
  if (slash == std::string::npos || slash < origin) return base.substr(0, origin) + "/" + location;
  return base.substr(0, slash + 1) + location;
}

DownLoader::DownLoader(std::string url, std::string folder, std::string filePath, DownLoaderDelegate* owner,
                       FileCheck check, uint32_t maxBytes)
    : owner_(owner), check_(check), maxBytes_(maxBytes) {
  if (qkapi::qvoSocketGetInt(QVO_SOCKET_NETWORK_AVAILABLE) == 0) {
    ccLog("qvoSocketGetInt(QVO_SOCKET_NETWORK_AVAILABLE)");
    finish(false);
    return;
  }
  folder_ = std::move(folder);
  filePath_ = std::move(filePath);
  // A copy left by an earlier run that ended mid-way is never taken for
  // part of this body.
  qkapi::qvoFileDelete(partPath().c_str());
  visited_.push_back(url);
  request(url);
}

void DownLoader::request(const std::string& url) {
  client_ = new CQkHTTP;
  if (!client_ || client_->Get(url.c_str(), onHeaders, this) != 0) {
    ccLog("download refused: the client cannot fetch %s", url.c_str());
    delete client_;
    client_ = nullptr;
    finish(false);
  }
}

DownLoader::~DownLoader() {
  if (destroyedInReport_) *destroyedInReport_ = true;
  delete client_;
  QkMemMgrFree(buffer_);
}

void DownLoader::finish(bool ok) {
  DownLoaderDelegate* owner = owner_;
  owner_ = nullptr;  // one final report; later callbacks of the client find no owner
  if (owner) owner->onDownloadFinished(ok);
}

void DownLoader::onHeaders(CQkHTTP* client, void* userData) {
  auto* self = static_cast<DownLoader*>(userData);
  if (!self->owner_) return;
  ccLog("GetHeaders");
  if (client->Failed()) {
    // A failure found while the downloader itself reads what arrived comes
    // here rather than to the data callback.
    if (self->buffer_)
      ccLog("download failed after %d bytes", client->ContentReceived());
    else if (client->StatusCode() != 0)
      ccLog("download failed: the answer to status %d broke off or is malformed", client->StatusCode());
    else
      ccLog("download failed before the headers came");
    self->finish(false);
    return;
  }
  const int32_t status = client->StatusCode();
  if (isRedirect(status)) {
    self->redirect(client, status);
    return;
  }
  // Only a 200 answer carries the file: an error page is never stored.
  if (status != kStatusOk) {
    ccLog("download refused: status %d", status);
    self->finish(false);
    return;
  }
  // A chunked body tells its length only at its end; any other must
  // announce one.
  const bool chunked = client->Chunked();
  const int32_t expected = client->ContentExpected();
  if (!chunked && expected <= 0) {
    ccLog("download refused: the answer announces no length (%d) and is not chunked", expected);
    self->finish(false);
    return;
  }
  if (!self->mayKeep(uint32_t(expected))) {
    self->finish(false);
    return;
  }
  self->lengthKnown_ = !chunked;
  self->requested_ = self->pieceEnd(0, uint32_t(expected));
  self->lastReceived_ = 0;
  if (!self->grow(self->requested_)) {
    self->finish(false);
    return;
  }
  self->startStallWindow();
  if (!self->takeWhatArrived()) return;
  if (self->pieceWhole())
    self->pieceEnded();
  else
    self->waitForRest(kFirstPieceTimeoutMs);
}

void DownLoader::onData(int32_t, void* userData) {
  auto* self = static_cast<DownLoader*>(userData);
  if (self->owner_) self->pieceEnded();
}

void DownLoader::pieceEnded() {
  for (uint32_t pieces = 1;; ++pieces) {
    // A time-out that fell due before the game came to the socket's news
    // finds the bytes that came meanwhile.
    if (!takeWhatArrived()) return;
    CQkHTTP* client = client_;
    if (client->Failed()) {
      ccLog("download failed after %d bytes", client->ContentReceived());
      finish(false);
      return;
    }
    const int32_t received = client->ContentReceived(), length = client->ContentLength();
    if (length > 0 && received == length) {
      finish(storeBody(uint32_t(received)));
      return;
    }
    if (uint32_t(received) == lastReceived_) {  // the time-out passed without a byte
      ccLog("download timed out after %d bytes", received);
      finish(false);
      return;
    }
    if (!startNextPiece(uint32_t(received), uint32_t(client->ContentExpected()))) return;
    if (pieces == kMostPiecesAtOnce) {
      waitForRest(kPieceTimeoutMs);
      return;
    }
    if (!takeWhatArrived()) return;
    if (!pieceWhole()) {
      waitForRest(kPieceTimeoutMs);
      return;
    }
  }
}

template <class Report>
bool DownLoader::survives(Report&& report) {
  bool destroyed = false;
  destroyedInReport_ = &destroyed;
  report();
  if (destroyed) return false;
  destroyedInReport_ = nullptr;
  return true;
}

bool DownLoader::takeWhatArrived() {
  const uint32_t received = uint32_t(client_->ContentReceived());
  if (client_->Failed() || received >= requested_) return true;
  // Without a callback the client reads what is there and returns; a
  // failure it meets reaches the headers callback, which reports it.
  const auto read = [&] {
    client_->ReadDataAsync(buffer_ + received, int32_t(requested_ - received), 0, nullptr, nullptr);
  };
  return survives(read) && owner_ != nullptr;
}

bool DownLoader::pieceWhole() const {
  const int32_t received = client_->ContentReceived(), length = client_->ContentLength();
  return uint32_t(received) >= requested_ || (length > 0 && received == length);
}

void DownLoader::waitForRest(int32_t timeoutMs) {
  const uint32_t received = uint32_t(client_->ContentReceived());
  if (stalled(received)) {
    client_->Cancel();
    finish(false);
    return;
  }
  client_->ReadDataAsync(buffer_ + received, int32_t(requested_ - received), timeoutMs, onData, this);
}

bool DownLoader::startNextPiece(uint32_t received, uint32_t expected) {
  if (!mayKeep(expected)) {
    finish(false);
    return false;
  }
  // A piece cut short by its time-out goes on from the bytes that came, so
  // the body has no gap.
  lastReceived_ = received;
  requested_ = pieceEnd(received, expected);
  // A body of no known length has no total to show yet.
  const auto progress = [&] {
    owner_->onDownloadProgress(int32_t(received), lengthKnown_ ? int32_t(expected) : 0);
  };
  if (owner_ && !survives(progress)) return false;
  if (!owner_) return false;
  if (requested_ <= received) {  // nothing more is expected, yet the body is not whole
    finish(false);
    return false;
  }
  if (!grow(requested_)) {
    finish(false);
    return false;
  }
  return true;
}

bool DownLoader::grow(uint32_t bytes) {
  auto* grown = static_cast<char*>(buffer_ ? QkMemMgrRealloc(buffer_, bytes) : QkMemMgrMalloc(bytes));
  if (!grown) return false;
  buffer_ = grown;
  return true;
}

// A body of no known length is read a piece at a time until it ends; a
// piece may take it one byte past the most the file may have, which then
// refuses it.
uint32_t DownLoader::pieceEnd(uint32_t received, uint32_t expected) const {
  if (lengthKnown_) return std::min(received + kPiece, expected);
  return received + std::min(kPiece, maxBytes_ + 1 - received);
}

void DownLoader::redirect(CQkHTTP* client, int32_t status) {
  const char* value = nullptr;
  int32_t length = 0;
  if (!client->Header("Location", &value, &length) || length == 0) {
    ccLog("download refused: status %d without a Location", status);
    finish(false);
    return;
  }
  const std::string next = resolveLocation(visited_.back(), std::string(value, size_t(length)));
  if (std::find(visited_.begin(), visited_.end(), next) != visited_.end()) {
    ccLog("download refused: the redirects loop back to %s", next.c_str());
    finish(false);
    return;
  }
  if (visited_.size() > kMostRedirects) {
    ccLog("download refused: more than %u redirects", kMostRedirects);
    finish(false);
    return;
  }
  visited_.push_back(next);
  ccLog("download redirected (status %d) to %s", status, next.c_str());
  // The answer's client goes with its connection, inside its own callback.
  delete client_;
  client_ = nullptr;
  request(next);
}

bool DownLoader::mayKeep(uint32_t expected) const {
  if (expected <= maxBytes_) return true;
  ccLog("download refused: %u bytes announced or come, more than the %u the file may have", expected, maxBytes_);
  return false;
}

void DownLoader::startStallWindow() {
  int32_t windowMs = kDefaultStallWindowMs;
  qkapi::qvoConfigGetInt(kConnection, "downloadstallwindow", &windowMs);
  int32_t rate = kDefaultMinBytesPerSecond;
  qkapi::qvoConfigGetInt(kConnection, "downloadminrate", &rate);
  if (windowMs <= 0 || rate <= 0) return;
  stallWindowMs_ = uint32_t(windowMs);
  minBytesPerSecond_ = uint32_t(rate);
  bodyStartMs_ = qkapi::qvoTimerGetMs();
}

bool DownLoader::stalled(uint32_t received) const {
  if (minBytesPerSecond_ == 0) return false;
  const uint64_t elapsedMs = qkapi::qvoTimerGetMs() - bodyStartMs_;
  const uint64_t rate = minBytesPerSecond_;
  if (elapsedMs < stallWindowMs_ || uint64_t(received) * 1000 >= rate * elapsedMs) return false;
  ccLog("download stalled: %u bytes in %llu ms, less than %llu bytes a second", received,
        (unsigned long long)elapsedMs, (unsigned long long)rate);
  return true;
}

bool DownLoader::storeBody(uint32_t length) {
  const std::string part = partPath();
  if (!writeWholeFile(part, std::string_view(buffer_, length))) {
    ccLog("download not stored: cannot write %s (error %d)", part.c_str(), qkapi::qvoFileGetError());
    qkapi::qvoFileDelete(part.c_str());
    return false;
  }
  if (check_ && !check_(part)) {
    qkapi::qvoFileDelete(part.c_str());
    return false;
  }
  // The file API's rename refuses an existing file: the old copy goes
  // only now that the new one is whole and what was asked for.
  if (qkapi::qvoFileCheckExists(filePath_.c_str())) qkapi::qvoFileDelete(filePath_.c_str());
  if (qkapi::qvoFileRename(part.c_str(), filePath_.c_str()) != 0) {
    ccLog("download not stored: cannot rename %s (error %d)", part.c_str(), qkapi::qvoFileGetError());
    qkapi::qvoFileDelete(part.c_str());
    return false;
  }
  return true;
}
