// Video playback: one video at a time, its pictures drawn into a rectangle
// of the drawing surface (its sound heard through the output), or a JPEG
// still drawn there at once. The device lives in the one slot of the video
// device list and is touched on the OS thread.
#include <cstring>
#include <memory>
#include <vector>

#include "host/core/callbacks/callbacks.h"
#include "host/core/config/config.h"
#include "host/core/error/error.h"
#include "host/core/file/api/file_api.h"
#include "host/core/surface/surface.h"
#include "host/core/system/state_blocks.h"
#include "host/core/system/subsystems.h"
#include "host/devices/media/media.h"
#include "host/devices/media/media_device.h"
#include "host/devices/media/media_internal.h"
#include "host/devices/media/media_sniff.h"

namespace {

// State block 18 (the media-play flag is shared: qvoMediaPlayFlag).
struct VideoState {
  // The volume given to the device: volumeScale * apiVolume / 100.
  int32_t effectiveVolume;
  // A percentage, from VideoVolScale (100 when unset).
  int32_t volumeScale;
  // The last volume set through the API, kept within 0 to 256.
  int32_t apiVolume;
  // From VideoVolDefault (256 when unset).
  int32_t defaultVolume;
  // Set only when a suspend paused the video, so a resume restarts only what the suspend stopped.
  uint8_t pausedBySuspend;
  int32_t x, y, width, height;  // the rectangle of the last play
};
VideoState g_video;

bool videoActive() { return qvoSubsystemIsActive(QVO_SUBSYSTEM_VIDEO); }

// The detail goes through "%s" and is never read as a format; the 1 returned lets callers pass it
// straight back as their failure.
int32_t videoFail(int32_t code, const char* detail = nullptr) {
  qvoErrorRecord(QVO_DEVICE_VIDEO, code, QVO_SEVERITY_FAILURE, detail ? "%s" : nullptr, detail);
  return 1;
}

int32_t statusNow() {
  // The status of slot 0 is read under the media lock, as the device there is made and removed on
  // the OS thread.
  std::lock_guard<std::recursive_mutex> hold(qvoMediaLock());
  return qvoMediaStatusOf(qvoVideoDeviceList().Get(0));
}

void surfaceSize(int32_t* width, int32_t* height) {
  // The image starts zeroed, so if the call leaves it untouched the size reads as 0 x 0; errors
  // from the call are suspended and not recorded.
  qvoPixelImage image{};
  qvoErrorSuspendScope internal;
  qvoMediaSurfaceImage(&image);
  *width = int32_t(image.width);
  *height = int32_t(image.height);
}

}  // namespace

// ---- the device -------------------------------------------------------------------------------------
class qvoVideoDevice : public qvoMediaDevice {
 public:
  qvoVideoDevice(int32_t listIndex, uint32_t generation) : qvoMediaDevice(qvoMediaKind::VIDEO, listIndex, generation) {}
  // The graph's thread draws into this device's rectangle: it ends before
  // the rectangle goes.
  ~qvoVideoDevice() override { Close(); }

  // Whether an output was taken is kept for RenderVideo, which plays the sound only then.
  int32_t Open() override {
    // Without an output the pictures still play, silently.
    withSound_ = qvoMediaAcquireOutput();
    return qvoMediaDevice::Open();
  }

  int32_t Stop() override {
    DetachNotify();
    return qvoMediaDevice::Stop();
  }

  void HandleEvents() override {
    if (!graph_) return;
    bool stopped = false;
    // All events waiting are taken in one turn. When a completion is answered with anything but 0,
    // the video goes on; a completion answered with 0, or either abort, stops it.
    for (int32_t event; (event = graph_->TakeEvent()) != QVO_MEDIA_EVENT_NONE;) {
      if (event == QVO_MEDIA_EVENT_COMPLETE) {
        if (OnComplete() == 0) {
          Stop();
          stopped = true;
        }
      } else if (event == QVO_MEDIA_EVENT_USER_ABORT || event == QVO_MEDIA_EVENT_ERROR_ABORT) {
        Stop();
        stopped = true;
      }
    }
    // However many stops happened in the loop, the device is closed, marked stopped and the end
    // queued only once.
    if (!stopped) return;
    // Unlike audio, a restart tells nobody; the end does.
    Close();
    SetState(QVO_MEDIA_STOPPED);
    qvoVideoQueueEndEvent();
  }

