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

constexpr int32_t kNetworkAvailable = 1;  // qvoSocketGetInt's property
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
  if (qkapi::qvoSocketGetInt(kNetworkAvailable) == 0) {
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
  cancelStallWindow();
  delete client_;
  QkMemMgrFree(buffer_);
}

void DownLoader::finish(bool ok) {
  cancelStallWindow();
  DownLoaderDelegate* owner = owner_;
  owner_ = nullptr;  // one final report; later callbacks of the client find no owner
  if (owner) owner->onDownloadFinished(ok);
}

void DownLoader::onHeaders(CQkHTTP* client, void* userData) {
  auto* self = static_cast<DownLoader*>(userData);
  if (!self->owner_) return;
  ccLog("GetHeaders");
  if (client->Failed()) {
    if (client->StatusCode() != 0)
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
  self->buffer_ = static_cast<char*>(QkMemMgrMalloc(self->requested_));
  if (!self->buffer_) {
    self->finish(false);
    return;
  }
  self->startStallWindow();
  client->ReadDataAsync(self->buffer_, int32_t(self->requested_), kFirstPieceTimeoutMs, onData, self);
}

void DownLoader::onData(int32_t, void* userData) {
  auto* self = static_cast<DownLoader*>(userData);
  if (!self->owner_) return;
  CQkHTTP* client = self->client_;
  if (client->Failed()) {
    ccLog("download failed after %d bytes", client->ContentReceived());
    self->finish(false);
    return;
  }
  const int32_t received = client->ContentReceived(), length = client->ContentLength();
  if (length > 0 && received == length) {
    self->finish(self->storeBody(uint32_t(received)));
    return;
  }
  if (uint32_t(received) == self->lastReceived_) {  // the time-out passed without a byte
    ccLog("download timed out after %d bytes", received);
    self->finish(false);
    return;
  }
  self->readNextPiece(uint32_t(received), uint32_t(client->ContentExpected()));
}

void DownLoader::readNextPiece(uint32_t received, uint32_t expected) {
  if (!mayKeep(expected)) {
    finish(false);
    return;
  }
  // A piece cut short by its time-out goes on from the bytes that came, so
  // the body has no gap.
  const uint32_t from = received;
  lastReceived_ = received;
  requested_ = pieceEnd(received, expected);
  if (owner_) {
    bool destroyed = false;
    destroyedInReport_ = &destroyed;
    // A body of no known length has no total to show yet.
    owner_->onDownloadProgress(int32_t(received), lengthKnown_ ? int32_t(expected) : 0);
    if (destroyed) return;
    destroyedInReport_ = nullptr;
  }
  if (!owner_) return;
  if (requested_ <= from) {  // nothing more is expected, yet the body is not whole
    finish(false);
    return;
  }
  auto* grown = static_cast<char*>(QkMemMgrRealloc(buffer_, requested_));
  if (!grown) {
    finish(false);
    return;
  }
  buffer_ = grown;
  client_->ReadDataAsync(buffer_ + from, int32_t(requested_ - from), kPieceTimeoutMs, onData, this);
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
  minBytesPerSecond_ = uint32_t(rate);
  bodyStartMs_ = qkapi::qvoTimerGetMs();
  armStallCheck(uint32_t(windowMs));
}

void DownLoader::armStallCheck(uint32_t delayMs) {
  stallTimerArmed_ = qkapi::qvoTimerSetTimer(delayMs, onStallCheck, this) == 0;
}

int32_t DownLoader::onStallCheck(void*, void* userData) {
  auto* self = static_cast<DownLoader*>(userData);
  self->stallTimerArmed_ = false;
  if (!self->owner_) return 0;
  CQkHTTP* client = self->client_;
  const int32_t length = client->ContentLength();
  // A whole body waits only for its data callback.
  if (length > 0 && client->ContentReceived() == length) return 0;
  const uint64_t received = uint64_t(client->ContentReceived());
  const uint64_t elapsedMs = qkapi::qvoTimerGetMs() - self->bodyStartMs_;
  const uint64_t rate = self->minBytesPerSecond_;
  if (received * 1000 < rate * elapsedMs) {
    ccLog("download stalled: %llu bytes in %llu ms, less than %llu bytes a second", (unsigned long long)received,
          (unsigned long long)elapsedMs, (unsigned long long)rate);
    client->Cancel();
    self->finish(false);
    return 0;
  }
  // The next look comes when the average would fall under the rate if no
  // byte came meanwhile.
  const uint64_t dueMs = received * 1000 / rate;
  const uint64_t delayMs = dueMs > elapsedMs ? dueMs - elapsedMs : 0;
  self->armStallCheck(uint32_t(std::min<uint64_t>(std::max<uint64_t>(delayMs, 1), 0x7FFFFFFF)));
  return 0;
}

void DownLoader::cancelStallWindow() {
  if (stallTimerArmed_) qkapi::qvoTimerCancelTimer(onStallCheck, this);
  stallTimerArmed_ = false;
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
