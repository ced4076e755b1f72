// The platform's audio on SDL2: one output stream and one mono capture, in
// exactly the format the sound device asks for (SDL converts from whatever
// the device offers). SDL's audio threads call the device's fill and capture
// functions.
#include <SDL2/SDL.h>
#include <dlfcn.h>

#include <atomic>
#include <cstring>

#include "host/core/util/qvo_string.h"
#include "host/devices/sound/sound_platform.h"

namespace {

struct Stream {
  SDL_AudioDeviceID device = 0;
  int32_t channels = 1;
  qvoSoundPlatformFill fill = nullptr;
  qvoSoundPlatformCapture capture = nullptr;
  void* context = nullptr;
};

Stream g_output;
Stream g_capture;
char g_error[256] = "";

void keepError(const char* what) { qvoStrFormat(g_error, sizeof g_error, "%s: %s", what, SDL_GetError()); }

void SDLCALL outputCallback(void*, Uint8* stream, int length) {
  const int frameBytes = int(sizeof(int16_t)) * g_output.channels;
  g_output.fill(g_output.context, reinterpret_cast<int16_t*>(stream), length / frameBytes);
}

void SDLCALL captureCallback(void*, Uint8* stream, int length) {
  g_capture.capture(g_capture.context, reinterpret_cast<const int16_t*>(stream), length / int(sizeof(int16_t)));
}

// ALSA tells every failed probe for a sound card on standard error, a
// screen of lines on a machine without one. Its messages go nowhere: the
// sound device says in one line when there is no output.
void ignoreAlsaMessage(const char*, int, const char*, int, const char*, ...) {}

void quietAlsa() {
  static bool done = false;
  if (done) return;
  done = true;
  using Handler = void (*)(const char* file, int line, const char* function, int error, const char* format, ...);
  void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);  // kept: the handler stays set
  if (!alsa) return;
  if (auto setHandler = reinterpret_cast<int (*)(Handler)>(dlsym(alsa, "snd_lib_error_set_handler")))
    setHandler(ignoreAlsaMessage);
}

// The sound device follows a failed stereo open with a mono one, and music
// tries both again whenever it starts; where SDL's ALSA back end finds no
// card, each quit waits for its hot-plug thread's sleep of up to 100 ms.
// So a quit after a failed open, with nothing open, is put off: SDL's audio
// stays up for the next start to find (the process's SDL_Quit ends it),
// unless that start names another driver.
bool g_lastOpenFailed = false;
bool g_quitPutOff = false;

bool driverNamedElsewhere() {
  const char* named = SDL_getenv("SDL_AUDIODRIVER");
  const char* current = SDL_GetCurrentAudioDriver();
  return named && *named && (!current || SDL_strcasecmp(named, current) != 0);
}

bool init() {
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  quietAlsa();
  if (g_quitPutOff) {
    g_quitPutOff = false;
    if (!driverNamedElsewhere()) return true;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) return true;
  keepError("SDL audio");
  return false;
}

void quit() {
  if (g_lastOpenFailed && !g_output.device && !g_capture.device) {
    g_quitPutOff = true;
    return;
  }
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

SDL_AudioDeviceID open(Stream& stream, bool capture, int32_t rate, int32_t channels, int32_t frames,
                       SDL_AudioCallback callback) {
  SDL_AudioSpec want{};
  want.freq = rate;
  want.format = AUDIO_S16SYS;
  want.channels = Uint8(channels);
  want.samples = Uint16(frames);
  want.callback = callback;
  SDL_AudioSpec have{};
  stream.channels = channels;
  const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, capture ? 1 : 0, &want, &have, 0);
  g_lastOpenFailed = device == 0;
  if (device == 0) {
    keepError(capture ? "SDL capture" : "SDL output");
    return 0;
  }
  stream.device = device;
  SDL_PauseAudioDevice(device, 0);
  return device;
}

void close(Stream& stream) {
  if (stream.device) SDL_CloseAudioDevice(stream.device);  // waits for its callback to end
  stream = Stream{};
}

bool outputOpen(const qvoSoundPlatformFormat& format, qvoSoundPlatformFill fill, void* context) {
  if (g_output.device) return false;
  g_output.fill = fill;
  g_output.context = context;
  if (open(g_output, false, format.rate, format.channels, format.frames, outputCallback)) return true;
  g_output = Stream{};
  return false;
}

void outputClose() { close(g_output); }

void outputLock() {
  if (g_output.device) SDL_LockAudioDevice(g_output.device);
}

void outputUnlock() {
  if (g_output.device) SDL_UnlockAudioDevice(g_output.device);
}

bool captureOpen(int32_t rate, qvoSoundPlatformCapture capture, void* context) {
  if (g_capture.device) return false;
  g_capture.capture = capture;
  g_capture.context = context;
  // Capture arrives in chunks of about 10 ms; the device re-chunks them.
  int32_t frames = 256;
  while (frames < rate / 100 && frames < 4096) frames *= 2;
  if (open(g_capture, true, rate, 1, frames, captureCallback)) return true;
  g_capture = Stream{};
  return false;
}

void captureClose() { close(g_capture); }

const char* lastError() { return g_error; }

const qvoSoundPlatform kSdlAudio = {
    init, quit, outputOpen, outputClose, outputLock, outputUnlock, captureOpen, captureClose, lastError,
};

}  // namespace

const qvoSoundPlatform* qvoSoundBackEnd_platform() { return &kSdlAudio; }