  // The rectangle has to be set before RenderVideo, since drawFrame reads it from the graph's
  // thread.
  void SetRect(int32_t x, int32_t y, int32_t width, int32_t height) {
    x_ = x;
    y_ = y;
    width_ = width;
    height_ = height;
  }

  bool RenderVideo(qvoMediaBytes bytes) {
    // The sink passes this device as the context, so drawFrame finds its rectangle.
    const qvoMediaFrameSink sink{&qvoVideoDevice::drawFrame, this};
    return Render(std::move(bytes), withSound_, &sink);
  }

 private:
  // On the graph's thread: the picture scaled into the rectangle.
  static void drawFrame(void* context, const uint8_t* rgb, int32_t width, int32_t height, int32_t pitch) {
    auto* self = static_cast<qvoVideoDevice*>(context);
    qvoImageTarget target{{}, self->x_, self->y_, self->width_, self->height_};
    // When no surface image can be had, the picture is dropped and nothing is presented.
    if (!qvoMediaSurfaceImage(&target.image)) return;
    qvoImageScaleBilinear(rgb, width, height, pitch, target);
    // The same rectangle the picture was scaled into is presented.
    qvoMediaSurfaceFramePresent(self->x_, self->y_, self->width_, self->height_);
  }

  bool withSound_ = false;
  int32_t x_ = 0, y_ = 0, width_ = 0, height_ = 0;
};

qvoMediaDevice* qvoVideoDeviceMake(int32_t listIndex, uint32_t generation) {
  // Null when allocation fails, which playVideoOnOSThread treats as a failed play.
  return new (std::nothrow) qvoVideoDevice(listIndex, generation);
}

