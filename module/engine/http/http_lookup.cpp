#include "module/engine/http/http_lookup.h"

#include <cstring>

#include "module/engine/api/api_stubs.h"
#include "module/engine/ext/ext_stubs.h"
#include "module/engine/http/http.h"
#include "module/engine/qkcrt/qkcrt.h"

namespace {

struct Entry {
  Entry* next;
  qvoInetAddress* address;
  CQkHTTP* client;
  char host[1];  // the copy runs on past the record
};

struct Queue {
  Entry* first = nullptr;
  bool lookupInProgress = false;
  qvoThreadLock lock = 0;
  bool lockTried = false;
};

Queue g_queue;

// Holds the HTTP lock for a scope; without the lock it holds nothing.
class QueueLock {
 public:
  QueueLock() {
    if (g_queue.lock) qvoThread_11(g_queue.lock, -1);
  }
  ~QueueLock() {
    if (g_queue.lock) qvoThread_12(g_queue.lock);
  }
  QueueLock(const QueueLock&) = delete;
  QueueLock& operator=(const QueueLock&) = delete;
};

}  // namespace

void QkHttpLookupQueue::CreateLock() {
  if (g_queue.lockTried) return;
  if (qvoThread_Probe()) {
    g_queue.lock = qvoThread_9();
    g_queue.lockTried = true;
  }
}

bool QkHttpLookupQueue::Append(const char* host, qvoInetAddress* address, CQkHTTP* client) {
  const size_t length = std::strlen(host);
  auto* entry = static_cast<Entry*>(QkCrtMalloc(sizeof(Entry) + length));
  if (!entry) return false;
  entry->next = nullptr;
  entry->address = address;
  entry->client = client;
  std::memcpy(entry->host, host, length + 1);
  bool only;
  {
    QueueLock hold;
    Entry** link = &g_queue.first;
    while (*link) link = &(*link)->next;
    *link = entry;
    only = g_queue.first == entry;
  }
  if (only) StartNextSoon();
  return true;
}

void QkHttpLookupQueue::Remove(const CQkHTTP* client) {
  bool wasLookingUp = false;
  Entry* removed = nullptr;
  {
    QueueLock hold;
    for (Entry** link = &g_queue.first; *link; link = &(*link)->next) {
      if ((*link)->client != client) continue;
      removed = *link;
      wasLookingUp = link == &g_queue.first && g_queue.lookupInProgress;
      *link = removed->next;
      break;
    }
  }
  if (!removed) return;
  QkCrtFree(removed);
  if (wasLookingUp) {
    qkapi::qvoInetLookupCancel();
    g_queue.lookupInProgress = false;
    StartNextSoon();
  }
}

void QkHttpLookupQueue::PopFirst() {
  g_queue.lookupInProgress = false;
  Entry* first;
  {
    QueueLock hold;
    first = g_queue.first;
    if (first) g_queue.first = first->next;
  }
  QkCrtFree(first);
}

void QkHttpLookupQueue::StartNextSoon() { qkapi::qvoTimerSetTimer(0, onTimer, &g_queue); }

// For tests, which load the module once for many cases.
void QkHttpLookupQueueReset() {
  while (Entry* entry = g_queue.first) {
    g_queue.first = entry->next;
    QkCrtFree(entry);
  }
  g_queue = Queue{};
}

int32_t QkHttpLookupQueue::onTimer(void*, void*) {
  startNext();
  return 0;
}

void QkHttpLookupQueue::startNext() {
  Entry* first;
  {
    QueueLock hold;
    first = g_queue.lookupInProgress ? nullptr : g_queue.first;
  }
  if (!first) return;
  CQkHTTP* client = first->client;
  if (qkapi::qvoInetLookup(first->host, first->address, onLookup, client) == 0) {
    g_queue.lookupInProgress = true;
    return;
  }
  // Refused: the connect step runs without an address (and fails).
  client->lookedUp(false);
  client->deliver();
}

int32_t QkHttpLookupQueue::onLookup(void* systemData, void* userData) {
  auto* client = static_cast<CQkHTTP*>(userData);
  client->lookedUp(systemData != nullptr);
  client->deliver();
  return 0;
}
