// Audio playback: 16 music channels, each a media device in its slot of the
// audio device list. The API checks, records errors and keeps volumes; the
// bodies that touch devices run on the OS thread.
#include <cstring>
#include <memory>
#include <vector>

#include "host/core/callbacks/callbacks.h"
#include "host/core/config/config.h"
#include "host/core/error/error.h"
#include "host/core/file/api/file_api.h"
#include "host/core/system/state_blocks.h"
#include "host/core/system/subsystems.h"
#include "host/devices/media/ffmpeg_library.h"
#include "host/devices/media/media.h"
#include "host/devices/media/media_device.h"
#include "host/devices/media/media_internal.h"
#include "host/devices/media/media_sniff.h"

namespace {

// State block 6.
struct AudioState {
  // The volume applied to devices: apiVolume times volumeScale / 100. For example, a scale of 50
  // and an API volume of 200 give 100.
  int32_t effectiveVolume[QVO_AUDIO_CHANNELS];
  // The volume as last set through the API, clamped to 0..256. This is what reads of the volume
  // return.
  int32_t apiVolume[QVO_AUDIO_CHANNELS];
  // Each channel's status as recorded at app suspend. Resume restarts only the channels recorded
  // as PLAYING.
  int32_t pausedBySuspend[QVO_AUDIO_CHANNELS];
  int32_t defaultVolume;
  int32_t volumeScale;
  int32_t channelCount;
  // Selects the channel that every API call acts on. Suspend and resume switch it temporarily and
  // then restore it.
  int32_t currentChannel;
};
// Registered as a state block at init and released at terminate.
AudioState g_audio;

bool audioActive() { return qvoSubsystemIsActive(QVO_SUBSYSTEM_AUDIO); }

// The detail goes through "%s", so text in it is never read as a format. The return of 1 is the
// API's failure value.
int32_t audioFail(int32_t code, const char* detail = nullptr) {
  qvoErrorRecord(QVO_DEVICE_AUDIO, code, QVO_SEVERITY_FAILURE, detail ? "%s" : nullptr, detail);
  return 1;
}

int32_t audioUnavailable() { return audioFail(QVO_AUDIO_ERR_UNAVAIL); }

int32_t current() { return g_audio.currentChannel; }

// The status of a channel (property 1) from its device's state.
int32_t statusOf(int32_t channel) {
  // The lock keeps the list stable while the state is read. A missing device reads as stopped.
  std::lock_guard<std::recursive_mutex> hold(qvoMediaLock());
  const qvoMediaDevice* device = qvoAudioDeviceList().Get(channel);
  return qvoMediaStatusOf(device);
}

// ---- bodies on the OS thread -------------------------------------------------------------------
void stopOnOSThread(int32_t channel) {
  // A playing or paused channel is detached, stopped and closed; a failing Stop leaves it FAILED,
  // not STOPPED. A FAILED channel becomes STOPPED. Other states are left as they are.
  qvoMediaDevice* device = qvoAudioDeviceList().Get(channel);
  if (!device) return;
  switch (device->GetState()) {
    case QVO_MEDIA_PLAYING:
    case QVO_MEDIA_PAUSED: {
      device->DetachNotify();
      const int32_t stopped = device->Stop();
      device->SetState(stopped != 0 ? QVO_MEDIA_FAILED : QVO_MEDIA_STOPPED);
      device->Close();
      break;
    }
    case QVO_MEDIA_FAILED:
      device->SetState(QVO_MEDIA_STOPPED);
      break;
    default:
      break;
  }
}

// Outcomes of pause and resume, turned into errors on the calling thread.
enum AudioOutcome : int32_t {
  // Computed on the OS thread, then turned into an error text by qvoAudioPause and qvoAudioResume
  // on the calling thread.
  DONE = 0,
  DEVICE_FAILED,
  ALREADY_PAUSED,
  AFTER_FAILURE,
  NOTHING_PLAYING,
  NOTHING_PAUSED,
  STILL_PLAYING,
};

// Only a PLAYING device pauses. A failing Pause marks the device FAILED.
int32_t pauseOnOSThread(int32_t channel) {
  qvoMediaDevice* device = qvoAudioDeviceList().Get(channel);
  if (!device) return NOTHING_PLAYING;
  switch (device->GetState()) {
    case QVO_MEDIA_PLAYING:
      if (device->Pause() != 0) {
        device->SetState(QVO_MEDIA_FAILED);
        return DEVICE_FAILED;
      }
      device->SetState(QVO_MEDIA_PAUSED);
      return DONE;
    case QVO_MEDIA_PAUSED: return ALREADY_PAUSED;
    case QVO_MEDIA_FAILED: return AFTER_FAILURE;
    default: return NOTHING_PLAYING;
  }
}

// If Run fails, the state is left PAUSED and DEVICE_FAILED is returned.
int32_t resumeOnOSThread(int32_t channel) {
  qvoMediaDevice* device = qvoAudioDeviceList().Get(channel);
  if (!device) return NOTHING_PLAYING;
  switch (device->GetState()) {
    case QVO_MEDIA_PAUSED:
      if (device->Run() != 0) return DEVICE_FAILED;
      device->SetState(QVO_MEDIA_PLAYING);
      return DONE;
    case QVO_MEDIA_STOPPED: return NOTHING_PAUSED;
    case QVO_MEDIA_PLAYING: return STILL_PLAYING;
    // FAILED and any other state end up here.
    default: return AFTER_FAILURE;
  }
}

// Any previous device in the slot is closed and a new one is created. Open, the MIDI rejection,
// Render, the volume and Run must all succeed. Any failure after creation closes the device and
// marks it FAILED, so the channel's status reads as failed.
int32_t playOnOSThread(int32_t channel, const char* path, const qvoMediaBytes& bytes, int32_t repeatCount,
                       int32_t format) {
  qvoMediaDeviceList& list = qvoAudioDeviceList();
  if (qvoMediaDevice* old = list.Get(channel)) old->Close();
  qvoMediaDevice* device = list.CreateAudioDevice(channel);
  if (!device) return 1;
  device->SetPath(path);
  // No renderer of ours plays MIDI: that play fails as a device without a
  // MIDI renderer fails to render.
  bool ok = device->Open() == 0 && format != QVO_AUDIO_FORMAT_MIDI;
  // Set whether or not the open succeeded, before rendering.
  device->SetRepeatCount(repeatCount);
  ok = ok && device->Render(bytes, true, nullptr);
  if (ok) {
    // The volume is applied before Run, so playback starts at the channel's effective volume.
    device->SetVolume(g_audio.effectiveVolume[channel]);
    ok = device->Run() == 0;
  }
  if (!ok) {
    device->Close();
    device->SetState(QVO_MEDIA_FAILED);
    return 1;
  }
  device->SetState(QVO_MEDIA_PLAYING);
  return 0;
}

// ---- the end callback --------------------------------------------------------------------------
void queueEndEvent(int32_t channel) {
  // The payload is the channel number in a local variable. Inside a marked media call the
  // callbacks are invoked at once; otherwise the event is dispatched.
  qvoCallbackEvent event;
  qvoCallbackEventInit(&event, QVO_DEVICE_AUDIO, QVO_MEDIA_CALLBACK_END);
  int32_t data = channel;
  event.systemData = &data;
  event.dataSize = sizeof data;
  if (qvoMediaInCall()) {
    int32_t result = 0;
    qvoCallbacksInvoke(&event, &result);
  } else {
    qvoCallbacksDispatch(&event);
  }
}

// ---- recognising and loading -----------------------------------------------------------------
bool isStreamUrl(const char* path) { return !std::strncmp(path, "http://", 7) || !std::strncmp(path, "https://", 8); }

// The format of the media, or 0.
int32_t recognise(const std::vector<uint8_t>& bytes) {
  // The header test comes first and the container test only if it gives 0. A result of 0 means
  // neither recognised the data.
  int32_t format = qvoAudioSniffHeader(bytes.data(), bytes.size());
  if (format == 0) format = qvoAudioSniffContainer(bytes.data(), bytes.size());
  return format;
}

// Format 0 fails as undeterminable. The support check runs with error recording suspended, so its
// own errors are not recorded, and an unsupported format is reported with its number.
int32_t checkFormat(int32_t format) {
  if (format == 0) return audioFail(QVO_AUDIO_ERR_FILEFORMAT, "unable to determine file format");
  uint8_t supported;
  {
    qvoErrorSuspendScope internal;
    supported = qvoAudioIsCodecSupported(format);
  }
  if (!supported) {
    qvoErrorRecord(QVO_DEVICE_AUDIO, QVO_AUDIO_ERR_FILEFORMAT, QVO_SEVERITY_FAILURE, "file format %d is not supported",
                   format);
    return 1;
  }
  return 0;
}

int32_t playDevice(const char* path, qvoMediaBytes bytes, int32_t repeatCount, int32_t format) {
  const int32_t channel = current();
  // The lambda captures by reference. This relies on qvoMediaOnOSThread returning the body's
  // result, meaning the body has finished when it returns. The channel is read on the calling
  // thread first.
  return qvoMediaOnOSThread([&] { return playOnOSThread(channel, path, bytes, repeatCount, format); });
}

int32_t beginPlay() {
  if (!audioActive()) return audioUnavailable();
  // The play flag, held by the qvoMediaPlayScope in both play calls, rejects a play that starts
  // while another play is in progress.
  if (qvoMediaPlayFlag().load()) return audioFail(QVO_AUDIO_ERR_WRONG_STATE, "media play called recursively");
  return 0;
}

}  // namespace