namespace {

// ---- bodies on the OS thread ----------------------------------------------------------------------
int32_t playVideoOnOSThread(const char* path, const qvoMediaBytes& bytes, int32_t repeatCount, int32_t x, int32_t y,
                            int32_t width, int32_t height) {
  // Slot 0 is the only slot the video list is given at init.
  auto* device = static_cast<qvoVideoDevice*>(qvoVideoDeviceList().CreateVideoDevice(0));
  if (!device) return 1;
  device->SetPath(path);
  device->SetRect(x, y, width, height);
  // The repeat count is set whether or not Open succeeded, but the media is rendered only after an
  // Open that returned 0.
  bool ok = device->Open() == 0;
  device->SetRepeatCount(repeatCount);
  ok = ok && device->RenderVideo(bytes);
  if (ok) {
    // The volume is applied before Run, so the first sound is heard at the current volume.
    device->ApplyVolume(g_video.effectiveVolume);
    ok = device->Run() == 0;
  }
  // A failure at any step closes the device and leaves it marked failed, with 1 returned.
  if (!ok) {
    device->Close();
    device->SetState(QVO_MEDIA_FAILED);
    return 1;
  }
  device->SetState(QVO_MEDIA_PLAYING);
  return 0;
}

void stopVideoOnOSThread() {
  qvoMediaDevice* device = qvoVideoDeviceList().Get(0);
  if (!device) return;
  const int32_t state = device->GetState();
  // Only a playing or paused video is stopped; in any other state this does nothing.
  if (state != QVO_MEDIA_PLAYING && state != QVO_MEDIA_PAUSED) return;
  // A failing Stop marks the device failed instead of stopped; it is closed either way.
  device->SetState(device->Stop() != 0 ? QVO_MEDIA_FAILED : QVO_MEDIA_STOPPED);
  device->Close();
}

// The API maps these outcomes: done to 0, a device failure to 1 with the device closed and failed,
// and a wrong state to a recorded error.
enum VideoOutcome : int32_t { VIDEO_DONE = 0, VIDEO_DEVICE_FAILED, VIDEO_WRONG_STATE };

int32_t pauseVideoOnOSThread() {
  qvoMediaDevice* device = qvoVideoDeviceList().Get(0);
  // Pausing needs a device in the playing state.
  if (!device || device->GetState() != QVO_MEDIA_PLAYING) return VIDEO_WRONG_STATE;
  if (device->Pause() != 0) {
    device->SetState(QVO_MEDIA_FAILED);
    device->Close();
    return VIDEO_DEVICE_FAILED;
  }
  device->SetState(QVO_MEDIA_PAUSED);
  return VIDEO_DONE;
}

int32_t resumeVideoOnOSThread() {
  qvoMediaDevice* device = qvoVideoDeviceList().Get(0);
  // Resuming needs a device in the paused state, and uses Run to go on.
  if (!device || device->GetState() != QVO_MEDIA_PAUSED) return VIDEO_WRONG_STATE;
  if (device->Run() != 0) {
    device->SetState(QVO_MEDIA_FAILED);
    device->Close();
    return VIDEO_DEVICE_FAILED;
  }
  device->SetState(QVO_MEDIA_PLAYING);
  return VIDEO_DONE;
}

// ---- checks ---------------------------------------------------------------------------------------------
bool checkRect(int32_t x, int32_t y, int32_t width, int32_t height) {
  int32_t surfaceWidth, surfaceHeight;
  surfaceSize(&surfaceWidth, &surfaceHeight);
  // The rectangle passes if it reaches the surface at all, edges included: on a 32 x 24 surface x
  // = 32 passes and x = 33 fails, and x = -16 with width 16 passes. A rejected rectangle queues an
  // end instead of an error, and the callers return 0.
  if (x <= surfaceWidth && y <= surfaceHeight && x + width >= 0 && y + height >= 0) return true;
  qvoVideoQueueEndEvent();
  return false;
}

bool checkVideoFormat(const qvoMediaCodes& codes) {
  auto supported = [](int32_t code) { return qvoVideoIsCodecSupported(code) != 0; };
  // A JPEG container or video stream passes without the codec list; an audio code of 0 means no
  // sound track and also passes.
  if ((codes.container == QVO_VIDEO_FORMAT_JPEG || supported(codes.container)) &&
      (codes.video == QVO_VIDEO_FORMAT_JPEG || supported(codes.video)) && (codes.audio == 0 || supported(codes.audio)))
    return true;
  videoFail(QVO_VIDEO_ERR_FILEFORMAT, "platform does not support this file format");
  return false;
}

// The container of the media: 0 with the error recorded when it is not
// recognised or not supported.
int32_t recogniseVideo(const std::vector<uint8_t>& bytes) {
  qvoMediaCodes codes{};
  // The codes start zeroed; bytes that cannot be sniffed record an error and yield 0.
  if (!qvoVideoSniffBytes(bytes.data(), bytes.size(), &codes)) {
    videoFail(QVO_VIDEO_ERR_FILEFORMAT, "unable to determine file format");
    return 0;
  }
  return checkVideoFormat(codes) ? codes.container : 0;
}

int32_t beginVideoPlay() {
  // A play is refused while video is inactive, or while the shared play flag shows that a media
  // play is already under way.
  if (!videoActive()) return videoFail(QVO_VIDEO_ERR_UNAVAIL);
  if (qvoMediaPlayFlag().load()) return videoFail(QVO_VIDEO_ERR_WRONG_STATE, "media play called recursively");
  return 0;
}

void stopAudio() {
  // Audio is stopped only when its subsystem is active, with its errors suspended.
  if (!qvoSubsystemIsActive(QVO_SUBSYSTEM_AUDIO)) return;
  qvoErrorSuspendScope internal;
  qvoAudioStopCurrent();
}

void storeRect(int32_t x, int32_t y, int32_t width, int32_t height) {
  g_video.x = x;
  g_video.y = y;
  g_video.width = width;
  g_video.height = height;
}

int32_t playVideoDevice(const char* path, qvoMediaBytes bytes, int32_t repeatCount, int32_t x, int32_t y, int32_t width,
                        int32_t height) {
  // The device is touched only on the OS thread, so the play runs there and its result is
  // returned.
  return qvoMediaOnOSThread([&] { return playVideoOnOSThread(path, bytes, repeatCount, x, y, width, height); });
}

}  // namespace

