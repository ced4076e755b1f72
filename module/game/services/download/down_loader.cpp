#include "module/game/services/download/down_loader.h"

#include <algorithm>
#include <string_view>

#include "module/engine/api/api_stubs.h"
#include "module/engine/http/http.h"
#include "module/engine/qkcrt/qkcrt.h"
#include "module/framework/platform/cc_log.h"
#include "module/game/services/download/down_loader_delegate.h"
#include "module/game/services/player/safe_file.h"

using scene2d::ccLog;

namespace {

constexpr int32_t kNetworkAvailable = 1;  // qvoSocketGetInt's property
constexpr int32_t kStatusOk = 200;
constexpr const char* kConnection = "connection";

}  // namespace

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
  client_ = new CQkHTTP;
  if (!client_ || client_->Get(url.c_str(), onHeaders, this) != 0) {
    ccLog("download refused: %s", url.c_str());
    delete client_;
    client_ = nullptr;
    finish(false);
  }
}

DownLoader::~DownLoader() {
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
  const int32_t expected = client->ContentExpected();
  // Only a 200 answer carries the file: an error page is never stored.
  if (client->Failed() || client->StatusCode() != kStatusOk || expected <= 0) {
    if (client->Failed())
      ccLog("download failed before the headers came");
    else
      ccLog("download refused: status %d, %d bytes expected", client->StatusCode(), expected);
    self->finish(false);
    return;
  }
  if (!self->mayKeep(uint32_t(expected))) {
    self->finish(false);
    return;
  }
  self->requested_ = std::min(uint32_t(expected), kPiece);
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
  requested_ = std::min(received + kPiece, expected);
  if (owner_) owner_->onDownloadProgress(int32_t(received), int32_t(expected));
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

bool DownLoader::mayKeep(uint32_t expected) const {
  if (expected <= maxBytes_) return true;
  ccLog("download refused: %u bytes announced, more than the %u the file may have", expected, maxBytes_);
  return false;
}

void DownLoader::startStallWindow() {
  int32_t windowMs = kDefaultStallWindowMs;
  qkapi::qvoConfigGetInt(kConnection, "downloadstallwindow", &windowMs);
  if (windowMs <= 0) return;
  stallWindowMs_ = uint32_t(windowMs);
  windowStartReceived_ = 0;
  stallTimerArmed_ = qkapi::qvoTimerSetTimer(stallWindowMs_, onStallWindowEnd, this) == 0;
}

int32_t DownLoader::onStallWindowEnd(void*, void* userData) {
  auto* self = static_cast<DownLoader*>(userData);
  self->stallTimerArmed_ = false;
  if (!self->owner_) return 0;
  CQkHTTP* client = self->client_;
  const uint32_t start = self->windowStartReceived_;
  const uint32_t came = uint32_t(client->ContentReceived()) - start;
  const uint32_t due = uint32_t(client->ContentExpected()) - start;
  if (came < std::min(kPiece, due)) {
    ccLog("download stalled: %u bytes in %u ms after %u", came, self->stallWindowMs_, start);
    client->Cancel();
    self->finish(false);
    return 0;
  }
  self->windowStartReceived_ = start + came;
  self->stallTimerArmed_ = qkapi::qvoTimerSetTimer(self->stallWindowMs_, onStallWindowEnd, self) == 0;
  return 0;
}

void DownLoader::cancelStallWindow() {
  if (stallTimerArmed_) qkapi::qvoTimerCancelTimer(onStallWindowEnd, this);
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
