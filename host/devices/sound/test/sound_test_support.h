// Test support for the sound device: a platform whose output the test pulls
// as the platform's audio thread would (and can write to a WAV file), a
// clock the test moves, tone generators and a frequency meter.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "host/core/thread/os_thread/os_thread.h"
#include "host/devices/sound/sound_mixer.h"
#include "host/devices/sound/sound_platform.h"

namespace sound_test {

using Samples = std::vector<int16_t>;

// ---- a platform pulled by the test ---------------------------------------------------------
class FakePlatform {
 public:
  // There is one instance for the whole program; the table's static functions reach it through
  // get().
  static FakePlatform& get() {
    static FakePlatform platform;
    return platform;
  }
  const qvoSoundPlatform* table() const { return &kTable; }

  // Tests call this between cases because the instance outlives them. The lock keeps a pull on
  // another thread from seeing a half-reset state.
  void reset() {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    initWorks = openWorks = captureWorks = true;
    inits = quits = opens = closes = 0;
    format = {};
    fill_ = nullptr;
    context_ = nullptr;
    capture_ = nullptr;
    captureContext_ = nullptr;
    captureRate = 0;
    offOSThread = 0;
  }

  // Asks the device for `frames` frames, as the platform's thread does.
  Samples pull(int32_t frames) {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    // The buffer is prefilled with 0x5555 so any values the device leaves unwritten stand out.
    // With no format yet (channels 0) it is sized for one channel; with no fill callback it comes
    // back unchanged.
    Samples out(size_t(frames) * size_t(format.channels > 0 ? format.channels : 1), int16_t(0x5555));
    if (fill_) fill_(context_, out.data(), frames);
    return out;
  }
  bool outputOpen() const { return fill_ != nullptr; }

  // Hands samples to an open capture, as the platform's thread does.
  void capture(const Samples& samples) {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    if (capture_) capture_(captureContext_, samples.data(), int32_t(samples.size()));
  }
  bool captureOpen() const { return capture_ != nullptr; }

  // Tests clear these switches to make init, open or capture open fail.
  bool initWorks = true;
  bool openWorks = true;
  bool captureWorks = true;
  int inits = 0, quits = 0, opens = 0, closes = 0;
  int32_t captureRate = 0;
  qvoSoundPlatformFormat format{};
  // Opens and closes seen off the OS thread while one runs.
  std::atomic<int> offOSThread{0};

 private:
  static void noteThread() {
    // Calls are counted only while the OS thread runs and only from another thread; with no OS
    // thread, nothing is counted.
    if (qvoOSThreadRunning() && !qvoOSThreadIsCurrent()) ++get().offOSThread;
  }
  static bool init() {
    noteThread();
    ++get().inits;
    return get().initWorks;
  }
  static void quit() { ++get().quits; }
  static bool open(const qvoSoundPlatformFormat& format, qvoSoundPlatformFill fill, void* context) {
    FakePlatform& p = get();
    std::lock_guard<std::recursive_mutex> hold(p.lock_);
    noteThread();
    ++p.opens;
    // A failed open still counts, and it leaves the previous format and callback untouched.
    if (!p.openWorks) return false;
    p.format = format;
    p.fill_ = fill;
    p.context_ = context;
    return true;
  }
  static void close() {
    FakePlatform& p = get();
    std::lock_guard<std::recursive_mutex> hold(p.lock_);
    noteThread();
    ++p.closes;
    // Only the callback is cleared; format keeps the last open's value, so a pull after close is
    // still sized by it.
    p.fill_ = nullptr;
  }
  // The mutex is recursive, so a thread holding it through lock() can still call open, close or
  // pull without deadlocking.
  static void lock() { get().lock_.lock(); }
  static void unlock() { get().lock_.unlock(); }
  static bool captureOpenFn(int32_t rate, qvoSoundPlatformCapture capture, void* context) {
    FakePlatform& p = get();
    std::lock_guard<std::recursive_mutex> hold(p.lock_);
    noteThread();
    if (!p.captureWorks) return false;
    p.captureRate = rate;
    p.capture_ = capture;
    p.captureContext_ = context;
    return true;
  }
  static void captureCloseFn() {
    FakePlatform& p = get();
    std::lock_guard<std::recursive_mutex> hold(p.lock_);
    noteThread();
    // captureRate keeps the last opened rate after close.
    p.capture_ = nullptr;
  }
  static const char* lastError() { return "fake"; }