// ---- internal ---------------------------------------------------------------------------------------------
void qvoVideoQueueEndEvent() {
  qvoCallbackEvent event;
  qvoCallbackEventInit(&event, QVO_DEVICE_VIDEO, QVO_MEDIA_CALLBACK_END);
  // Inside a media call the end callback is invoked at once; otherwise it is dispatched, to be
  // delivered when the queue is processed.
  if (qvoMediaInCall()) {
    int32_t result = 0;
    qvoCallbacksInvoke(&event, &result);
  } else {
    qvoCallbacksDispatch(&event);
  }
}

void qvoVideoStopCurrent() {
  // The status is taken before the stop, so an end is told only for a video that was playing and
  // now is not: stopping a paused or stopped video tells no end.
  const bool wasPlaying = statusNow() == QVO_MEDIA_STATUS_PLAYING;
  qvoMediaOnOSThread([] {
    stopVideoOnOSThread();
    return 0;
  });
  if (wasPlaying && statusNow() != QVO_MEDIA_STATUS_PLAYING) qvoVideoQueueEndEvent();
}

// ---- subsystem -------------------------------------------------------------------------------------------
int qvoVideoInit() {
  // Errors are suspended while the settings are read, so missing settings fall back to 256 and 100
  // and record nothing.
  qvoStateBlockInit(QVO_STATE_BLOCK_VIDEO, &g_video, sizeof g_video);
  {
    qvoErrorSuspendScope internal;
    g_video.defaultVolume = qvoSettingGetIntDefault("VideoVolDefault", 256);
    g_video.volumeScale = qvoSettingGetIntDefault("VideoVolScale", 100);
  }
  // Until the first volume is set, the effective volume is the default without the scale.
  g_video.apiVolume = g_video.effectiveVolume = g_video.defaultVolume;
  qvoMediaOnOSThread([] {
    // The single slot is made on the OS thread, as every use of the list is.
    qvoVideoDeviceList().Alloc(1);
    return 0;
  });
  qvoMediaEventsStart();
  return 0;
}

int qvoVideoTerminate() {
  qvoMediaOnOSThread([] {
    // The list is cleared on the OS thread before events stop; then the video callbacks are
    // removed and the state block released.
    qvoVideoDeviceList().Clear();
    return 0;
  });
  qvoMediaEventsStop();
  qvoCallbacksRemove(QVO_DEVICE_VIDEO, -1, nullptr, 0, nullptr);
  qvoStateBlockRelease(QVO_STATE_BLOCK_VIDEO, &g_video, sizeof g_video);
  return 0;
}

// ---- API ----------------------------------------------------------------------------------------------------
int32_t qvoVideoPlay(const char* path, int32_t repeatCount, int32_t x, int32_t y, int32_t width, int32_t height) {
  if (beginVideoPlay() != 0) return 1;
  qvoMediaPlayScope play;
  // A negative size is a parameter error; a zero width or height means the surface's, for example
  // 32 on a 32 x 24 surface.
  if (!path || width < 0 || height < 0) return videoFail(QVO_VIDEO_ERR_PARAM);
  int32_t surfaceWidth, surfaceHeight;
  surfaceSize(&surfaceWidth, &surfaceHeight);
  if (width == 0) width = surfaceWidth;
  if (height == 0) height = surfaceHeight;

  if (!qvoMediaFileExists(path, QVO_DEVICE_VIDEO)) return 1;
  // A rectangle off the surface ends with an end event and 0, not an error.
  if (!checkRect(x, y, width, height)) return 0;

  std::shared_ptr<std::vector<uint8_t>> bytes;
  if (!qvoMediaReadFile(path, &bytes)) return videoFail(QVO_VIDEO_ERR_DEVICE);
  // Bytes that are not recognised fall back to DefaultVideoFormat; when that is unset or not
  // positive, 1 is returned with recogniseVideo's error kept.
  int32_t container = recogniseVideo(*bytes);
  if (container == 0) {
    qvoErrorSuspendScope internal;
    container = qvoSettingGetIntDefault("DefaultVideoFormat", 0);
  }
  if (container <= 0) return 1;

  // A still leaves the audio playing; a video stops it. Any current video is stopped and the
  // rectangle stored before the new one starts.
  if (container != QVO_VIDEO_FORMAT_JPEG) stopAudio();
  qvoVideoStop();
  storeRect(x, y, width, height);
  if (container == QVO_VIDEO_FORMAT_JPEG) return qvoVideoDrawJpegFile(path, repeatCount, x, y, width, height);
  return playVideoDevice(path, std::move(bytes), repeatCount, x, y, width, height);
}

