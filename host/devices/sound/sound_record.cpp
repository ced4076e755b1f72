// The qvoSoundRecord extension. Start and stop run on the OS thread; the
// platform's capture thread only queues what it captured, and a capture
// thread of our own takes it out in buffers of 512 and 640 samples in turn
// and delivers them. Closing waits at most 500 ms for that thread; a thread
// still inside the game's callback then keeps what it uses until it ends.
#include "host/devices/sound/sound_record.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>

#include "host/core/error/error.h"
#include "host/core/ext/ext_registry.h"
#include "host/core/memory/memory.h"
#include "host/core/thread/os_thread/os_thread.h"
#include "host/core/thread/stack/stack_switch.h"
#include "host/devices/sound/sound_platform.h"

namespace {

// Size of the ring of captured samples, indexed modulo this value. It must be at least 640, the
// larger buffer, or Run would wait for a count the ring can never hold.
constexpr uint32_t kQueueSamples = 16384;  // about 0.37 s at 44100 Hz
// How long Stop waits for Run to leave its loop before detaching the thread instead of joining it.
constexpr auto kCloseWait = std::chrono::milliseconds(500);

// Results of the calls that run on the OS thread; the caller records the
// error, so that its detail text reaches the game.
enum Status : int32_t { OK = 0, NOT_READY = 1, BUSY = 2, IDLE = 3, BAD_ARGUMENT = 4, NO_DEVICE = 5 };

// The capture is shared by three threads: Start and Stop run on the OS thread, OnCaptured runs on
// the platform's capture thread, and Run runs on its own thread. holders_ counts who still uses
// the object, and the last Release frees it.
class Capture {
 public:
  // Null when the capture could not be made or opened.
  static Capture* Start(const qvoSoundRecordDelivery& delivery);
  // Closes the capture and gives up this side's hold on it.
  void Stop();

 private:
  Capture() = default;
  static void OnCaptured(void* context, const int16_t* samples, int32_t count);
  void Run();
  void Release();