// ---- internal operations --------------------------------------------------------------------------
int32_t qvoMediaStatusOf(const qvoMediaDevice* device) {
  // A null device, meaning an empty slot, reads as stopped.
  if (!device) return QVO_MEDIA_STATUS_STOPPED;
  switch (device->GetState()) {
    case QVO_MEDIA_PLAYING: return QVO_MEDIA_STATUS_PLAYING;
    case QVO_MEDIA_PAUSED: return QVO_MEDIA_STATUS_PAUSED;
    case QVO_MEDIA_FAILED: return QVO_MEDIA_STATUS_FAILED;
    default: return QVO_MEDIA_STATUS_STOPPED;
  }
}

void qvoAudioStopCurrent() {
  const int32_t channel = current();
  // The status is taken before the stop. An end event is queued only when a playing channel
  // actually stops, so stopping a paused channel sends no end event.
  const bool wasPlaying = statusOf(channel) == QVO_MEDIA_STATUS_PLAYING;
  qvoMediaOnOSThread([channel] {
    stopOnOSThread(channel);
    return 0;
  });
  if (wasPlaying && statusOf(channel) != QVO_MEDIA_STATUS_PLAYING) queueEndEvent(channel);
}

// Drains the graph's events. A COMPLETE for which OnComplete returns nonzero queues an end event
// for that pass; one that returns zero stops the device, as both abort events do. A stop detaches,
// closes and marks the device STOPPED after the loop, then queues one more end event.
void qvoAudioDevice::HandleEvents() {
  if (!graph_) return;
  bool stopped = false;
  for (int32_t event; (event = graph_->TakeEvent()) != QVO_MEDIA_EVENT_NONE;) {
    if (event == QVO_MEDIA_EVENT_COMPLETE) {
      if (OnComplete() != 0) {
        queueEndEvent(listIndex_);  // every pass that completes is told
      } else {
        Stop();
        stopped = true;
      }
    } else if (event == QVO_MEDIA_EVENT_USER_ABORT || event == QVO_MEDIA_EVENT_ERROR_ABORT) {
      Stop();
      stopped = true;
    }
  }
  if (!stopped) return;
  DetachNotify();
  Close();
  SetState(QVO_MEDIA_STOPPED);
  queueEndEvent(listIndex_);
}

