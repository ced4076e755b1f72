// The socket device's tick: a finished lookup, connects in progress, and a
// zero-time-out readiness poll whose results become one-shot events.
#include "host/core/callbacks/callbacks.h"
#include "host/core/callbacks/device_callbacks.h"
#include "host/core/error/error.h"
#include "host/devices/net/socket_internal.h"

namespace {

// The slots a poll is working on. Callbacks that run at once may close
// sockets (on this thread, or on another one while this one is inside
// application code with the API lock let go), so every poll in progress is
// listed and a close strikes its slot out of each. Changed only under the
// API lock.
struct PollSnapshot {
  int32_t slots[QVO_SOCKET_COUNT];  // -1: closed meanwhile
  int32_t count = 0;
  PollSnapshot* previous = nullptr;
  PollSnapshot* next = nullptr;
};

PollSnapshot* g_snapshots = nullptr;

class PublishedSnapshot {
 public:
  explicit PublishedSnapshot(PollSnapshot* snapshot) : snapshot_(snapshot) {
    snapshot_->next = g_snapshots;
    if (g_snapshots) g_snapshots->previous = snapshot_;
    g_snapshots = snapshot_;
  }
  ~PublishedSnapshot() {
    if (snapshot_->previous) snapshot_->previous->next = snapshot_->next;
    else g_snapshots = snapshot_->next;
    if (snapshot_->next) snapshot_->next->previous = snapshot_->previous;
  }
  PublishedSnapshot(const PublishedSnapshot&) = delete;
  PublishedSnapshot& operator=(const PublishedSnapshot&) = delete;

 private:
  PollSnapshot* snapshot_;
};

bool registered(int32_t event, int32_t slot) {
  return qvoCallbacksIsRegisteredBy(QVO_DEVICE_SOCKET, event, qvoSocketDescriptorOf(slot), nullptr);
}

}  // namespace

void qvoSocketPollForget(int32_t slot) {
  for (PollSnapshot* snapshot = g_snapshots; snapshot; snapshot = snapshot->next)
    for (int32_t i = 0; i < snapshot->count; ++i)
      if (snapshot->slots[i] == slot) snapshot->slots[i] = -1;
}

void qvoSocketPoll() {
  if (!qvoSocketCheckActive()) return;
  qvoSocketWakeConsumed();
  qvoInetLookupDeliver();

  qvoSocketBlock& block = qvoSocketState();
  PollSnapshot snapshot;
  PublishedSnapshot published(&snapshot);
  uint8_t wantRead[QVO_SOCKET_COUNT];
  uint8_t wantWrite[QVO_SOCKET_COUNT];

  // The list is read afresh on every step: a connect's callback may close
  // or open sockets.
  for (int32_t i = 0; i < block.activeCount && snapshot.count < QVO_SOCKET_COUNT; ++i) {
    const int32_t slot = block.active[i];
    const bool connecting = block.slots[slot].connectState == QVO_SOCKET_CONNECT_IN_PROGRESS;
    if (connecting && registered(QVO_SOCKET_EVENT_CONNECT, slot)) {
      qvoSocketIssueConnect(slot, false);
      if (!block.used[slot]) continue;
    }
    const bool read = block.slots[slot].acceptArmed || registered(QVO_SOCKET_EVENT_READABLE, slot);
    const bool write = registered(QVO_SOCKET_EVENT_WRITABLE, slot);
    if (!read && !write) continue;
    wantRead[snapshot.count] = read;
    wantWrite[snapshot.count] = write;
    snapshot.slots[snapshot.count++] = slot;
  }

  // Sockets closed since they were listed are left out.
  qvoSocketOsPollEntry entries[QVO_SOCKET_COUNT];
  int32_t index[QVO_SOCKET_COUNT];  // entry -> place in the snapshot
  int32_t count = 0;
  for (int32_t i = 0; i < snapshot.count; ++i) {
    if (snapshot.slots[i] < 0) continue;
    entries[count] = {block.slots[snapshot.slots[i]].handle, wantRead[i], wantWrite[i], 0, 0};
    index[count++] = i;
  }
  if (count == 0) return;
  int32_t ready = 0;
  const int32_t error = qvoSocketSelect_platform(entries, count, &ready);
  if (error != QVO_SOCKET_OS_OK) {
    qvoSocketFailOs(error);
    return;
  }
  if (ready == 0) return;

  for (int32_t e = 0; e < count; ++e) {
    const int32_t place = index[e];
    if (snapshot.slots[place] < 0) continue;
    if (entries[e].writable) qvoSocketQueueEvent(QVO_SOCKET_EVENT_WRITABLE, snapshot.slots[place], nullptr, 0);
    if (snapshot.slots[place] < 0 || !entries[e].readable) continue;
    const int32_t slot = snapshot.slots[place];
    if (block.slots[slot].acceptArmed) {
      block.slots[slot].acceptArmed = 0;
      qvoSocketQueueEvent(QVO_SOCKET_EVENT_ACCEPT, slot, nullptr, 0);
      if (snapshot.slots[place] < 0) continue;
    }
    qvoSocketQueueEvent(QVO_SOCKET_EVENT_READABLE, slot, nullptr, 0);
  }
}
