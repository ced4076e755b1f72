// The media devices that audio and video playback share: a device plays one
// media file through its graph, in a slot of a device list (16 audio
// channels, one video slot). Devices and lists are touched on the OS thread
// (or, without one, on the calling thread), always under the media lock.
//
// A graph's events reach its device through the main window's media-event
// message; the message carries a token naming the list, the slot and the
// device's generation, never a pointer, so an event of a device that has
// been replaced since is dropped.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

#include "host/devices/media/media_graph.h"

enum qvoMediaState : int32_t {
  QVO_MEDIA_STOPPED = 1,
  QVO_MEDIA_PAUSED = 2,
  QVO_MEDIA_PLAYING = 3,
  QVO_MEDIA_FAILED = 4,
};

// Results of the device operations.
constexpr int32_t QVO_MEDIA_OPEN_FAILED = 3;
constexpr int32_t QVO_MEDIA_PAUSE_FAILED = 11;
constexpr int32_t QVO_MEDIA_STOP_FAILED = 12;
constexpr int32_t QVO_MEDIA_RUN_FAILED = 13;

constexpr int QVO_MEDIA_PATH_UNITS = 262;

enum class qvoMediaKind : uint32_t { AUDIO = 1, VIDEO = 2 };

class qvoMediaDevice {
 public:
  qvoMediaDevice(qvoMediaKind kind, int32_t listIndex, uint32_t generation);
  virtual ~qvoMediaDevice();
  qvoMediaDevice(const qvoMediaDevice&) = delete;
  qvoMediaDevice& operator=(const qvoMediaDevice&) = delete;

  // Makes the graph; 0, or 3.
  virtual int32_t Open();
  // Releases the graph (its thread ends, its sound stops).
  virtual void Close();
  virtual void HandleEvents() = 0;
  // The end of the media: repeats left after this pass (restarting the media
  // when some remain).
  virtual int32_t OnComplete();
  virtual void SetPosition(int64_t ms);
  virtual void UpdateWindow() {}
  virtual int32_t Stop();   // 0 or 12
  virtual int32_t Pause();  // 0 or 11
  virtual int32_t Run();    // 0 or 13

  // Loads the media into the open graph; false when it cannot be played.
  bool Render(qvoMediaBytes bytes, bool audio, const qvoMediaFrameSink* video);

  int64_t GetPosition() const;
  int64_t GetDuration() const;
  void SetState(int32_t state) { state_ = state; }
  int32_t GetState() const { return state_; }
  // 0 means for ever (-1 repeats).
  void SetRepeatCount(int32_t count) { repeats_ = count == 0 ? -1 : count; }
  int32_t RepeatsLeft() const { return repeats_; }
  // UTF-8 path to UTF-16; a path longer than the field is cut at a whole
  // character.
  void SetPath(const char* path);
  const char16_t* Path() const { return path_; }
  // No more events are delivered to this device.
  void DetachNotify() { notify_ = false; }
  // 0-256 volume to the graph's gain through the attenuation.
  void SetVolume(int32_t volume);
  void ApplyVolume(int32_t volume) { SetVolume(volume); }

  int32_t ListIndex() const { return listIndex_; }
  uint32_t Generation() const { return generation_; }
  qvoMediaKind Kind() const { return kind_; }
  bool Notifies() const { return notify_; }
  qvoMediaGraph* Graph() const { return graph_.get(); }
  uintptr_t Token() const;

 protected:
  const qvoMediaKind kind_;
  const int32_t listIndex_;
  const uint32_t generation_;
  char16_t path_[QVO_MEDIA_PATH_UNITS] = {};
  int32_t repeats_ = 0;
  int32_t state_ = QVO_MEDIA_STOPPED;
  bool notify_ = false;
  std::unique_ptr<qvoMediaGraph> graph_;
};

class qvoAudioDevice : public qvoMediaDevice {
 public:
  qvoAudioDevice(int32_t listIndex, uint32_t generation);
  ~qvoAudioDevice() override;
  // Needs the sound output: without one there is nothing to play into.
  int32_t Open() override;
  void HandleEvents() override;
};