  // The count starts at 1 for the creator. It is raised to 2 once Run's thread exists, and Stop
  // and the end of Run each give up one hold.
  std::atomic<int> holders_{1};
  std::mutex lock_;
  std::condition_variable wake_;
  // stop_ is set by Stop and read by Run's wait. ended_ is set by Run on its way out, so that Stop
  // can tell a join from a detach. Both are guarded by lock_.
  bool stop_ = false;
  bool ended_ = false;
  int16_t queue_[kQueueSamples] = {};
  // The ring's state: head_ is the oldest queued sample and count_ is how many are queued, so the
  // next write goes to (head_ + count_) % kQueueSamples.
  uint32_t head_ = 0;
  uint32_t count_ = 0;
  int16_t* buffers_[2] = {};
  uint32_t queuedBuffers_ = 0;  // its lowest bit picks the buffer to fill next
  // A copy of the caller's delivery. Only Run's thread uses it, and its resampler state carries
  // from one buffer into the next.
  qvoSoundRecordDelivery delivery_{};
  std::thread thread_;
  const qvoSoundPlatform* platform_ = nullptr;
  // True only after both init and captureOpen succeed; Stop closes the capture and quits the
  // platform only while it is true.
  bool open_ = false;
};

// The steps run in order: buffers, then the thread, then the platform. Every failure after the
// thread exists goes through Stop, which also ends the thread and drops both holds.
Capture* Capture::Start(const qvoSoundRecordDelivery& delivery) {
  auto* capture = new (std::nothrow) Capture;
  if (!capture) return nullptr;
  capture->delivery_ = delivery;
  // The table is taken once here, so Stop closes the capture on the same platform it was opened
  // on.
  capture->platform_ = qvoSoundPlatformGet();
  for (int i = 0; i < 2; ++i)
    capture->buffers_[i] =
        static_cast<int16_t*>(qvoMallocOS(size_t(QVO_SOUND_RECORD_BUFFER_SAMPLES[i]) * sizeof(int16_t), 0));
  if (!capture->buffers_[0] || !capture->buffers_[1]) {
    // holders_ is still 1 here, so this Release deletes the capture at once.
    capture->Release();
    return nullptr;
  }
  try {
    // Set to 2 before the thread exists, because Run ends with its own Release and the count must
    // already include that hold.
    capture->holders_.store(2);
    capture->thread_ = std::thread(&Capture::Run, capture);
  } catch (const std::system_error&) {
    // No thread was made, so only the creator holds the capture.
    capture->holders_.store(1);
    capture->Release();
    return nullptr;
  }
  const qvoSoundPlatform* platform = capture->platform_;
  if (platform->init()) {
    if (platform->captureOpen(delivery.frequency, &Capture::OnCaptured, capture)) {
      capture->open_ = true;
      return capture;
    }
    // Init succeeded but the open failed; quitting here keeps inits and quits equal, which the
    // tests check.
    platform->quit();
  }
  // open_ is false here, so Stop skips the platform, wakes Run, joins it and drops the creator's
  // hold.
  capture->Stop();
  return nullptr;
}

// Appends at the ring's tail, wrapping around; for example, with head_ 16000 and count_ 500 the
// next sample goes to (16000 + 500) % 16384 = 116.
void Capture::OnCaptured(void* context, const int16_t* samples, int32_t count) {
  auto* capture = static_cast<Capture*>(context);
  {
    std::lock_guard<std::mutex> hold(capture->lock_);
    // While the game's callback lags, what does not fit is lost.
    for (int32_t i = 0; i < count && capture->count_ < kQueueSamples; ++i) {
      capture->queue_[(capture->head_ + capture->count_) % kQueueSamples] = samples[i];
      ++capture->count_;
    }
  }
  // The notify comes after the lock is released, so Run can wake without finding the mutex held.
  capture->wake_.notify_one();
}

void Capture::Run() {
  // A host thread: API calls the game's callback makes run at once.
  qvoStackSetDirectCalls(true);
  // The lock is held except during Deliver, so OnCaptured keeps queuing while the game's callback
  // runs.
  std::unique_lock<std::mutex> hold(lock_);
  for (;;) {
    // The count of delivered buffers alternates the sizes 512, 640, 512, 640, and so on.
    const uint32_t which = queuedBuffers_ & 1;
    const uint32_t size = uint32_t(QVO_SOUND_RECORD_BUFFER_SAMPLES[which]);
    // The predicate covers spurious wakeups. stop_ wins even when a full buffer is queued, so
    // samples still queued at stop are not delivered.
    wake_.wait(hold, [&] { return stop_ || count_ >= size; });
    if (stop_) break;
    int16_t* buffer = buffers_[which];
    // The copy wraps; for example, head_ 16000 and size 640 read indexes 16000 to 16383 and then 0
    // to 255, and head_ becomes 256.
    for (uint32_t i = 0; i < size; ++i) buffer[i] = queue_[(head_ + i) % kQueueSamples];
    head_ = (head_ + size) % kQueueSamples;
    count_ -= size;
    // Unlocked so that OnCaptured can queue and Stop can set stop_ during the callback. The buffer
    // itself is written only by this thread.
    hold.unlock();
    delivery_.Deliver(buffer, int32_t(size), delivery_.frequency, true);
    hold.lock();
    ++queuedBuffers_;
  }
  // ended_ is set under the lock, and notify_all wakes Stop's timed wait.
  ended_ = true;
  wake_.notify_all();
  hold.unlock();
  // Release may delete this object, mutex included, so it comes only after the lock is given up.
  Release();
}

void Capture::Stop() {
  {
    std::lock_guard<std::mutex> hold(lock_);
    // Set under the lock, so Run cannot check its predicate between the store and its own wait and
    // miss the change.
    stop_ = true;
  }
  wake_.notify_all();
  // The capture is closed before waiting, so after this only Run's thread still touches the
  // capture.
  if (open_) {
    platform_->captureClose();  // no capture call runs after this
    platform_->quit();
    open_ = false;
  }
  bool ended;
  {
    std::unique_lock<std::mutex> hold(lock_);
    // Gives true when Run set ended_ within 500 ms, false on timeout.
    ended = wake_.wait_for(hold, kCloseWait, [this] { return ended_; });
  }
  if (thread_.joinable()) {
    // Joining a thread stuck in the game's callback would block the OS thread, so that thread is
    // detached instead and keeps its hold.
    if (ended)
      thread_.join();
    else
      thread_.detach();  // the thread frees the capture when it ends
  }
  // Drops the creator's hold; if Run has already released its own, this deletes the capture.
  Release();
}

void Capture::Release() {
  // fetch_sub returns the old count, so only the holder that sees 1 frees; with 2 holders, the
  // first caller sees 2 and returns.
  if (holders_.fetch_sub(1) != 1) return;
  qvoFreeOS(buffers_[0]);
  qvoFreeOS(buffers_[1]);
  delete this;
}

// The extension's globals block, zeroed by the registry on first use.
struct RecordGlobals {
  // Set to 1 only after a capture has started and to 0 by stopCapture; every setter refuses to
  // change anything while it is 1.
  uint8_t recording;
  uint8_t optionFlag;
  // The rate asked of the platform's capture and also the target rate of Deliver; it is always
  // above 0 once set.
  int32_t frequency;
  int32_t volume;
  qvoSoundRecordCallback callback;
  void* userData;
  // Non-null only while recording, and owned through the creator's hold on the capture.
  Capture* capture;
};

RecordGlobals* recordGlobals() {
  // Null while the registry has no globals for the extension; callers treat that as not ready.
  return static_cast<RecordGlobals*>(qvoEdkGlobalsGet(uint32_t(QVO_SOUND_RECORD_EXT_ID)));
}

constexpr auto soundRecordFail = qvoHostExtFail<QVO_SOUND_RECORD_EXT_ID>;

// 0, or 1 with the error of `status` recorded.
int32_t report(int32_t status) {
  // NOT_READY, BUSY and IDLE all become the same state error, so the game cannot tell them apart.
  switch (status) {
    case OK: return 0;
    case NOT_READY:
    case BUSY:
    case IDLE: soundRecordFail(QVO_SOUND_RECORD_ERR_STATE, "QVO_SOUND_RECORD_ERR_STATE"); return 1;
    case BAD_ARGUMENT: soundRecordFail(QVO_SOUND_RECORD_ERR_PARAM, "QVO_SOUND_RECORD_ERR_PARAM"); return 1;
    case NO_DEVICE: soundRecordFail(QVO_SOUND_RECORD_ERR_DEVICE, "QVO_SOUND_RECORD_ERR_DEVICE"); return 1;
    default: return 1;  // the OS thread could not be reached; recorded there
  }
}

// recording and capture are cleared before Stop runs, so the globals never point at a capture that
// Stop may free.
int32_t stopCapture(RecordGlobals* g) {
  if (!g || !g->recording) return IDLE;
  g->recording = 0;
  if (Capture* capture = g->capture) {
    g->capture = nullptr;
    capture->Stop();
  }
  return OK;
}

// Runs on the OS thread through qvoOSThreadRun. Only the first two word slots are used, carrying
// the callback and userData as integers.
int32_t startRecordingOnOSThread(uintptr_t callbackWord, uintptr_t userData, uintptr_t, uintptr_t, uintptr_t, uintptr_t,
                                 uintptr_t, uintptr_t, uintptr_t, uintptr_t, uintptr_t, uintptr_t) {
  RecordGlobals* g = recordGlobals();
  // The order of the checks decides the error. For example, a null callback while already
  // recording gives a state error, not a parameter error.
  if (!g) return NOT_READY;
  if (g->recording) return BUSY;
  const auto callback = reinterpret_cast<qvoSoundRecordCallback>(callbackWord);
  if (!callback) return BAD_ARGUMENT;
  // Stored before the capture starts and kept even when it fails; recording stays 0 in that case.
  g->callback = callback;
  g->userData = reinterpret_cast<void*>(userData);
  qvoSoundRecordDelivery delivery{};
  delivery.callback = callback;
  delivery.userData = g->userData;
  // Frequency and volume are copied at start; SetInt refuses changes while recording, so they stay
  // fixed for the whole capture.
  delivery.frequency = g->frequency;
  delivery.volume = g->volume;
  Capture* capture = Capture::Start(delivery);
  if (!capture) return NO_DEVICE;
  g->capture = capture;
  g->recording = 1;
  return OK;
}

int32_t stopRecordingOnOSThread(uintptr_t, uintptr_t, uintptr_t, uintptr_t, uintptr_t, uintptr_t, uintptr_t, uintptr_t,
                                uintptr_t, uintptr_t, uintptr_t, uintptr_t) {
  return stopCapture(recordGlobals());
}

// The slots are in the order the header lists them, six pointers in all, which the registration
// test checks as the table size.
const qvoExtFunction kSoundRecordFunctions[QVO_SOUND_RECORD_FUNCTION_COUNT] = {
    qvoExtEntry(qvoHostExtGetErrorString<QVO_SOUND_RECORD_EXT_ID>),
    qvoExtEntry(qvoHostExtGetError<QVO_SOUND_RECORD_EXT_ID>),
    qvoExtEntry(qvoSoundRecordGetInt),
    qvoExtEntry(qvoSoundRecordSetInt),
    qvoExtEntry(qvoSoundRecordStart),
    qvoExtEntry(qvoSoundRecordStopRequest),
};

}  // namespace

