#include "module/framework/textures/image_decode_ahead.h"

#include <algorithm>
#include <utility>

#include "module/framework/files/cc_file_utils.h"
#include "module/framework/images/image_limits.h"
#include "module/framework/textures/cc_texture_cache.h"
#include "module/framework/textures/image_file_kind.h"
#include "module/framework/textures/lower_case.h"

namespace scene2d {
namespace {

// libpng, libjpeg and libtiff keep their large state on the heap; their
// call chains need well under this.
constexpr uint32_t kStackBytes = 256 * 1024;

}  // namespace

ImageDecodeAhead::ImageDecodeAhead(int32_t decodeWaitMs)
    : queue_(std::make_unique<Queue>()), decodeWaitMs_(decodeWaitMs) {}

ImageDecodeAhead::Queue::~Queue() {
  for (std::unique_ptr<Job>& job : jobs) job->image->release();
}

ImageDecodeAhead::~ImageDecodeAhead() {
  QkWorkerThread& worker = queue_->worker;
  if (!worker.running()) return;
  worker.lock();
  // The thread decodes one picture at a time: the one it runs, if any.
  const auto running = std::find_if(queue_->jobs.begin(), queue_->jobs.end(),
                                    [](const std::unique_ptr<Job>& job) { return job->state == State::kDecoding; });
  const bool ended = running == queue_->jobs.end() || waitFor(**running, decodeWaitMs_);
  queue_->stop = true;
  if (!ended) {
    // A decode stuck past the wait (a starved thread, a huge picture) must
    // not hold the frame: the thread looks at `stop` before it waits again,
    // so it finds the queue orphaned once its decode ends and frees it.
    queue_->orphaned = true;
    worker.detach();
    worker.unlock();
    queue_.release();
    return;
  }
  worker.unlock();
  worker.post();
  worker.join();
}

void ImageDecodeAhead::hand(const char* name) {
  CCFileUtils* files = CCFileUtils::shared();
  ccText key = files->fullPathForFilename(name);
  const ccText lower = ccLowerCaseCopy(key.c_str());
  if (ccIsPVRName(lower) || !CCTextureCache::shared()->needsDecode(name)) return;
  const Jobs& jobs = queue_->jobs;
  if (std::any_of(jobs.begin(), jobs.end(), [&](const std::unique_ptr<Job>& job) { return job->key == key; })) return;
  if (!queue_->worker.start(threadMain, queue_.get(), kStackBytes)) return;
  FileData bytes = files->getFileData(key.c_str(), "rb");
  if (!bytes) return;
  auto job = std::make_unique<Job>();
  job->name = name;
  job->key = std::move(key);
  job->bytes = std::move(bytes);
  job->format = ccImageFormatOfName(lower);
  // The decoders check a picture's size against the GL's largest texture:
  // the GL is asked here, on the engine thread, and the thread is told.
  job->maxSide = ccMaxImageSide();
  job->image = new CCImage;
  queue_->worker.lock();
  queue_->jobs.push_back(std::move(job));
  queue_->worker.unlock();
  queue_->worker.post();
}

void ImageDecodeAhead::deliver(const char* name) {
  const Jobs::iterator found = pending(name);
  if (found != queue_->jobs.end()) deliver(found);
}

ImageDecodeAhead::Jobs::iterator ImageDecodeAhead::pending(const char* name) {
  const ccText key = CCFileUtils::shared()->fullPathForFilename(name);
  // Only this thread adds or removes jobs: it looks without the lock.
  Jobs& jobs = queue_->jobs;
  return std::find_if(jobs.begin(), jobs.end(), [&](const std::unique_ptr<Job>& job) {
    return job->key == key && !job->givenUp;
  });
}

bool ImageDecodeAhead::ready(const char* name) {
  const Jobs::iterator found = pending(name);
  if (found == queue_->jobs.end()) return true;
  queue_->worker.lock();
  const bool done = (*found)->state == State::kDone;
  queue_->worker.unlock();
  return done;
}

void ImageDecodeAhead::deliverAll() {
  for (auto next = firstToDeliver(); next != queue_->jobs.end(); next = firstToDeliver()) deliver(next);
}

ImageDecodeAhead::Jobs::iterator ImageDecodeAhead::firstToDeliver() {
  Jobs& jobs = queue_->jobs;
  return std::find_if(jobs.begin(), jobs.end(), [](const std::unique_ptr<Job>& job) { return !job->givenUp; });
}

void ImageDecodeAhead::deliver(Jobs::iterator found) {
  Job& job = **found;
  QkWorkerThread& worker = queue_->worker;
  worker.lock();
  const bool begun = job.state != State::kWaiting;
  if (!begun) {
    job.state = State::kDecoding;  // decoded here at once, not after the jobs before it
  } else if (!waitFor(job, decodeWaitMs_)) {
    // The thread is slower than a decode here: the cache reads and decodes
    // the picture itself, and the thread's pixels go with the decoder.
    job.givenUp = true;
    worker.unlock();
    return;
  }
  worker.unlock();
  if (!begun) decodeClaimed(*queue_, job);

  worker.lock();
  std::unique_ptr<Job> taken = std::move(*found);
  queue_->jobs.erase(found);
  worker.unlock();
  // A picture handed over before the GL started was measured against the
  // limit without a GL: one larger than the GL's goes to the cache's own
  // decode, which refuses it.
  const uint32_t side = ccMaxImageSide();
  const bool fits = taken->image->width() <= side && taken->image->height() <= side;
  if (taken->decoded && fits) CCTextureCache::shared()->addDecodedImage(taken->name.c_str(), taken->image);
  taken->image->release();
}

bool ImageDecodeAhead::waitFor(const Job& job, int32_t milliseconds) {
  // An answer left behind by a wait that ran out only wakes a later wait
  // early: it looks at the job's state again.
  QkWorkerThread& worker = queue_->worker;
  while (job.state != State::kDone) {
    queue_->waitedFor = &job;
    worker.unlock();
    const bool answered = worker.waitForAnswer(milliseconds);
    worker.lock();
    if (!answered) break;
  }
  queue_->waitedFor = nullptr;
  return job.state == State::kDone;
}

void ImageDecodeAhead::decodeClaimed(Queue& queue, Job& job) {
  const ScopedMaxImageSide limit(job.maxSide);
  const bool decoded = job.image->decode(job.bytes.data(), job.bytes.size(), job.format);
  job.bytes = FileData();
  queue.worker.lock();
  job.decoded = decoded;
  job.state = State::kDone;
  if (queue.waitedFor == &job) queue.worker.answer();
  queue.worker.unlock();
}

int32_t ImageDecodeAhead::threadMain(void* owner) {
  Queue& queue = *static_cast<Queue*>(owner);
  for (;;) {
    queue.worker.lock();
    if (queue.stop) {
      const bool orphaned = queue.orphaned;
      queue.worker.unlock();
      if (orphaned) delete &queue;
      return 0;
    }
    const auto next = std::find_if(queue.jobs.begin(), queue.jobs.end(),
                                   [](const std::unique_ptr<Job>& job) { return job->state == State::kWaiting; });
    Job* job = next == queue.jobs.end() ? nullptr : next->get();
    if (job) job->state = State::kDecoding;
    queue.worker.unlock();
    if (job)
      decodeClaimed(queue, *job);
    else
      queue.worker.waitForPost();  // new work, or the stop
  }
}

}  // namespace scene2d
