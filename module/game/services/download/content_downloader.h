// The ready-made owner of one download: it turns the download's reports
// into its receiver's three notifications and cleans up after itself. The
// caller keeps no handle; a receiver that is a framework object is retained
// until the final notification has returned. Content is a dz archive (a
// graphics pack): a file that does not open as one, with every chunk
// inside it, fails the download and never takes the old file's place; one
// announced as larger than a pack can be is refused before it is kept.
//
// The receiver may end its download at any time (the player leaves the
// spinner): cancel() stops it at once, as a failed attempt that reports
// nothing. The connection closes and the old file stays as it was.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "module/game/services/download/down_loader_delegate.h"

class DownLoader;
class DownloadContentDelegate;

class ContentDownloader : public DownLoaderDelegate {
 public:
  static void start(std::string url, std::string filePath, DownloadContentDelegate* receiver);
  // Ends the receiver's running download without a notification; false
  // when it has none.
  static bool cancel(DownloadContentDelegate* receiver);

  void onDownloadFinished(bool ok) override;
  void onDownloadProgress(int32_t done, int32_t total) override;

  // The pack is offered as 3 MB, and the download holds it in memory until
  // it is whole: 64 MB, the most the game gives any one picture, leaves
  // room for a pack twenty times that size while a stranger's length
  // cannot make the game hold more.
  static constexpr uint32_t kPackLimit = 64u << 20;

 private:
  explicit ContentDownloader(DownloadContentDelegate* receiver);
  ~ContentDownloader() override;
  // Destroys the downloader, tells the receiver, then destroys this.
  void finish(bool ok);
  // Destroys the downloader and this, and lets the receiver go.
  void release();
  // Takes this off the list of downloads under way.
  void unlink();

  // The downloads under way (engine thread only), newest first.
  static ContentDownloader* running_;
  ContentDownloader* next_ = nullptr;

  DownLoader* downloader_ = nullptr;
  DownloadContentDelegate* receiver_;
  // A report made while the downloader was being made waits here until
  // start() has stored it.
  bool starting_ = false;
  std::optional<bool> pendingReport_;
};
