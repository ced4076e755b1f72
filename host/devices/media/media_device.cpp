// The media device base, the device lists, the event route from a graph to
// its device on the OS thread, and the volume mapping.
#include "host/devices/media/media_device.h"

#include <cmath>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <new>
#include <thread>

#include "host/core/device/thread_state.h"
#include "host/core/error/error.h"
#include "host/core/thread/os_thread/os_thread.h"
#include "host/core/util/qvo_string.h"
#include "host/core/window/main_window.h"
#include "host/devices/sound/sound_output.h"

namespace {

// ---- tokens: kind (2 bits), slot (6 bits), generation (24 bits) -----------------------------
constexpr uint32_t kGenerationBits = 24;
// Token layout: kind in bits 30-31, slot in 24-29, generation in 0-23.
constexpr uint32_t kGenerationMask = (1u << kGenerationBits) - 1;

// Slot masked to 6 bits: slot 3 with generation 5 gives (3 << 24) | 5 plus the kind bits.
uintptr_t makeToken(qvoMediaKind kind, int32_t index, uint32_t generation) {
  return (uintptr_t(kind) << 30) | (uintptr_t(index & 0x3F) << kGenerationBits) | (generation & kGenerationMask);
}

std::atomic<uint32_t> g_deviceGeneration{0};

// Generations wrap at 24 bits and skip 0: once 0xFFFFFF has been handed out, the next value masks
// to 0 and the loop moves on to 1.
uint32_t nextDeviceGeneration() {
  for (;;) {
    const uint32_t generation = (g_deviceGeneration.fetch_add(1) + 1) & kGenerationMask;
    if (generation != 0) return generation;
  }
}

// ---- delivery without a main window -------------------------------------------------------
struct EventPump {
  std::mutex lock;
  std::condition_variable wake;
  std::deque<uintptr_t> tokens;
  std::thread thread;
  // Starts not yet matched by stops; the thread runs while this is above 0.
  int users = 0;
  bool quit = false;
};
EventPump g_pump;

void deliver(uintptr_t token) {
  qvoMediaDeviceEvent(reinterpret_cast<void*>(token));
}

// Waits for a token or quit; an empty queue here means quit. The lock is dropped while delivering,
// so posting never waits on a device, and delivery runs on the OS thread when possible, else on
// this thread.
void pumpMain() {
  std::unique_lock<std::mutex> hold(g_pump.lock);
  for (;;) {
    g_pump.wake.wait(hold, [] { return g_pump.quit || !g_pump.tokens.empty(); });
    if (g_pump.tokens.empty()) return;
    const uintptr_t token = g_pump.tokens.front();
    g_pump.tokens.pop_front();
    hold.unlock();
    bool ran = false;
    qvoOSThreadInvoke([token] { deliver(token); }, 0, &ran);
    if (!ran) deliver(token);
    hold.lock();
  }
}

// ---- the output music rides on ----------------------------------------------------------------
std::atomic<bool> g_outputOwned{false};
bool acquireOutput();

}  // namespace

// ---- events ---------------------------------------------------------------------------------------
void qvoMediaPostEvent(uintptr_t token) {
  // The main window's message queue comes first; without a window, or if posting fails, the pump
  // takes the token.
  if (qvoWindow main = qvoWindowGetMain()) {
    if (qvoWindowPostMessage(main, QVO_WM_MEDIA_EVENT, 0, intptr_t(token))) return;
  }
  std::lock_guard<std::mutex> hold(g_pump.lock);
  if (g_pump.users == 0) return;  // no device left to hear it
  g_pump.tokens.push_back(token);
  g_pump.wake.notify_all();
}

// Under the media lock, events reach a device only if its slot still holds the same generation and
// it notifies; tokens of a replaced or closed device are dropped.
void qvoMediaDeviceEvent(void* token) {
  const auto value = reinterpret_cast<uintptr_t>(token);
  const auto kind = qvoMediaKind(uint32_t(value >> 30) & 3);
  const int32_t index = int32_t((value >> kGenerationBits) & 0x3F);
  const uint32_t generation = uint32_t(value) & kGenerationMask;
  std::lock_guard<std::recursive_mutex> hold(qvoMediaLock());
  qvoMediaDeviceList* list = kind == qvoMediaKind::AUDIO   ? &qvoAudioDeviceList()
                             : kind == qvoMediaKind::VIDEO ? &qvoVideoDeviceList()
                                                           : nullptr;
  // Kind bits other than audio or video match no list.
  if (!list) return;
  qvoMediaDevice* device = list->Get(index);
  if (device && device->Generation() == generation && device->Notifies()) device->HandleEvents();
}

// The first user starts the thread with an empty queue; later ones only count.
void qvoMediaEventsStart() {
  std::lock_guard<std::mutex> hold(g_pump.lock);
  if (g_pump.users++ > 0) return;
  g_pump.quit = false;
  g_pump.tokens.clear();
  g_pump.thread = std::thread(pumpMain);
}

