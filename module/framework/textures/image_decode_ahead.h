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
// The engine thread never waits on the queue: a picture the thread has not
// begun is decoded where it is asked for, and one the thread decodes is
// waited for at most as long as a large picture's decode takes; a thread
// that takes longer leaves the picture to the cache's own read and decode.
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
  // How long a delivery waits for the thread's decode of its picture: well
  // above a large picture's decode on a busy machine.
  static constexpr int32_t kDecodeWaitMs = 500;

  explicit ImageDecodeAhead(int32_t decodeWaitMs = kDecodeWaitMs);
  // Drops every picture not delivered and ends the thread, waiting for the
  // decode that runs at most the decode wait: a thread still inside a
  // decode then runs on alone and frees the queue when its decode ends.
  ~ImageDecodeAhead();
  ImageDecodeAhead(const ImageDecodeAhead&) = delete;
  ImageDecodeAhead& operator=(const ImageDecodeAhead&) = delete;

  // Reads the image file now and queues its decode; nothing for a name
  // handed over already or whose texture or decoded picture the cache
  // holds, a PVR file or a file that cannot be read.
  void hand(const char* name);
  // The picture handed over under the name goes to the texture cache once
  // decoded: waiting for a decode that runs (at most the decode wait),
  // decoding one not begun here. Nothing for a name not handed over, bytes
  // that did not decode or a decode that outlasted the wait.
  void deliver(const char* name);
  // Every picture handed over and neither delivered nor given up goes to
  // the cache, in the order handed.
  void deliverAll();
  // Whether a delivery of the name would find its picture decoded, or have
  // nothing to wait for: a name not handed over, or given up. Never waits.
  bool ready(const char* name);

 private:
  friend struct ImageDecodeAheadTestAccess;
  enum class State { kWaiting, kDecoding, kDone };
  struct Job {
    ccText name;  // as handed, so that the cache finds the same key
    ccText key;
    FileData bytes;  // freed by the decode
    ImageFormat format = kImageFormatUndetermined;
    uint32_t maxSide = 0;  // the GL's largest texture side when handed over
    CCImage* image = nullptr;  // made on the engine thread, filled by the decode
    bool decoded = false;
    bool givenUp = false;  // outlasted a delivery's wait: never delivered
    State state = State::kWaiting;
  };
  using Jobs = std::deque<std::unique_ptr<Job>>;
  // All that the thread touches, on the heap: a thread left inside a
  // decode by the destructor owns it from then on.
  struct Queue {
    ~Queue();  // releases the jobs' pictures; the thread is joined or gone
    QkWorkerThread worker;
    // Guarded by the worker's lock; jobs are added and removed only on the
    // engine thread, or by an orphaned thread once the engine has let go.
    Jobs jobs;
    const Job* waitedFor = nullptr;  // the worker answers when it is done
    bool stop = false;
    bool orphaned = false;  // the decoder is gone: the thread frees the queue
  };

  static int32_t threadMain(void* queue);
  // Decodes a job that the caller marked as decoding, then marks it done.
  static void decodeClaimed(Queue& queue, Job& job);
  // Delivers the job, which the engine thread then forgets.
  void deliver(Jobs::iterator job);
  // Waits, with the lock held, until the job is decoded or the milliseconds
  // have passed; returns with the lock held, true when decoded.
  bool waitFor(const Job& job, int32_t milliseconds);
  // The job handed over under the name and not given up, if any.
  Jobs::iterator pending(const char* name);
  // The first job still to deliver.
  Jobs::iterator firstToDeliver();

  std::unique_ptr<Queue> queue_;
  const int32_t decodeWaitMs_;
};

}  // namespace scene2d