// ---- subsystem ---------------------------------------------------------------------------------------
int qvoAudioInit() {
  // The block is registered before any of its fields are set.
  qvoStateBlockInit(QVO_STATE_BLOCK_AUDIO, &g_audio, sizeof g_audio);
  {
    qvoErrorSuspendScope internal;
    // Missing keys fall back to 256 and 100 without recording an error.
    g_audio.defaultVolume = qvoSettingGetIntDefault("AudioVolDefault", 256);
    g_audio.volumeScale = qvoSettingGetIntDefault("AudioVolScale", 100);
  }
  g_audio.channelCount = QVO_AUDIO_CHANNELS;
  g_audio.currentChannel = 0;
  {
    std::lock_guard<std::recursive_mutex> hold(qvoMediaLock());
    qvoAudioDeviceList().Alloc(QVO_AUDIO_CHANNELS);
  }
  // Both volumes start at the default unscaled. With a scale of 50 and a default of 256, the
  // effective volume stays 256 until a volume is set.
  for (int32_t i = 0; i < QVO_AUDIO_CHANNELS; ++i)
    g_audio.effectiveVolume[i] = g_audio.apiVolume[i] = g_audio.defaultVolume;
  qvoMediaEventsStart();
  return 0;
}

// The order is: devices closed and freed on the OS thread, then event handling stopped, load-ahead
// ended, callbacks removed, and finally the state block released.
int qvoAudioTerminate() {
  // qvoAudioCloseAllDevices: every channel closed, then every device freed.
  qvoMediaOnOSThread([] {
    qvoMediaDeviceList& list = qvoAudioDeviceList();
    for (int32_t i = 0; i < list.Capacity(); ++i)
      if (qvoMediaDevice* device = list.Get(i)) device->Close();
    list.Clear();
    return 0;
  });
  qvoMediaEventsStop();
  qvoFfmpegEndLoadAhead();
  qvoCallbacksRemove(QVO_DEVICE_AUDIO, -1, nullptr, 0, nullptr);
  qvoStateBlockRelease(QVO_STATE_BLOCK_AUDIO, &g_audio, sizeof g_audio);
  return 0;
}

