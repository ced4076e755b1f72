// The name lookups of all HTTP clients, one at a time: the host refuses a
// second lookup while one runs. Entries wait in order under the HTTP lock;
// the queue's own 0 ms timer starts the next one, so no client has to live
// for it.
#pragma once

#include "abi/qvo_abi.h"

class CQkHTTP;

class QkHttpLookupQueue {
 public:
  // The queue every client of the module uses.
  static QkHttpLookupQueue& Shared();

  // Makes the HTTP lock once, when the thread extension is present.
  void CreateLock();
  // Queues `host` to be looked up into `address` for `client`; the first
  // entry starts the lookups. False without memory.
  bool Append(const char* host, qvoInetAddress* address, CQkHTTP* client);
  // Drops the client's entry; when it was being looked up the lookup is
  // cancelled and the next one starts.
  void Remove(const CQkHTTP* client);
  // The first entry's lookup has ended: it leaves the queue.
  void PopFirst();
  // Starts the next lookup from the queue's timer.
  void StartNextSoon();

 private:
  friend struct QkHttpLookupQueueTestAccess;
  struct Entry {
    Entry* next;
    qvoInetAddress* address;
    CQkHTTP* client;
    char host[1];  // the copy runs on past the record
  };

  // Holds the HTTP lock for a scope; without the lock it holds nothing.
  class Hold;

  static int32_t onTimer(void* systemData, void* userData);
  static int32_t onLookup(void* systemData, void* userData);
  void startNext();

  Entry* first_ = nullptr;
  bool lookupInProgress_ = false;
  qvoThreadLock lock_ = 0;
  bool lockTried_ = false;
};
