/*
 * Runs one dz pack download per start call, owned by nothing but itself. Each instance links
 * itself into a list of running downloads, passes progress on to its receiver, and deletes itself
 * after the final report or a cancel. The DownLoader it creates does the network work and runs
 * isDzArchive on the received file before it replaces the old one. A receiver that is a framework
 * object is retained for the instance's whole life, so it outlives the notification that ends the
 * download.
 */
#include "module/game/services/download/content_downloader.h"

#include "module/engine/dz/dz.h"
#include "module/framework/base/cc_object.h"
#include "module/framework/base/cc_log.h"
#include "module/game/services/download/down_loader.h"
#include "module/game/services/download/download_content_delegate.h"

namespace {

// Null when the receiver is not a framework object; then nothing is retained or released.
scene2d::CCObject* asObject(DownloadContentDelegate* receiver) { return dynamic_cast<scene2d::CCObject*>(receiver); }

// An error page sent as the pack, or a pack cut short or damaged, would
// fail only once mounted, in the middle of the game.
bool isDzArchive(const std::string& path) {
  const int result = QkDzCheck(path.c_str());
  if (result != QK_DZ_OK) scene2d::ccLog("download refused: %s is no whole dz archive (error %d)", path.c_str(), result);
  return result == QK_DZ_OK;
}

}  // namespace

ContentDownloader* ContentDownloader::running_ = nullptr;

ContentDownloader::ContentDownloader(DownloadContentDelegate* receiver) : receiver_(receiver) {
  if (scene2d::CCObject* object = asObject(receiver_)) object->retain();
  // Pushed at the head, so the list runs newest first.
  next_ = running_;
  running_ = this;
}

ContentDownloader::~ContentDownloader() { unlink(); }

void ContentDownloader::unlink() {
  // Walking pointer-to-pointer needs no special case for the head; an instance not in the list
  // leaves it unchanged.
  for (ContentDownloader** link = &running_; *link; link = &(*link)->next_) {
    if (*link == this) {
      *link = next_;
      break;
    }
  }
  next_ = nullptr;
}

void ContentDownloader::start(std::string url, std::string filePath, DownloadContentDelegate* receiver) {
  auto* self = new ContentDownloader(receiver);
  // The DownLoader can report failure from its own constructor, for example when no network is
  // available. Finishing then would delete this before downloader_ is assigned, so the report is
  // held and replayed here.
  self->starting_ = true;
  self->downloader_ = new DownLoader(std::move(url), ".", std::move(filePath), self, isDzArchive, kPackLimit);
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
  // If the receiver cancels from inside this call, DownLoader's survives check notices that it was
  // destroyed.
  receiver_->onContentProgress(done, total);
}

bool ContentDownloader::cancel(DownloadContentDelegate* receiver) {
  for (ContentDownloader* download = running_; download; download = download->next_) {
    // A download still being constructed is skipped, since its DownLoader is not yet stored.
    if (download->receiver_ != receiver || download->starting_) continue;
    scene2d::ccLog("download cancelled");
    download->release();
    return true;
  }
  return false;
}

void ContentDownloader::finish(bool ok) {
  delete downloader_;
  downloader_ = nullptr;
  DownloadContentDelegate* receiver = receiver_;
  // Nothing is left to cancel while the receiver hears the end.
  unlink();
  if (ok)
    receiver->onContentReady();
  else
    receiver->onContentFailed();
  release();
}

void ContentDownloader::release() {
  delete downloader_;
  downloader_ = nullptr;
  scene2d::CCObject* object = asObject(receiver_);
  // The object is taken before delete this, because receiver_ goes with this; it is released last,
  // so the receiver outlives this instance.
  delete this;
  if (object) object->release();
}