// ---- API -----------------------------------------------------------------------------------------------
int32_t qvoAudioPlay(const char* path, int32_t repeatCount) {
  if (beginPlay() != 0) return 1;
  qvoMediaPlayScope play;
  // The current sound stops before the path is checked, so even a failed play, such as one with a
  // null path, ends it.
  qvoAudioStopCurrent();
  if (!path) return audioFail(QVO_AUDIO_ERR_PARAM);
  if (isStreamUrl(path))
    return audioFail(QVO_AUDIO_ERR_UNSUPPORTED,
                     "Attempted playback from http on a platform which doesn't support this.");

  if (!qvoMediaFileExists(path, QVO_DEVICE_AUDIO)) return 1;
  std::shared_ptr<std::vector<uint8_t>> bytes;
  if (!qvoMediaReadFile(path, &bytes)) return audioFail(QVO_AUDIO_ERR_DEVICE);

  // An unrecognised file takes the DefaultAudioFormat setting when that is positive. Otherwise it
  // fails in checkFormat.
  int32_t format = recognise(*bytes);
  if (format == 0) {
    qvoErrorSuspendScope internal;
    const int32_t fallback = qvoSettingGetIntDefault("DefaultAudioFormat", 0);
    if (fallback > 0) format = fallback;
  }
  if (checkFormat(format) != 0) return 1;
  // Video stops only once the format is accepted, so a rejected file leaves any video playing.
  qvoVideoStop();
  return playDevice(path, std::move(bytes), repeatCount, format);
}

