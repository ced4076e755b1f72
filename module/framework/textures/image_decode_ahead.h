// Pictures decoded on a thread of their own ahead of the frame that
// uploads them, so that a large decode never stalls a frame. The engine
// thread reads each file when it is handed over (the file lookup and the
// archives stay on it); the thread decodes them in the order handed;
// deliver() gives a decoded picture to the texture cache, whose addImage
// then uploads it without reading or decoding the file again. Uploads stay
// where they were: in the frame that asks for the texture.
//
// Without the thread extension, or when no thread can be made, nothing is
// handed over and every picture is read and decoded when it is asked for.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>

#include "module/engine/ext/worker_thread.h"
#include "module/framework/base/cc_allocator.h"
#include "module/framework/files/file_data.h"
#include "module/framework/images/cc_image.h"

namespace scene2d {

class ImageDecodeAhead {
 public:
  ImageDecodeAhead() = default;
  // Waits for the decode that runs, drops every picture not delivered and
  // ends the thread.
  ~ImageDecodeAhead();
  ImageDecodeAhead(const ImageDecodeAhead&) = delete;
  ImageDecodeAhead& operator=(const ImageDecodeAhead&) = delete;

  // Reads the image file now and queues its decode; nothing for a name
  // handed over already or whose texture the cache holds, a PVR file or a
  // file that cannot be read.
  void hand(const char* name);
  // The picture handed over under the name goes to the texture cache once
  // decoded: waiting for a decode that runs, decoding one not begun here.
  // Nothing for a name not handed over, or bytes that did not decode.
  void deliver(const char* name);
  // Every picture handed over and not delivered goes to the cache, in the
  // order handed.
  void deliverAll();

 private:
  enum class State { kWaiting, kDecoding, kDone };
  struct Job {
    ccText name;  // as handed, so that the cache finds the same key
    ccText key;
    FileData bytes;  // freed by the decode
    ImageFormat format = kImageFormatUndetermined;
    CCImage* image = nullptr;  // made on the engine thread, filled by the decode
    bool decoded = false;
    State state = State::kWaiting;
  };
  using Jobs = std::deque<std::unique_ptr<Job>>;

  static int32_t threadMain(void* self);
  void run();
  // Decodes a job that the caller marked as decoding, then marks it done.
  void decodeClaimed(Job& job);
  // Delivers the job, which the engine thread then forgets.
  void deliver(Jobs::iterator job);
  // Waits, with the lock held, until the job is decoded; returns with the
  // lock held.
  void waitFor(const Job& job);

  QkWorkerThread worker_;
  // Guarded by the worker's lock; jobs are added and removed only on the
  // engine thread.
  Jobs jobs_;
  const Job* waitedFor_ = nullptr;  // the worker answers when it is done
  bool stop_ = false;
};

}  // namespace scene2d