// ---- delivery -------------------------------------------------------------------------------

void qvoSoundRecordDelivery::Deliver(const int16_t* data, int32_t count, int32_t sourceRate, bool volumeOn) {
  // Empty input or a missing callback delivers nothing.
  if (count <= 0 || !callback) return;
  // Fast path: the caller's buffer goes to the callback as it is, with no copy and no delay. For
  // example, 22050 Hz into 22050 Hz at volume 256.
  if (sourceRate == frequency && (!volumeOn || volume == QVO_SOUND_RECORD_UNITY)) {
    qvoSoundRecordEvent event{data, count, 0};
    callback(&event, userData);
    return;
  }
  const int32_t gain = volumeOn ? volume : QVO_SOUND_RECORD_UNITY;
  resampler.current = data;
  resampler.end = data + count;
  resampler.loopStart = data;
  resampler.repeatsLeft = 0;  // the last sample is carried into the next buffer
  // Computed in 64 bits so that rate × unit cannot overflow. For example, 44100 into 22050 gives
  // twice QVO_SOUND_UNIT_STEP, and equal rates give exactly one unit.
  resampler.step = frequency > 0 ? int32_t(int64_t(sourceRate) * QVO_SOUND_UNIT_STEP / frequency) : 0;
  // Clamped to int16 range; for example, 512 stays 512 and 40000 becomes 32767.
  resampler.volume = int16_t(gain < -32768 ? -32768 : (gain > 32767 ? 32767 : gain));
  int16_t block[QVO_SOUND_RECORD_BLOCK_SAMPLES];
  for (;;) {
    bool ended = false;
    // The made == 0 check ends the loop even if the resampler never reports an end.
    const int32_t made = qvoSoundResample(block, QVO_SOUND_RECORD_BLOCK_SAMPLES, false, &ended, &resampler);
    if (made > 0) {
      qvoSoundRecordEvent event{block, made, 0};
      callback(&event, userData);
    }
    if (ended || made == 0) break;
  }
}