// Unmatched stops are ignored. The last one joins the thread outside the lock, which pumpMain
// needs to finish, then releases any output opened here.
void qvoMediaEventsStop() {
  std::thread ending;
  {
    std::lock_guard<std::mutex> hold(g_pump.lock);
    if (g_pump.users == 0 || --g_pump.users > 0) return;
    g_pump.quit = true;
    g_pump.tokens.clear();
    g_pump.wake.notify_all();
    ending = std::move(g_pump.thread);
  }
  if (ending.joinable()) ending.join();
  qvoMediaReleaseOutput();
}

std::atomic<uint8_t>& qvoMediaPlayFlag() {
  static std::atomic<uint8_t> flag{0};
  return flag;
}

// Marks the thread as inside a media call and restores the previous mark on destruction, so nested
// marks unwind; without a yield state it does nothing.
qvoMediaCallMark::qvoMediaCallMark() {
  if (qvoThreadYieldState* state = qvoDeviceYieldState()) {
    previous_ = state->mediaCall;
    state->mediaCall = 1;
  }
}

qvoMediaCallMark::~qvoMediaCallMark() {
  if (qvoThreadYieldState* state = qvoDeviceYieldState()) state->mediaCall = previous_;
}

bool qvoMediaInCall() {
  const qvoThreadYieldState* state = qvoDeviceYieldState();
  return state && state->mediaCall;
}

// ---- shared state ---------------------------------------------------------------------------------
std::recursive_mutex& qvoMediaLock() {
  // Recursive, so code already holding it can call functions that lock it again.
  static std::recursive_mutex lock;
  return lock;
}

qvoMediaDeviceList& qvoAudioDeviceList() {
  static qvoMediaDeviceList list(qvoMediaKind::AUDIO);
  return list;
}

qvoMediaDeviceList& qvoVideoDeviceList() {
  static qvoMediaDeviceList list(qvoMediaKind::VIDEO);
  return list;
}

// Runs body under the media lock on the OS thread when possible, else on the caller's thread.
int32_t qvoMediaRunLocked(int32_t (*body)(void*), void* context) {
  bool ran = false;
  const int32_t result = qvoOSThreadInvoke(
      [&] {
        std::lock_guard<std::recursive_mutex> hold(qvoMediaLock());
        return body(context);
      },
      0, &ran);
  if (ran) return result;
  std::lock_guard<std::recursive_mutex> hold(qvoMediaLock());
  return body(context);
}

// ---- volumes ------------------------------------------------------------------------------------------
int32_t qvoAudioVolumeToAttenuation(int32_t volume) {
  if (volume <= 0) return -10000;
  // 4150 x log10(volume / 256), rounded up: 128 gives -1249.3, so -1249; 256 gives 0; 1 gives
  // -9994.
  const double attenuation = std::ceil(4150.0 * std::log10(double(volume) / 256.0));
  return attenuation < -10000.0 ? -10000 : int32_t(attenuation);
}

// 10^(attenuation / 2000): -2000 gives 0.1, -1249 about 0.24; 0 and above give 1, so volumes over
// 256 play at full gain.
float qvoMediaAttenuationToGain(int32_t attenuation) {
  if (attenuation >= 0) return 1.0f;
  if (attenuation <= -10000) return 0.0f;
  return float(std::pow(10.0, double(attenuation) / 2000.0));
}

bool qvoMediaAcquireOutput() {
  bool ran = false;
  const int32_t acquired = qvoOSThreadInvoke([] { return acquireOutput() ? 1 : 0; }, 0, &ran);
  return ran ? acquired != 0 : acquireOutput();
}

void qvoMediaReleaseOutput() {
  // exchange makes one caller close the output, and only if it was opened here.
  if (g_outputOwned.exchange(false)) qvoSoundOutputClose();
}

namespace {

bool acquireOutput() {
  // An output already open belongs to the sound device and stays unowned; either way music becomes
  // its second source.
  if (!qvoSoundOutputIsOpen()) {
    // The sound device is off: music opens the output for itself. Its mixer
    // part stays silent.
    if (!qvoSoundOutputCreate(true) && !qvoSoundOutputCreate(false)) return false;
    g_outputOwned.store(true);
  }
  qvoSoundOutputSetSecondSource(qvoMediaMixMusic, nullptr);
  return true;
}

}  // namespace

// ---- the device ---------------------------------------------------------------------------------------
qvoMediaDevice::qvoMediaDevice(qvoMediaKind kind, int32_t listIndex, uint32_t generation)
    : kind_(kind), listIndex_(listIndex), generation_(generation) {}

qvoMediaDevice::~qvoMediaDevice() { qvoMediaDevice::Close(); }

uintptr_t qvoMediaDevice::Token() const { return makeToken(kind_, listIndex_, generation_); }

// The graph carries this device's token, so its events find their way back; notify_ lets
// qvoMediaDeviceEvent pass them on.
int32_t qvoMediaDevice::Open() {
  graph_.reset(new (std::nothrow) qvoMediaGraph(Token()));
  if (!graph_) return QVO_MEDIA_OPEN_FAILED;
  notify_ = true;
  return 0;
}

