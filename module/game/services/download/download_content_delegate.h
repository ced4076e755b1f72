// What the receiver of a content download hears: the file is in place, the
// download failed, or how far it got.
#pragma once

#include <cstdint>

class DownloadContentDelegate {
 public:
  virtual ~DownloadContentDelegate() = default;

  virtual void onContentReady() = 0;
  virtual void onContentFailed() = 0;
  virtual void onContentProgress(int32_t done, int32_t total) = 0;
};