  // Aggregate initialization is positional: each function fills the field at the same place in
  // qvoSoundPlatform.
  static constexpr qvoSoundPlatform kTable = {init,           quit, open, close, lock, unlock, captureOpenFn,
                                              captureCloseFn, lastError};

  std::recursive_mutex lock_;
  qvoSoundPlatformFill fill_ = nullptr;
  void* context_ = nullptr;
  qvoSoundPlatformCapture capture_ = nullptr;
  void* captureContext_ = nullptr;
};

// ---- a clock the test moves -------------------------------------------------------------------
// Each reading advances the clock by `step` ms (0: it stands still).
struct ManualClock {
  static inline std::atomic<uint64_t> now{1000};
  static inline std::atomic<uint64_t> step{0};
  static inline std::atomic<uint64_t> reads{0};
  static uint64_t read() {
    reads.fetch_add(1);
    // fetch_add returns the old value, so adding step gives the new one. With now at 1000 and step
    // 5, the first read returns 1005 and leaves now at 1005.
    return now.fetch_add(step.load()) + step.load();
  }
  static void reset(uint64_t at = 1000) {
    now.store(at);
    step.store(0);
    reads.store(0);
  }
};

// ---- signals ---------------------------------------------------------------------------------------
inline Samples sine(int32_t count, double hz, int32_t rate, int32_t amplitude) {
  Samples out(size_t(count), 0);
  for (int32_t i = 0; i < count; ++i)
    out[size_t(i)] = int16_t(std::lround(amplitude * std::sin(2.0 * 3.14159265358979323846 * hz * i / rate)));
  return out;
}

// One channel of interleaved frames.
inline Samples channelOf(const Samples& frames, int channels, int which) {
  Samples out;
  // This starts at index `which` and advances by `channels`; for stereo, which = 0 takes indices
  // 0, 2, 4, and so on.
  for (size_t i = size_t(which); i < frames.size(); i += size_t(channels)) out.push_back(frames[i]);
  return out;
}

// Frequency from the rising zero crossings: their count over the span
// between the first and the last.
inline double frequencyOf(const Samples& mono, int32_t rate) {
  std::vector<double> crossings;
  for (size_t i = 1; i < mono.size(); ++i) {
    // A rising crossing is a negative sample followed by one at zero or above. b - a is then
    // positive, so the division is defined.
    if (mono[i - 1] < 0 && mono[i] >= 0) {
      const double a = mono[i - 1], b = mono[i];
      // The crossing is placed by linear interpolation: a = -100 and b = 300 put it 0.25 past i -
      // 1.
      crossings.push_back(double(i - 1) + (-a) / (b - a));
    }
  }
  if (crossings.size() < 2) return 0.0;
  // N crossings span N - 1 periods.
  return double(crossings.size() - 1) * rate / (crossings.back() - crossings.front());
}

inline int32_t peakOf(const Samples& mono) {
  int32_t peak = 0;
  // Taking abs in 32 bits lets -32768 count as 32768.
  for (int16_t v : mono) peak = std::max(peak, std::abs(int32_t(v)));
  return peak;
}

// ---- WAV files (PCM 16-bit) ---------------------------------------------------------------------
struct Wav {
  int32_t channels = 0;
  int32_t rate = 0;
  int32_t byteRate = 0;
  int32_t blockAlign = 0;
  int32_t bits = 0;
  Samples samples;
};

inline void putLe(std::string& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(char((value >> (8 * i)) & 0xFF));
}

// This writes the 44-byte canonical header: a RIFF size of 36 plus the data bytes, a 16-byte fmt
// chunk with format 1, a byte rate of rate*channels*2 and a block align of channels*2. It returns
// false if the open, the write or the close fails; buffered writes can fail at close.
inline bool writeWav(const std::string& path, const Samples& samples, int32_t channels, int32_t rate) {
  const uint32_t dataBytes = uint32_t(samples.size() * 2);
  std::string out = "RIFF";
  putLe(out, 36 + dataBytes, 4);
  out += "WAVEfmt ";
  putLe(out, 16, 4);
  putLe(out, 1, 2);
  putLe(out, uint32_t(channels), 2);
  putLe(out, uint32_t(rate), 4);
  putLe(out, uint32_t(rate * channels * 2), 4);
  putLe(out, uint32_t(channels * 2), 2);
  putLe(out, 16, 2);
  out += "data";
  putLe(out, dataBytes, 4);
  for (int16_t v : samples) putLe(out, uint16_t(v), 2);
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  const bool ok = std::fwrite(out.data(), 1, out.size(), file) == out.size();
  return std::fclose(file) == 0 && ok;
}

inline bool readWav(const std::string& path, Wav* wav) {
  FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return false;
  std::string bytes;
  char chunk[4096];
  size_t got;
  while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) bytes.append(chunk, got);
  std::fclose(file);
  auto le = [&](size_t at, int n) {
    uint32_t v = 0;
    for (int i = 0; i < n; ++i) v |= uint32_t(uint8_t(bytes[at + size_t(i)])) << (8 * i);
    return v;
  };
  // Only the fixed 44-byte layout that writeWav produces is accepted: fmt at offset 12 and data at
  // offset 36. Any other chunk order is rejected, and the bit depth is read but not checked.
  if (bytes.size() < 44 || bytes.compare(0, 4, "RIFF") || bytes.compare(8, 8, "WAVEfmt ") || le(20, 2) != 1 ||
      bytes.compare(36, 4, "data"))
    return false;
  wav->channels = int32_t(le(22, 2));
  wav->rate = int32_t(le(24, 4));
  wav->byteRate = int32_t(le(28, 4));
  wav->blockAlign = int32_t(le(32, 2));
  wav->bits = int32_t(le(34, 2));
  // The declared data size is capped at the bytes actually present, then halved into samples; an
  // odd trailing byte is dropped.
  const size_t count = std::min<size_t>(le(40, 4), bytes.size() - 44) / 2;
  wav->samples.resize(count);
  for (size_t i = 0; i < count; ++i) wav->samples[i] = int16_t(le(44 + 2 * i, 2));
  return true;
}