class qvoVideoDevice;

// A list of device slots; a slot owns its device.
class qvoMediaDeviceList {
 public:
  explicit qvoMediaDeviceList(qvoMediaKind kind) : kind_(kind) {}
  ~qvoMediaDeviceList() { Clear(); }
  void Alloc(int32_t count);
  qvoMediaDevice* Get(int32_t index) const;
  // Deletes the slot's device and puts a new one there; null outside the list.
  qvoMediaDevice* CreateAudioDevice(int32_t index);
  qvoMediaDevice* CreateVideoDevice(int32_t index);
  void Clear();
  int32_t Capacity() const { return capacity_; }

 private:
  qvoMediaDevice* Place(int32_t index, qvoMediaDevice* device);
  qvoMediaKind kind_;
  qvoMediaDevice** slots_ = nullptr;
  int32_t capacity_ = 0;
};

// Made by the video part (host/devices/media/video_device.cpp).
qvoMediaDevice* qvoVideoDeviceMake(int32_t listIndex, uint32_t generation);

// ---- shared state ---------------------------------------------------------------------------
// Guards the lists and their devices.
std::recursive_mutex& qvoMediaLock();
qvoMediaDeviceList& qvoAudioDeviceList();
qvoMediaDeviceList& qvoVideoDeviceList();

// Runs `body` on the OS thread under the media lock (here when there is no
// OS thread) and returns its result.
int32_t qvoMediaRunLocked(int32_t (*body)(void*), void* context);
template <typename Body>
int32_t qvoMediaOnOSThread(Body&& body) {
  auto callable = body;  // a function decays to its pointer
  using Callable = decltype(callable);
  return qvoMediaRunLocked([](void* c) -> int32_t { return int32_t((*static_cast<Callable*>(c))()); }, &callable);
}

// The graph event of `token` reached the OS thread: the device named, when
// it still exists and listens, handles its events.
void qvoMediaDeviceEvent(void* token);
// Audio and video each hold the media part while they run: the thread that
// delivers events while there is no main window to post them to, and the
// output that music opened for itself (closed when the last one stops).
void qvoMediaEventsStart();
void qvoMediaEventsStop();

// Set while an audio or video play call runs on any thread: a play started
// from inside another is refused.
std::atomic<uint8_t>& qvoMediaPlayFlag();
// The calling thread's in-media-call mark, set for the life of the scope
// (the previous value comes back after it).
class qvoMediaCallMark {
 public:
  qvoMediaCallMark();
  ~qvoMediaCallMark();
  qvoMediaCallMark(const qvoMediaCallMark&) = delete;
  qvoMediaCallMark& operator=(const qvoMediaCallMark&) = delete;

 private:
  uint8_t previous_ = 0;
};
// An audio or video play call: the play flag and the calling thread's
// in-media-call mark for its whole length.
class qvoMediaPlayScope {
 public:
  qvoMediaPlayScope() { qvoMediaPlayFlag().store(1); }
  ~qvoMediaPlayScope() { qvoMediaPlayFlag().store(0); }
  qvoMediaPlayScope(const qvoMediaPlayScope&) = delete;
  qvoMediaPlayScope& operator=(const qvoMediaPlayScope&) = delete;

 private:
  qvoMediaCallMark mark_;
};
// Whether the calling thread is inside an audio or video call.
bool qvoMediaInCall();

// ---- volumes ------------------------------------------------------------------------------------
// Hundredths of a decibel: -10000 for 0, else ceil(4150 log10(v / 256)),
// at least -10000.
int32_t qvoAudioVolumeToAttenuation(int32_t volume);
// The linear gain of an attenuation; above unity is held at unity.
float qvoMediaAttenuationToGain(int32_t attenuation);

// The sound output carries music: opened here when the sound device has
// not opened it. False when there is no output at all.
bool qvoMediaAcquireOutput();
void qvoMediaReleaseOutput();
