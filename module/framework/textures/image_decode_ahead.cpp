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

ImageDecodeAhead::~ImageDecodeAhead() {
  if (worker_.running()) {
    worker_.lock();
    for (const std::unique_ptr<Job>& job : jobs_)
      if (job->state == State::kDecoding) waitFor(*job, -1);
    stop_ = true;
    worker_.unlock();
    worker_.post();
    worker_.join();
  }
  for (std::unique_ptr<Job>& job : jobs_) job->image->release();
}

void ImageDecodeAhead::hand(const char* name) {
  CCFileUtils* files = CCFileUtils::shared();
  ccText key = files->fullPathForFilename(name);
  const ccText lower = ccLowerCaseCopy(key.c_str());
  if (ccIsPVRName(lower) || CCTextureCache::shared()->textureForKey(name)) return;
  if (std::any_of(jobs_.begin(), jobs_.end(), [&](const std::unique_ptr<Job>& job) { return job->key == key; })) return;
  // The decoders check a picture's size against the GL's largest texture:
  // the GL is asked here, on the engine thread, and the thread reads the
  // answer the configuration keeps.
  ccMaxImageSide();
  if (!worker_.start(threadMain, this, kStackBytes)) return;
  FileData bytes = files->getFileData(key.c_str(), "rb");
  if (!bytes) return;
  auto job = std::make_unique<Job>();
  job->name = name;
  job->key = std::move(key);
  job->bytes = std::move(bytes);
  job->format = ccImageFormatOfName(lower);
  job->image = new CCImage;
  worker_.lock();
  jobs_.push_back(std::move(job));
  worker_.unlock();
  worker_.post();
}

void ImageDecodeAhead::deliver(const char* name) {
  const ccText key = CCFileUtils::shared()->fullPathForFilename(name);
  // Only this thread adds or removes jobs: it looks without the lock.
  const auto found = std::find_if(jobs_.begin(), jobs_.end(), [&](const std::unique_ptr<Job>& job) {
    return job->key == key && !job->givenUp;
  });
  if (found != jobs_.end()) deliver(found);
}

void ImageDecodeAhead::deliverAll() {
  for (auto next = firstToDeliver(); next != jobs_.end(); next = firstToDeliver()) deliver(next);
}

ImageDecodeAhead::Jobs::iterator ImageDecodeAhead::firstToDeliver() {
  return std::find_if(jobs_.begin(), jobs_.end(), [](const std::unique_ptr<Job>& job) { return !job->givenUp; });
}

void ImageDecodeAhead::deliver(Jobs::iterator found) {
  Job& job = **found;
  worker_.lock();
  const bool begun = job.state != State::kWaiting;
  if (!begun) {
    job.state = State::kDecoding;  // decoded here at once, not after the jobs before it
  } else if (!waitFor(job, decodeWaitMs_)) {
    // The thread is slower than a decode here: the cache reads and decodes
    // the picture itself, and the thread's pixels go with the decoder.
    job.givenUp = true;
    worker_.unlock();
    return;
  }
  worker_.unlock();
  if (!begun) decodeClaimed(job);

  worker_.lock();
  std::unique_ptr<Job> taken = std::move(*found);
  jobs_.erase(found);
  worker_.unlock();
  if (taken->decoded) CCTextureCache::shared()->addDecodedImage(taken->name.c_str(), taken->image);
  taken->image->release();
}

bool ImageDecodeAhead::waitFor(const Job& job, int32_t milliseconds) {
  // An answer left behind by a wait that ran out only wakes a later wait
  // early: it looks at the job's state again.
  while (job.state != State::kDone) {
    waitedFor_ = &job;
    worker_.unlock();
    const bool answered = worker_.waitForAnswer(milliseconds);
    worker_.lock();
    if (!answered) break;
  }
  waitedFor_ = nullptr;
  return job.state == State::kDone;
}

void ImageDecodeAhead::decodeClaimed(Job& job) {
  const bool decoded = job.image->decode(job.bytes.data(), job.bytes.size(), job.format);
  job.bytes = FileData();
  worker_.lock();
  job.decoded = decoded;
  job.state = State::kDone;
  if (waitedFor_ == &job) worker_.answer();
  worker_.unlock();
}

int32_t ImageDecodeAhead::threadMain(void* self) {
  static_cast<ImageDecodeAhead*>(self)->run();
  return 0;
}

void ImageDecodeAhead::run() {
  for (;;) {
    worker_.waitForPost();
    worker_.lock();
    if (stop_) {
      worker_.unlock();
      return;
    }
    const auto next = std::find_if(jobs_.begin(), jobs_.end(),
                                   [](const std::unique_ptr<Job>& job) { return job->state == State::kWaiting; });
    Job* job = next == jobs_.end() ? nullptr : next->get();
    if (job) job->state = State::kDecoding;
    worker_.unlock();
    if (job) decodeClaimed(*job);
  }
}

}  // namespace scene2d
