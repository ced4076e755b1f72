// Sound output: the platform's audio stream, fed by the mixer from the
// platform's audio thread (the fill thread). The mixer is called only while
// output runs and a game module runs; otherwise the stream gets silence.
#pragma once

#include <cstdint>

struct qvoSoundOutputCallback {
  void (*mix)(void* context, int16_t* buffer, int32_t frames);
  void* context;
};

constexpr int32_t QVO_SOUND_OUTPUT_RATE = 44100;
constexpr int32_t QVO_SOUND_OUTPUT_RATE_NO_DEVICE = 22050;  // before the output is set up
constexpr int32_t QVO_SOUND_OUTPUT_FRAMES = 512;            // per fill, about 12 ms

// Fails when output is open already, or the output could not be made.
bool qvoSoundOutputOpen(const qvoSoundOutputCallback* record, bool stereo);
bool qvoSoundOutputCreate(bool stereo);
// Closes the stream and forgets the mix function; no fill runs afterwards.
void qvoSoundOutputClose();
// Halting is a barrier: once it returns the mixer is not running on the
// fill thread and is not called again until output resumes.
void qvoSoundOutputHalt();
void qvoSoundOutputResume();
void qvoSoundOutputStartThread();
void qvoSoundOutputStopThread();
int32_t qvoSoundOutputGetRate();
int32_t qvoSoundOutputGetChannels();
bool qvoSoundOutputIsOpen();
// A second source (music) added over the mixer's sound in every fill, also
// while the mixer is halted; null removes it. The source must stay callable
// for as long as the output may be open.
using qvoSoundOutputSource = void (*)(void* context, int16_t* buffer, int32_t frames, int32_t channels);
void qvoSoundOutputSetSecondSource(qvoSoundOutputSource source, void* context);