int32_t qvoVideoPlayFromBuffer(const void* data, int32_t size, int32_t repeatCount, int32_t x, int32_t y,
                               int32_t width, int32_t height) {
  if (beginVideoPlay() != 0) return 1;
  qvoMediaPlayScope play;
  // The buffer is copied, so the caller's memory is needed only during this call, and the JPEG
  // still is drawn from it directly.
  if (!data || size <= 0) return videoFail(QVO_VIDEO_ERR_PARAM);
  int32_t surfaceWidth, surfaceHeight;
  surfaceSize(&surfaceWidth, &surfaceHeight);
  if (width == 0) width = surfaceWidth;
  if (height == 0) height = surfaceHeight;
  if (!checkRect(x, y, width, height)) return 0;
  auto bytes = std::make_shared<std::vector<uint8_t>>(static_cast<const uint8_t*>(data),
                                                      static_cast<const uint8_t*>(data) + size);
  const int32_t container = recogniseVideo(*bytes);
  // Unlike a file, a buffer has no DefaultVideoFormat fallback.
  if (container == 0) return 1;
  if (container != QVO_VIDEO_FORMAT_JPEG) stopAudio();
  qvoVideoStopCurrent();
  storeRect(x, y, width, height);
  if (container == QVO_VIDEO_FORMAT_JPEG) return qvoVideoDrawJpeg(data, size, repeatCount, x, y, width, height);
  // A buffer play has an empty path.
  return playVideoDevice("", std::move(bytes), repeatCount, x, y, width, height);
}

void qvoVideoStop() {
  // It does nothing while video is inactive; the call mark around the stop lets its end be invoked
  // at once.
  if (!videoActive()) return;
  qvoMediaCallMark mark;
  qvoVideoStopCurrent();
}

int32_t qvoVideoPause() {
  if (!videoActive()) return videoFail(QVO_VIDEO_ERR_UNAVAIL);
  // The status is checked before the hop to the OS thread, and checked again there; a change in
  // between gives the wrong-state error with its detail.
  if (statusNow() != QVO_MEDIA_STATUS_PLAYING) return videoFail(QVO_VIDEO_ERR_WRONG_STATE);
  qvoMediaCallMark mark;
  switch (qvoMediaOnOSThread(pauseVideoOnOSThread)) {
    case VIDEO_DONE: return 0;
    case VIDEO_DEVICE_FAILED: return 1;
    default: return videoFail(QVO_VIDEO_ERR_WRONG_STATE, "Attempt to pause while no video is palying.");
  }
}

int32_t qvoVideoResume() {
  if (!videoActive()) return videoFail(QVO_VIDEO_ERR_UNAVAIL);
  // A resume is allowed only from the paused status.
  if (statusNow() != QVO_MEDIA_STATUS_PAUSED) return videoFail(QVO_VIDEO_ERR_WRONG_STATE);
  qvoMediaCallMark mark;
  switch (qvoMediaOnOSThread(resumeVideoOnOSThread)) {
    case VIDEO_DONE: return 0;
    case VIDEO_DEVICE_FAILED: return 1;
    default: return videoFail(QVO_VIDEO_ERR_WRONG_STATE, "Attempt to resume while video isn't paused.");
  }
}

uint8_t qvoVideoIsPlaying() {
  if (!videoActive()) {
    videoFail(QVO_VIDEO_ERR_UNAVAIL);
    return 0;
  }
  // While video is inactive the error is recorded and 0 returned.
  return statusNow() == QVO_MEDIA_STATUS_PLAYING ? 1 : 0;
}

uint8_t qvoVideoIsCodecSupported(int32_t code) {
  if (!videoActive()) {
    videoFail(QVO_VIDEO_ERR_UNAVAIL);
    return 0;
  }
  // The same list is used for containers, video streams and, through checkVideoFormat, the audio
  // stream.
  switch (code) {
    case QVO_VIDEO_FORMAT_MP4:
    case QVO_VIDEO_FORMAT_JPEG:
    case QVO_VIDEO_FORMAT_MPEG4:
    case QVO_VIDEO_FORMAT_H264:
    case QVO_VIDEO_FORMAT_AAC: return 1;
    default: return 0;
  }
}