inline Samples readRaw(const std::string& path) {
  Samples out;
  FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return out;
  int16_t chunk[2048];
  size_t got;
  while ((got = std::fread(chunk, sizeof(int16_t), 2048, file)) > 0) out.insert(out.end(), chunk, chunk + got);
  std::fclose(file);
  return out;
}

// Waits until the disk driver has written `seconds` of 44.1 kHz stereo
// 16-bit output to `path` (it writes at the pace of real time, slower on
// a loaded machine), for at most 10 s.
inline void waitForDiskOutput(const std::string& path, double seconds) {
  // The target in bytes is seconds × 44100 frames × 2 channels × 2 bytes, so 0.5 s needs 88200
  // bytes.
  const auto wanted = std::uintmax_t(seconds * 44100) * 2 * sizeof(int16_t);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  std::error_code error;
  while (std::chrono::steady_clock::now() < deadline) {
    // The error_code overload does not throw, so a file that does not exist yet just means another
    // wait. On timeout the function returns quietly and the caller's checks see the short output.
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (!error && size >= wanted) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

// The fake platform every sound test drives.
inline FakePlatform& fake() { return FakePlatform::get(); }

inline std::string tempPath(const std::string& name) {
  const char* dir = std::getenv("TMPDIR");
  // The process id in the name keeps test processes running in parallel from sharing files, for
  // example /tmp/qvo_sound_<pid>_out.raw when TMPDIR is unset or empty.
  return std::string(dir && *dir ? dir : "/tmp") + "/qvo_sound_" + std::to_string(::getpid()) + "_" + name;
}

}  // namespace sound_test