int32_t qvoAudioPlayFromBuffer(const void* data, int32_t size, int32_t repeatCount) {
  if (beginPlay() != 0) return 1;
  qvoMediaPlayScope play;
  qvoAudioStopCurrent();
  // Buffers shorter than 32 bytes are rejected after the current sound has stopped.
  if (!data || size < 32) return audioFail(QVO_AUDIO_ERR_PARAM);
  // The caller may free its buffer once the call returns: the device plays
  // its own copy, from memory.
  auto bytes = std::make_shared<std::vector<uint8_t>>(static_cast<const uint8_t*>(data),
                                                      static_cast<const uint8_t*>(data) + size);
  // Buffers have no fallback format setting, so unrecognised data fails here.
  if (checkFormat(recognise(*bytes)) != 0) return 1;
  const int32_t format = recognise(*bytes);
  qvoVideoStop();
  return playDevice("", std::move(bytes), repeatCount, format);
}

void qvoAudioStop() {
  if (!audioActive()) {
    audioUnavailable();
    return;
  }
  // The mark is held for the whole stop. queueEndEvent chooses between invoking and dispatching
  // according to qvoMediaInCall.
  qvoMediaCallMark mark;
  qvoAudioStopCurrent();
}

int32_t qvoAudioPause() {
  if (!audioActive()) return audioUnavailable();
  const int32_t channel = current();
  // Checked here as well as on the OS thread. A channel that is not playing fails with WRONG_STATE
  // and no detail text.
  if (statusOf(channel) != QVO_MEDIA_STATUS_PLAYING) return audioFail(QVO_AUDIO_ERR_WRONG_STATE);
  switch (qvoMediaOnOSThread([channel] { return pauseOnOSThread(channel); })) {
    case DONE: return 0;
    case DEVICE_FAILED: return audioFail(QVO_AUDIO_ERR_DEVICE, "Audio device failed when trying to pause");
    case ALREADY_PAUSED:
      return audioFail(QVO_AUDIO_ERR_WRONG_STATE, "Attempt to pause whilst audio is already paused.");
    case AFTER_FAILURE: return audioFail(QVO_AUDIO_ERR_WRONG_STATE, "Attempt to pause after audio device has failed.");
    // NOTHING_PLAYING ends up here: an empty slot or a stopped device.
    default: return audioFail(QVO_AUDIO_ERR_WRONG_STATE, "Attempt to pause while no audio is playing.");
  }
}

int32_t qvoAudioResume() {
  if (!audioActive()) return audioUnavailable();
  const int32_t channel = current();
  // Only a paused channel goes on to the OS thread; any other status fails with WRONG_STATE.
  if (statusOf(channel) != QVO_MEDIA_STATUS_PAUSED) return audioFail(QVO_AUDIO_ERR_WRONG_STATE);
  switch (qvoMediaOnOSThread([channel] { return resumeOnOSThread(channel); })) {
    case DONE: return 0;
    case DEVICE_FAILED:
      return audioFail(QVO_AUDIO_ERR_DEVICE, "Audio device failed when attempting to resume after pause.");
    case NOTHING_PAUSED: return audioFail(QVO_AUDIO_ERR_WRONG_STATE, "Attempt to resume while no audio is paused.");
    case STILL_PLAYING: return audioFail(QVO_AUDIO_ERR_WRONG_STATE, "Attempt to resume whilst audio is playing.");
    case AFTER_FAILURE: return audioFail(QVO_AUDIO_ERR_WRONG_STATE, "Attempt to resume after audio device has failed.");
    default: return audioFail(QVO_AUDIO_ERR_WRONG_STATE, "Attempt to resume while no audio is playing.");
  }
}

uint8_t qvoAudioIsPlaying() {
  if (!audioActive()) {
    audioUnavailable();
    return 0;
  }
  return statusOf(current()) == QVO_MEDIA_STATUS_PLAYING ? 1 : 0;
}

