#include "module/game/services/download/content_downloader.h"

#include "module/framework/base/cc_object.h"
#include "module/game/services/download/down_loader.h"
#include "module/game/services/download/download_content_delegate.h"

namespace {

scene2d::CCObject* asObject(DownloadContentDelegate* receiver) { return dynamic_cast<scene2d::CCObject*>(receiver); }

}  // namespace

ContentDownloader::ContentDownloader(DownloadContentDelegate* receiver) : receiver_(receiver) {
  if (scene2d::CCObject* object = asObject(receiver_)) object->retain();
}

ContentDownloader::~ContentDownloader() = default;

void ContentDownloader::start(std::string url, std::string filePath, DownloadContentDelegate* receiver) {
  auto* self = new ContentDownloader(receiver);
  self->starting_ = true;
  self->downloader_ = new DownLoader(std::move(url), ".", std::move(filePath), self);
  self->starting_ = false;
  if (self->pendingReport_) self->finish(*self->pendingReport_);
}

void ContentDownloader::onDownloadFinished(bool ok) {
  if (starting_) {
    pendingReport_ = ok;
    return;
  }
  finish(ok);
}

void ContentDownloader::onDownloadProgress(int32_t done, int32_t total) {
  receiver_->onContentProgress(done, total);
}

void ContentDownloader::finish(bool ok) {
  delete downloader_;
  downloader_ = nullptr;
  DownloadContentDelegate* receiver = receiver_;
  if (ok)
    receiver->onContentReady();
  else
    receiver->onContentFailed();
  scene2d::CCObject* object = asObject(receiver);
  delete this;
  if (object) object->release();
}