// ---- the extension --------------------------------------------------------------------------

const qvoExtBuiltin qvoSoundRecordExtension = {QVO_SOUND_RECORD_EXT_NAME,
                                               nullptr,
                                               kSoundRecordFunctions,
                                               sizeof kSoundRecordFunctions,
                                               nullptr,
                                               qvoSoundRecordInit,
                                               qvoSoundRecordTerminate,
                                               sizeof(RecordGlobals)};

int32_t qvoSoundRecordInit() {
  if (RecordGlobals* g = recordGlobals()) {
    // Only these three fields are set; recording, callback and capture keep the zeros the registry
    // gave them.
    g->volume = QVO_SOUND_RECORD_UNITY;
    g->frequency = QVO_SOUND_RECORD_DEFAULT_FREQUENCY;
    g->optionFlag = 0;
  }
  return 0;
}

void qvoSoundRecordTerminate() {
  qvoErrorSuspendScope internal;
  // Any status, such as IDLE when nothing runs, is dropped here.
  stopCapture(recordGlobals());
}

void qvoSoundRecordTick() { qvoEdkIsInitialised(uint32_t(QVO_SOUND_RECORD_EXT_ID)); }

// Unlike qvoSoundRecordStopRequest, this calls stopCapture on the calling thread, not through
// qvoOSThreadRun. It records no error when nothing runs and always returns 0.
int qvoSoundRecordStopIfRunning() {
  if (!qvoEdkIsInitialised(uint32_t(QVO_SOUND_RECORD_EXT_ID))) return 0;
  qvoErrorSuspendScope internal;
  stopCapture(recordGlobals());
  return 0;
}