uint8_t qvoAudioIsCodecSupported(int32_t codec) {
  if (!audioActive()) return 0;
  // The range 0..8 matches the nine table entries. Codec 0 is in range but always unsupported, and
  // records no error.
  if (codec < 0 || codec > 8) {
    audioFail(QVO_AUDIO_ERR_PARAM, "enum out of range");
    return 0;
  }
  static const char* const kSettings[] = {
      nullptr,
      "WinMobAudioSupportMIDI",
      "WinMobAudioSupportMP3",
      "WinMobAudioSupportAAC",
      "WinMobAudioSupportAACPLUS",
      "WinMobAudioSupportQCP",
      "WinMobAudioSupportPCM",
      "WinMobAudioSupportSPF",
      "WinMobAudioSupportAMR",
  };
  if (codec == 0) return 0;
  int32_t value = 0;
  bool present;
  {
    qvoErrorSuspendScope internal;
    present = qvoSettingGetInt(kSettings[codec], &value) == 0;
  }
  // Only the low byte counts: 257 gives 1 and 256 gives 0.
  if (present) return uint8_t(value & 0xFF);
  // Without a setting, MIDI, MP3 and PCM report supported, though playOnOSThread still fails any
  // MIDI play.
  return codec == QVO_AUDIO_FORMAT_MIDI || codec == QVO_AUDIO_FORMAT_MP3 || codec == QVO_AUDIO_FORMAT_PCM ? 1 : 0;
}

int32_t qvoAudioGetInt(int32_t property) {
  // Availability answers without an error even when the subsystem is stopped.
  if (property == QVO_AUDIO_AVAILABLE) return audioActive() ? 1 : 0;
  if (!audioActive()) {
    audioUnavailable();
    return -1;
  }
  const int32_t channel = current();
  switch (property) {
    case QVO_AUDIO_VOLUME: return g_audio.apiVolume[channel];
    case QVO_AUDIO_STATUS: return statusOf(channel);
    // Playing or paused devices report their position. A failed device reports its duration, and
    // anything else reports 0.
    case QVO_AUDIO_POSITION: {
      std::lock_guard<std::recursive_mutex> hold(qvoMediaLock());
      const qvoMediaDevice* device = qvoAudioDeviceList().Get(channel);
      if (!device) return 0;
      switch (device->GetState()) {
        case QVO_MEDIA_PLAYING:
        case QVO_MEDIA_PAUSED: return int32_t(device->GetPosition());
        case QVO_MEDIA_FAILED: return int32_t(device->GetDuration());
        default: return 0;
      }
    }
    case QVO_AUDIO_VOLUME_DEFAULT: return g_audio.defaultVolume;
    case QVO_AUDIO_CHANNEL: return channel;
    case QVO_AUDIO_NUM_CHANNELS: return g_audio.channelCount;
    case QVO_AUDIO_PROPERTY_7: return 0;
    case QVO_AUDIO_DURATION: {
      std::lock_guard<std::recursive_mutex> hold(qvoMediaLock());
      const qvoMediaDevice* device = qvoAudioDeviceList().Get(channel);
      return device ? int32_t(device->GetDuration()) : 0;
    }
    case QVO_AUDIO_STREAMING: return 0;
    default:
      audioFail(QVO_AUDIO_ERR_PARAM);
      return -1;
  }
}

