// The name lookups of all HTTP clients, one at a time: the host refuses a
// second lookup while one runs. Entries wait in order under the HTTP lock;
// the queue's own 0 ms timer starts the next one, so no client has to live
// for it.
#pragma once

#include "abi/qvo_abi.h"

class CQkHTTP;

class QkHttpLookupQueue {
 public:
  // Makes the HTTP lock once, when the thread extension is present.
  static void CreateLock();
  // Queues `host` to be looked up into `address` for `client`; the first
  // entry starts the lookups. False without memory.
  static bool Append(const char* host, qvoInetAddress* address, CQkHTTP* client);
  // Drops the client's entry; when it was being looked up the lookup is
  // cancelled and the next one starts.
  static void Remove(const CQkHTTP* client);
  // The first entry's lookup has ended: it leaves the queue.
  static void PopFirst();
  // Starts the next lookup from the queue's timer.
  static void StartNextSoon();

 private:
  static int32_t onTimer(void* systemData, void* userData);
  static int32_t onLookup(void* systemData, void* userData);
  static void startNext();
};