int32_t qvoSoundRecordGetInt(int32_t property) {
  const RecordGlobals* g = recordGlobals();
  // Answered even without globals; every other property needs them.
  if (property == QVO_SOUND_RECORD_AVAILABLE) return 1;
  if (g) {
    switch (property) {
      case QVO_SOUND_RECORD_RECORDING: return g->recording ? 1 : 0;
      case QVO_SOUND_RECORD_VOLUME: return g->volume;
      case QVO_SOUND_RECORD_OPTION: return g->optionFlag;
      case QVO_SOUND_RECORD_FREQUENCY: return g->frequency;
      default: break;
    }
  }
  // -1 is returned for unknown properties and also when the globals are missing.
  soundRecordFail(QVO_SOUND_RECORD_ERR_PARAM, "QVO_SOUND_RECORD_ERR_PARAM");
  return -1;
}

int32_t qvoSoundRecordSetInt(int32_t property, int32_t value) {
  RecordGlobals* g = recordGlobals();
  if (!g) return report(NOT_READY);
  // BUSY is checked before the property, so while recording even an unknown property gives a state
  // error.
  if (g->recording) return report(BUSY);
  switch (property) {
    case QVO_SOUND_RECORD_VOLUME:
      g->volume = value;
      return 0;
    case QVO_SOUND_RECORD_OPTION:
      // Any nonzero value is stored as 1; for example, 7 reads back as 1.
      g->optionFlag = value != 0 ? 1 : 0;
      return 0;
    // 0 and negative values fall through to the parameter error; for example, SetInt(3, 0) returns
    // 1.
    case QVO_SOUND_RECORD_FREQUENCY:
      // The resampler divides by it.
      if (value <= 0) break;
      g->frequency = value;
      return 0;
    default:
      break;
  }
  return report(BAD_ARGUMENT);
}

int32_t qvoSoundRecordStart(qvoSoundRecordCallback callback, void* userData) {
  // The status comes back from the OS thread, and report records any error on this thread, where
  // the game reads it.
  return report(qvoOSThreadRun(startRecordingOnOSThread, 2, reinterpret_cast<uintptr_t>(callback),
                               reinterpret_cast<uintptr_t>(userData)));
}

// Stopping while nothing records gives IDLE, which report turns into a state error.
int32_t qvoSoundRecordStopRequest() { return report(qvoOSThreadRun(stopRecordingOnOSThread, 0)); }
