// The ready-made owner of one download: it turns the download's reports
// into its receiver's three notifications and cleans up after itself. The
// caller keeps no handle; a receiver that is a framework object is retained
// until the final notification has returned. Content is a dz archive (a
// graphics pack): a file that does not open as one, with every chunk
// inside it, fails the download and never takes the old file's place.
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

  void onDownloadFinished(bool ok) override;
  void onDownloadProgress(int32_t done, int32_t total) override;

 private:
  explicit ContentDownloader(DownloadContentDelegate* receiver);
  ~ContentDownloader() override;
  // Destroys the downloader, tells the receiver, then destroys this.
  void finish(bool ok);

  DownLoader* downloader_ = nullptr;
  DownloadContentDelegate* receiver_;
  // A report made while the downloader was being made waits here until
  // start() has stored it.
  bool starting_ = false;
  std::optional<bool> pendingReport_;
};