int32_t qvoVideoGetInt(int32_t property) {
  // Availability is answered without an error even while video is inactive; any other property
  // then returns -1.
  if (property == QVO_VIDEO_AVAILABLE) return videoActive() ? 1 : 0;
  if (!videoActive()) {
    videoFail(QVO_VIDEO_ERR_UNAVAIL);
    return -1;
  }
  switch (property) {
    case QVO_VIDEO_VOLUME: return g_video.apiVolume;
    case QVO_VIDEO_STATUS: return statusNow();
    case QVO_VIDEO_POSITION: {
      // Status and position are read under one hold of the lock, so both come from the same
      // device.
      std::lock_guard<std::recursive_mutex> hold(qvoMediaLock());
      const qvoMediaDevice* device = qvoVideoDeviceList().Get(0);
      const int32_t status = qvoMediaStatusOf(device);
      return status == QVO_MEDIA_STATUS_PLAYING || status == QVO_MEDIA_STATUS_PAUSED ? int32_t(device->GetPosition())
                                                                                     : 0;
    }
    case QVO_VIDEO_VOLUME_DEFAULT: return g_video.defaultVolume;
    default:
      videoFail(QVO_VIDEO_ERR_PARAM);
      return -1;
  }
}

int32_t qvoVideoSetInt(int32_t property, int32_t value) {
  if (!videoActive()) return videoFail(QVO_VIDEO_ERR_UNAVAIL);
  if (property != QVO_VIDEO_VOLUME) return videoFail(QVO_VIDEO_ERR_PARAM);
  // The value is clamped to 0 to 256, then scaled: with a scale of 50, 300 becomes an API volume
  // of 256 and an effective 128.
  const int32_t volume = value < 0 ? 0 : (value > 256 ? 256 : value);
  g_video.apiVolume = volume;
  g_video.effectiveVolume = g_video.volumeScale * volume / 100;
  std::lock_guard<std::recursive_mutex> hold(qvoMediaLock());
  // A device in slot 0 takes the new volume at once; a later play applies it too.
  if (qvoMediaDevice* device = qvoVideoDeviceList().Get(0)) device->ApplyVolume(g_video.effectiveVolume);
  return 0;
}

// ---- suspend, resume and the device hooks ---------------------------------------------------------------
namespace {
bool allowBackground() {
  qvoErrorSuspendScope internal;
  // VideoAllowBackground, false when unset; with it set, suspend and resume leave the video alone.
  return qvoSettingGetBoolDefault("VideoAllowBackground", false);
}
}  // namespace

void qvoVideoOnAppSuspend() {
  if (allowBackground() || !videoActive()) return;
  if (statusNow() != QVO_MEDIA_STATUS_PLAYING) return;
  // The pause runs with errors suspended, so a suspend records no error.
  qvoErrorSuspendScope internal;
  qvoVideoPause();
  g_video.pausedBySuspend = 1;
}

void qvoVideoOnAppResume() {
  if (allowBackground() || !videoActive() || !g_video.pausedBySuspend) return;
  // The flag is cleared before the resume, so a second app resume does nothing.
  g_video.pausedBySuspend = 0;
  qvoErrorSuspendScope internal;
  qvoVideoResume();
}

// -1 stands for the volume while video is inactive.
int32_t qvoVideoHookGetVolume() { return videoActive() ? g_video.apiVolume : -1; }

void qvoVideoHookSetVolume(int32_t volume) {
  if (videoActive()) qvoVideoSetInt(QVO_VIDEO_VOLUME, volume);
}

void qvoVideoHookPause() {
  // The hooks pause and resume only from the matching status, so they never record a wrong-state
  // error.
  if (videoActive() && statusNow() == QVO_MEDIA_STATUS_PLAYING) qvoVideoPause();
}

void qvoVideoHookResume() {
  if (videoActive() && statusNow() == QVO_MEDIA_STATUS_PAUSED) qvoVideoResume();
}
