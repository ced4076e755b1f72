// What the owner of a download hears: progress while the body arrives and
// one final report. The report is the downloader's last act, so the owner
// may destroy the downloader inside it.
#pragma once

#include <cstdint>

class DownLoaderDelegate {
 public:
  virtual ~DownLoaderDelegate() = default;

  virtual void onDownloadFinished(bool ok);
  // Bytes received so far and bytes expected.
  virtual void onDownloadProgress(int32_t done, int32_t total);
};
