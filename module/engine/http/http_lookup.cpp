/*
 * Runs host-name lookups for HTTP clients one at a time from a shared list. Append copies the host
 * into a heap entry at the tail, and when it is the only entry it arms a zero-delay timer.
 * startNext looks up only the head, and onLookup hands the result to the client through lookedUp
 * and deliver. Remove unlinks a client's entry and, if that head was being looked up, cancels the
 * lookup and arms the timer again. A lock guards the list once CreateLock has made one.
 */
#include "module/engine/http/http_lookup.h"

#include <cstring>

#include "module/engine/api/api_stubs.h"
#include "module/engine/ext/ext_stubs.h"
#include "module/engine/http/http.h"
#include "module/engine/qkcrt/qkcrt.h"

namespace {

QkHttpLookupQueue g_queue;

}  // namespace

class QkHttpLookupQueue::Hold {
 public:
  explicit Hold(const QkHttpLookupQueue& queue) : lock_(queue.lock_) {
    if (lock_) qvoThreadLockAcquire(lock_, -1);
  }
  ~Hold() {
    if (lock_) qvoThreadLockRelease(lock_);
  }
  Hold(const Hold&) = delete;
  Hold& operator=(const Hold&) = delete;

 private:
  qvoThreadLock lock_;
};

QkHttpLookupQueue& QkHttpLookupQueue::Shared() { return g_queue; }

void QkHttpLookupQueue::CreateLock() {
  if (lockTried_) return;
  // lockTried_ is set only once a lock could be created, so a call made while threads are
  // unavailable lets a later call try again.
  if (qvoThread_Probe()) {
    lock_ = qvoThreadLockCreate();
    lockTried_ = true;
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
    Hold hold(*this);
    Entry** link = &first_;
    while (*link) link = &(*link)->next;
    *link = entry;
    only = first_ == entry;
  }
  // Only an entry that becomes the head arms the timer here. Entries behind it wait for the head
  // to leave the list.
  if (only) StartNextSoon();
  return true;
}

void QkHttpLookupQueue::Remove(const CQkHTTP* client) {
  bool wasLookingUp = false;
  Entry* removed = nullptr;
  {
    Hold hold(*this);
    for (Entry** link = &first_; *link; link = &(*link)->next) {
      if ((*link)->client != client) continue;
      removed = *link;
      wasLookingUp = link == &first_ && lookupInProgress_;
      *link = removed->next;
      break;
    }
  }
  if (!removed) return;
  QkCrtFree(removed);
  // The lookup just cancelled belonged to the removed head, so the next entry is started on a
  // later timer turn.
  if (wasLookingUp) {
    qkapi::qvoInetLookupCancel();
    lookupInProgress_ = false;
    StartNextSoon();
  }
}

void QkHttpLookupQueue::PopFirst() {
  lookupInProgress_ = false;
  Entry* first;
  {
    Hold hold(*this);
    first = first_;
    if (first) first_ = first->next;
  }
  QkCrtFree(first);
}

void QkHttpLookupQueue::StartNextSoon() { qkapi::qvoTimerSetTimer(0, onTimer, this); }

int32_t QkHttpLookupQueue::onTimer(void*, void* userData) {
  static_cast<QkHttpLookupQueue*>(userData)->startNext();
  return 0;
}

void QkHttpLookupQueue::startNext() {
  Entry* first;
  {
    Hold hold(*this);
    first = lookupInProgress_ ? nullptr : first_;
  }
  if (!first) return;
  CQkHTTP* client = first->client;
  // A return of 0 means the host accepted the lookup, and onLookup will deliver its result.
  if (qkapi::qvoInetLookup(first->host, first->address, onLookup, client) == 0) {
    lookupInProgress_ = true;
    return;
  }
  // Refused: the connect step runs without an address (and fails).
  client->lookedUp(false);
  client->deliver();
}

int32_t QkHttpLookupQueue::onLookup(void* systemData, void* userData) {
  auto* client = static_cast<CQkHTTP*>(userData);
  // Non-null system data means the lookup found an address.
  client->lookedUp(systemData != nullptr);
  client->deliver();
  return 0;
}
