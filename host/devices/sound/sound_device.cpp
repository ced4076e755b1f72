// The sound device's life: the subsystem row, the switching of output
// between running (the fill thread mixes) and stopped (the device tick
// mixes the elapsed time), and the application's suspension.
#include "host/devices/sound/sound_device.h"

#include <atomic>
#include <mutex>
#include <new>

#include "host/core/config/config.h"
#include "host/core/error/error.h"
#include "host/core/system/state_blocks.h"
#include "host/core/system/subsystems.h"
#include "host/core/thread/clock/timer_clock.h"
#include "host/devices/sound/sound.h"
#include "host/devices/sound/sound_output.h"

namespace {

qvoSoundDeviceBlock g_sound;

constexpr uint32_t kMinElapsedMs = 20;
constexpr uint32_t kMaxElapsedMs = 100;
constexpr int32_t kElapsedChunk = 128;  // samples per chunk; stereo pairs fill 256 values

// Read by the tick and written by API calls, some of which come from
// generators on the fill thread without the API lock.
std::atomic_ref<uint8_t> outputRunning() { return std::atomic_ref<uint8_t>(g_sound.outputRunning); }

void applyVolDefault(qvoSoundMixer& mixer) {
  int32_t volume;
  {
    qvoErrorSuspendScope internal;
    volume = qvoSettingGetIntDefault("SoundVolDefault", QVO_SOUND_UNITY);
  }
  mixer.SetMasterVolume(volume < 0 ? 0 : volume);
}

}  // namespace

qvoSoundMixer* qvoSoundGetMixer() { return g_sound.mixer; }

std::atomic<uint64_t (*)()> qvoSoundClock{qvoTimerGetMs};

uint64_t qvoSoundNow() { return qvoSoundClock.load()(); }

int qvoSoundInit() {
  qvoStateBlockInit(QVO_STATE_BLOCK_SOUND, &g_sound, sizeof g_sound);
  if (g_sound.mixer) return 0;
  int32_t fading = 0;
  bool fadingSet;
  int32_t scale;
  {
    qvoErrorSuspendScope internal;
    fadingSet = qvoSettingGetInt("SoundFadingDuration", &fading) == 0;
    scale = qvoSettingGetIntDefault("SoundVolScale", 100);
  }
  // Without a mixer every sound function fails quietly.
  auto* mixer = new (std::nothrow) qvoSoundMixer(qvoSoundFadeSteps(fadingSet, fading), scale);
  if (!mixer) return 0;
  mixer->SetEvents(qvoSoundRegistryEvents());
  g_sound.mixer = mixer;
  mixer->Init();
  mixer->SetDefaultRate(QVO_SOUND_DEFAULT_RATE);
  applyVolDefault(*mixer);
  return 0;
}

int qvoSoundTerminate() {
  if (qvoSoundMixer* mixer = g_sound.mixer) {
    mixer->Shutdown();
    g_sound.mixer = nullptr;
    delete mixer;
  }
  // The channels' events die with the channels.
  qvoSoundEventUnRegister(-1, -1);
  qvoStateBlockRelease(QVO_STATE_BLOCK_SOUND, &g_sound, sizeof g_sound);
  return 0;
}

void qvoSoundTick(uint64_t nowMs) {
  if (!g_sound.mixer || !qvoSubsystemIsActive(QVO_SUBSYSTEM_SOUND)) return;
  if (outputRunning().load()) return;
  qvoSoundMixElapsed(nowMs);
}

void qvoSoundMixElapsed(uint64_t nowMs) {
  qvoSoundMixer* mixer = g_sound.mixer;
  if (!mixer) return;
  std::unique_lock<std::mutex> consumer(mixer->ConsumerLock(), std::try_to_lock);
  if (!consumer.owns_lock()) return;
  uint32_t elapsed = uint32_t(nowMs - mixer->lastElapsedMixMs.load());
  if (elapsed < kMinElapsedMs) return;
  if (mixer->BusyMask() == 0) {
    mixer->ProcessCommands();
    return;
  }
  mixer->lastElapsedMixMs.store(nowMs);
  if (elapsed > kMaxElapsedMs) elapsed = kMaxElapsedMs;
  int32_t samples = int32_t(uint32_t(mixer->OutputRate()) * elapsed / 1000u);
  int16_t scratch[2 * kElapsedChunk];
  while (samples > 0) {
    const int32_t chunk = samples < kElapsedChunk ? samples : kElapsedChunk;
    mixer->ProcessCommands();
    mixer->Mix(scratch, chunk);
    samples -= chunk;
  }
}

int qvoSoundStopOutput() {
  if (!g_sound.mixer) return 0;
  if (outputRunning().load()) {
    // Waits until the fill thread is out of the mixer: from here on only
    // the tick mixes.
    qvoSoundOutputHalt();
    outputRunning().store(0);
  }
  return 0;
}

void qvoSoundStartOutput() {
  qvoSoundMixer* mixer = g_sound.mixer;
  if (!mixer || !qvoSubsystemIsActive(QVO_SUBSYSTEM_SOUND)) return;
  if (outputRunning().load() || g_sound.suspended || mixer->MasterVolume() == 0) return;
  qvoSoundOutputResume();
  if (qvoSoundOutputIsOpen()) outputRunning().store(1);
}

void qvoSoundOnAppSuspend() {
  if (!g_sound.mixer) return;
  bool background;
  {
    qvoErrorSuspendScope internal;
    background = qvoSettingGetBoolDefault("AudioAllowBackground", false);
  }
  if (background || g_sound.suspended || !outputRunning().load()) return;
  g_sound.suspended = 1;
  qvoSoundStopOutput();
}

void qvoSoundOnAppResume() {
  if (!g_sound.suspended) return;
  g_sound.suspended = 0;
  qvoSoundStartOutput();
}