void qvoMediaDevice::Close() {
  // Notifications stop before the graph goes, so late events for this device are ignored.
  notify_ = false;
  graph_.reset();
}

bool qvoMediaDevice::Render(qvoMediaBytes bytes, bool audio, const qvoMediaFrameSink* video) {
  return graph_ && graph_->Render(std::move(bytes), audio, video);
}

// With repeats_ = 2 the first completion leaves 1 and restarts, the second leaves 0 and stops.
// Below 0 it never counts down, so every completion restarts.
int32_t qvoMediaDevice::OnComplete() {
  if (!graph_) return 0;
  if (repeats_ > 0) --repeats_;
  if (repeats_ != 0) {
    SetPosition(0);
    Run();
  }
  return repeats_;
}

void qvoMediaDevice::SetPosition(int64_t ms) {
  if (graph_) graph_->SeekMs(ms);
}

int32_t qvoMediaDevice::Stop() {
  if (graph_) graph_->Stop();
  return 0;
}

int32_t qvoMediaDevice::Pause() {
  if (!graph_) return QVO_MEDIA_PAUSE_FAILED;
  return graph_->Pause() == 0 ? 0 : QVO_MEDIA_PAUSE_FAILED;
}

int32_t qvoMediaDevice::Run() {
  if (!graph_) return QVO_MEDIA_RUN_FAILED;
  return graph_->Run() == 0 ? 0 : QVO_MEDIA_RUN_FAILED;
}

int64_t qvoMediaDevice::GetPosition() const { return graph_ ? graph_->PositionMs() : 0; }
int64_t qvoMediaDevice::GetDuration() const { return graph_ ? graph_->DurationMs() : 0; }

// Converts to UTF-16 within QVO_MEDIA_PATH_UNITS - 1 units plus a terminator; a null path leaves
// an empty string.
void qvoMediaDevice::SetPath(const char* path) {
  path_[0] = 0;
  if (!path) return;
  int length = int(std::strlen(path));
  for (;;) {
    const int units = qvoUtf8ToUtf16(path, length, path_, QVO_MEDIA_PATH_UNITS - 1);
    if (units >= 0) {
      path_[units] = 0;
      return;
    }
    // Too long: drop the last character (never half of one) and try again.
    do {
      // Stepping back over 10xxxxxx continuation bytes: for a path ending in C3 A9, length drops
      // by 2.
      --length;
    } while (length > 0 && (uint8_t(path[length]) & 0xC0) == 0x80);
  }
}

void qvoMediaDevice::SetVolume(int32_t volume) {
  if (graph_) graph_->SetGain(qvoMediaAttenuationToGain(qvoAudioVolumeToAttenuation(volume)));
}

// ---- audio device --------------------------------------------------------------------------------------
qvoAudioDevice::qvoAudioDevice(int32_t listIndex, uint32_t generation)
    : qvoMediaDevice(qvoMediaKind::AUDIO, listIndex, generation) {}

qvoAudioDevice::~qvoAudioDevice() { Close(); }

int32_t qvoAudioDevice::Open() {
  // Music needs the shared output first; without it no graph is made.
  if (!qvoMediaAcquireOutput()) return QVO_MEDIA_OPEN_FAILED;
  return qvoMediaDevice::Open();
}

// ---- lists ------------------------------------------------------------------------------------------------
void qvoMediaDeviceList::Alloc(int32_t count) {
  // Old devices are deleted first; () zero-fills the slots, and on failure capacity stays 0.
  if (slots_) Clear();
  slots_ = new (std::nothrow) qvoMediaDevice*[size_t(count)]();
  capacity_ = slots_ ? count : 0;
}

qvoMediaDevice* qvoMediaDeviceList::Get(int32_t index) const {
  if (!slots_ || index < 0 || index >= capacity_) return nullptr;
  return slots_[index];
}

// Deletes the slot's previous device; a null one from a failed allocation leaves the slot empty.
// Callers check the index.
qvoMediaDevice* qvoMediaDeviceList::Place(int32_t index, qvoMediaDevice* device) {
  delete slots_[index];
  slots_[index] = device;
  return device;
}

qvoMediaDevice* qvoMediaDeviceList::CreateAudioDevice(int32_t index) {
  if (!slots_ || index < 0 || index >= capacity_) return nullptr;
  // Each new device takes a fresh generation, so tokens of the one it replaces stop matching.
  return Place(index, new (std::nothrow) qvoAudioDevice(index, nextDeviceGeneration()));
}

qvoMediaDevice* qvoMediaDeviceList::CreateVideoDevice(int32_t index) {
  if (!slots_ || index < 0 || index >= capacity_) return nullptr;
  return Place(index, qvoVideoDeviceMake(index, nextDeviceGeneration()));
}

void qvoMediaDeviceList::Clear() {
  if (slots_) {
    for (int32_t i = 0; i < capacity_; ++i) delete slots_[i];
    delete[] slots_;
  }
  slots_ = nullptr;
  capacity_ = 0;
}