int32_t qvoAudioSetInt(int32_t property, int32_t value) {
  if (!audioActive()) return audioUnavailable();
  const int32_t channel = current();
  switch (property) {
    case QVO_AUDIO_VOLUME: {
      // For example, with a scale of 50, a value of 300 clamps to 256 and gives an effective
      // volume of 128. Integer division truncates: a scale of 33 with a volume of 10 gives 3.
      const int32_t volume = value < 0 ? 0 : (value > 256 ? 256 : value);
      g_audio.apiVolume[channel] = volume;
      g_audio.effectiveVolume[channel] = g_audio.volumeScale * volume / 100;
      std::lock_guard<std::recursive_mutex> hold(qvoMediaLock());
      if (qvoMediaDevice* device = qvoAudioDeviceList().Get(channel))
        device->SetVolume(g_audio.effectiveVolume[channel]);
      return 0;
    }
    case QVO_AUDIO_STATUS:
      return audioFail(QVO_AUDIO_ERR_PARAM, "It is not allowed to change the audio device status in this way.");
    case QVO_AUDIO_POSITION: {
      std::lock_guard<std::recursive_mutex> hold(qvoMediaLock());
      qvoMediaDevice* device = qvoAudioDeviceList().Get(channel);
      // Only a playing or paused device accepts a position. Otherwise the call returns 1 without
      // recording an error.
      if (!device || device->GetState() == QVO_MEDIA_STOPPED || device->GetState() == QVO_MEDIA_FAILED) return 1;
      device->SetPosition(value);
      return 0;
    }
    case QVO_AUDIO_CHANNEL:
      // Valid channels are 0 to channelCount-1. With 16 channels, 16 fails.
      if (value < 0 || value >= g_audio.channelCount) {
        qvoErrorRecord(QVO_DEVICE_AUDIO, QVO_AUDIO_ERR_PARAM, QVO_SEVERITY_FAILURE,
                       "Can't set channel to %d, max number of channels is %d", value, g_audio.channelCount);
        return 1;
      }
      g_audio.currentChannel = value;
      return 0;
    default: return audioFail(QVO_AUDIO_ERR_PARAM);
  }
}

// ---- suspend, resume and the device hooks ---------------------------------------------------------
namespace {
// Whether the channels go on playing while the game is in the background;
// an absent setting is no error.
bool playsInBackground() {
  qvoErrorSuspendScope internal;
  return qvoSettingGetBoolDefault("AudioAllowBackground", false);
}
}  // namespace

void qvoAudioOnAppSuspend() {
  // Nothing happens when background play is allowed or audio is stopped. Errors are suspended, and
  // each channel is made current so that qvoAudioPause acts on it. Every channel's status is
  // recorded and playing ones are paused. The caller's channel is restored at the end.
  if (playsInBackground() || !audioActive()) return;
  qvoErrorSuspendScope internal;
  const int32_t remembered = current();
  for (int32_t channel = 0; channel < QVO_AUDIO_CHANNELS; ++channel) {
    g_audio.currentChannel = channel;
    const int32_t status = statusOf(channel);
    g_audio.pausedBySuspend[channel] = status;
    if (status == QVO_MEDIA_STATUS_PLAYING) qvoAudioPause();
  }
  g_audio.currentChannel = remembered;
}

// Resumes channels recorded as PLAYING and clears each record. The loop stops at the first
// failure, so later channels keep their PLAYING record and are tried again at the next resume.
void qvoAudioOnAppResume() {
  if (playsInBackground() || !audioActive()) return;
  qvoErrorSuspendScope internal;
  const int32_t remembered = current();
  for (int32_t channel = 0; channel < QVO_AUDIO_CHANNELS; ++channel) {
    if (g_audio.pausedBySuspend[channel] != QVO_MEDIA_STATUS_PLAYING) continue;
    g_audio.pausedBySuspend[channel] = 0;
    g_audio.currentChannel = channel;
    if (qvoAudioResume() != 0) break;
  }
  g_audio.currentChannel = remembered;
}

// Returns the API volume, not the scaled effective one, and -1 when audio is stopped.
int32_t qvoAudioHookGetVolume() { return audioActive() ? g_audio.apiVolume[current()] : -1; }

void qvoAudioHookSetVolume(int32_t volume) {
  // Goes through qvoAudioSetInt, so the value is clamped and scaled there.
  if (audioActive()) qvoAudioSetInt(QVO_AUDIO_VOLUME, volume);
}

void qvoAudioHookPause() {
  // Pauses only a playing current channel, so this hook never records a wrong-state error.
  if (audioActive() && statusOf(current()) == QVO_MEDIA_STATUS_PLAYING) qvoAudioPause();
}
