// The channels' end-sample and stop-audio events go through the callback
// registry: they run on the thread that registered them, inside its yield.
// The thread that mixes owns no callbacks. When it is the owner itself,
// inside its yield (the device tick), the end-sample callback runs at once
// and its answer is used at once; otherwise the channel waits silently for
// the answer, which the owner posts back through the command ring.
#include <cstdint>

#include "host/core/callbacks/callbacks.h"
#include "host/core/error/error.h"
#include "host/core/system/subsystems.h"
#include "host/devices/sound/sound_device.h"

namespace {

// An end-sample event being dispatched on this thread: an answer that
// arrives while the dispatch runs is used at once.
struct PendingAnswer {
  int32_t channel;
  uint32_t ticket;
  bool answered;
  int32_t result;
  const int16_t* newData;
  int32_t newSampleCount;
};
thread_local PendingAnswer* t_pendingAnswer = nullptr;

bool registered(int32_t id) {
  return qvoSubsystemIsActive(QVO_SUBSYSTEM_CALLBACKS) && qvoCallbacksIsRegisteredBy(QVO_DEVICE_SOUND, id, 0, nullptr);
}

// Runs on the owner after its end-sample callback, with the event's data as
// the callback left it.
int32_t endSampleAnswered(int32_t, int32_t id, void* data, int32_t, int32_t result, void* ticketWord) {
  const auto* event = static_cast<const qvoSoundEndSampleEvent*>(data);
  const int32_t channel = id / QVO_SOUND_EVENT_IDS_PER_CHANNEL;
  const auto ticket = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(ticketWord));
  PendingAnswer* pending = t_pendingAnswer;
  if (pending && pending->channel == channel && pending->ticket == ticket) {
    pending->answered = true;
    pending->result = result;
    pending->newData = event->newData;
    pending->newSampleCount = event->newSampleCount;
    return 0;
  }
  // A full ring loses the answer; the channel then gives up waiting after a
  // second and goes on as without a callback.
  if (qvoSoundMixer* mixer = qvoSoundGetMixer())
    mixer->PostEndAnswer(channel, ticket, result, event->newData, event->newSampleCount);
  return 0;
}

qvoSoundEndAnswer raiseEndSample(qvoSoundChannel& channel, uint32_t ticket, qvoSoundEndSampleEvent* event) {
  const int32_t id = qvoSoundEventId(channel.index, QVO_SOUND_CALLBACK_END_SAMPLE);
  if (!registered(id)) return {qvoSoundEndAnswer::NO_CALLBACK, 0, nullptr, 0};
  PendingAnswer pending{channel.index, ticket, false, 0, nullptr, 0};
  PendingAnswer* const outer = t_pendingAnswer;
  t_pendingAnswer = &pending;
  const int32_t dropped = qvoCallbacksQueue(QVO_DEVICE_SOUND, id, event, sizeof *event, 0, 0, endSampleAnswered,
                                            reinterpret_cast<void*>(uintptr_t{ticket}));
  t_pendingAnswer = outer;
  if (pending.answered)
    return {qvoSoundEndAnswer::ANSWERED, pending.result, pending.newData, pending.newSampleCount};
  if (dropped != 0) return {qvoSoundEndAnswer::NO_CALLBACK, 0, nullptr, 0};
  return {qvoSoundEndAnswer::PENDING, 0, nullptr, 0};
}

void raiseStopAudio(qvoSoundChannel& channel) {
  const int32_t id = qvoSoundEventId(channel.index, QVO_SOUND_CALLBACK_STOP_AUDIO);
  if (!registered(id)) return;
  qvoSoundStopAudioEvent event{channel.index, {0, 0, 0}};
  qvoCallbacksQueue(QVO_DEVICE_SOUND, id, &event, sizeof event, 0, 0, nullptr, nullptr);
}

const qvoSoundChannelEvents kRegistryEvents = {raiseEndSample, raiseStopAudio};

}  // namespace

const qvoSoundChannelEvents* qvoSoundRegistryEvents() { return &kRegistryEvents; }

int32_t qvoSoundEventRegister(int32_t channel, int32_t kind, qvoCallback function, void* userData) {
  const int32_t id = qvoSoundEventId(channel, kind);
  // One callback per channel and kind, whoever registered the last one.
  qvoCallbacksRemove(QVO_DEVICE_SOUND, id, nullptr, 0, nullptr);
  return qvoCallbacksRegister(QVO_DEVICE_SOUND, QVO_SOUND_EVENT_ID_COUNT, id, function, userData, 0);
}

void qvoSoundEventUnRegister(int32_t channel, int32_t kind) {
  if (channel < 0) {
    if (kind < 0) {
      qvoCallbacksRemove(QVO_DEVICE_SOUND, -1, nullptr, 0, nullptr);
      return;
    }
    for (int32_t c = 0; c < QVO_SOUND_CHANNEL_SLOTS; ++c)
      qvoCallbacksRemove(QVO_DEVICE_SOUND, qvoSoundEventId(c, kind), nullptr, 0, nullptr);
    return;
  }
  qvoCallbacksRemove(QVO_DEVICE_SOUND, qvoSoundEventId(channel, kind), nullptr, 0, nullptr);
}
