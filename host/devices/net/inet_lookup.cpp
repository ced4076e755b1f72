// Host-name lookup. A lookup with a callback runs on a thread of its own;
// its answer waits in the host's own storage until a device tick copies it
// into the caller's record and raises the event. A generation number makes
// the answer of a cancelled or superseded lookup fall on the floor: the
// lookup thread never touches the caller's record, which may be gone by
// the time the name service answers.
#include <cstring>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>

#include "host/core/callbacks/device_callbacks.h"
#include "host/core/error/error.h"
#include "host/core/util/qvo_string.h"
#include "host/devices/net/socket_internal.h"

namespace {

std::mutex g_lookupLock;  // the three values below, shared with lookup threads
uint32_t g_generation;    // raised by every lookup and every cancel
uint32_t g_finished;      // generation of the lookup that has answered; 0 = none
uint32_t g_answer;        // its address (network order), 0 when none was found

// The caller's record of the lookup in flight (API side only).
qvoInetAddress* g_record;

// Each thread owns its request: a superseded thread may still be reading
// its name while the next lookup starts.
struct LookupRequest {
  uint32_t generation;
  char name[QVO_INET_NAME_SIZE];
};

void lookupThread(LookupRequest* request) {
  const uint32_t address = qvoSocketResolve_platform(request->name);
  bool current = false;
  {
    std::lock_guard<std::mutex> hold(g_lookupLock);
    if (request->generation == g_generation) {
      g_answer = address;
      g_finished = request->generation;
      current = true;
    }
  }
  delete request;
  if (current) qvoSocketWakeYields();
}

// A new generation; 0 stays "nothing finished". Lock held.
uint32_t nextGeneration() {
  if (++g_generation == 0) ++g_generation;
  g_finished = 0;
  return g_generation;
}

bool lookupRegistered() {
  return qvoCallbacksIsRegisteredBy(QVO_DEVICE_SOCKET, QVO_SOCKET_EVENT_LOOKUP, 0, nullptr);
}

}  // namespace

int32_t qvoInetLookup(const char* host, qvoInetAddress* address, qvoCallback callback, void* userData) {
  if (!qvoSocketCheckActive()) return 1;
  if (lookupRegistered()) {
    qvoErrorRecord(QVO_DEVICE_SOCKET, QVO_SOCKET_ERR_ALREADY, QVO_SEVERITY_FAILURE, "DNS lookup already in progress");
    return 1;
  }
  if (!host || !address) {
    qvoErrorRecord(QVO_DEVICE_SOCKET, QVO_SOCKET_ERR_PARAM, QVO_SEVERITY_CALLER, "Null host name or qvoInetAddress");
    return 1;
  }
  std::memset(address, 0, sizeof *address);
  if (!callback) {
    address->address = qvoSocketResolve_platform(host);
    if (address->address != 0) return 0;
    qvoErrorRecord(QVO_DEVICE_SOCKET, QVO_SOCKET_ERR_UNKNOWN_HOST, QVO_SEVERITY_FAILURE, nullptr);
    return 1;
  }

  if (qvoSocketCallbackRegister(QVO_SOCKET_EVENT_LOOKUP, callback, userData) != 0) return 1;
  auto* request = new (std::nothrow) LookupRequest{};
  if (!request) return 1;
  qvoStrLCopy(request->name, host, sizeof request->name);
  {
    std::lock_guard<std::mutex> hold(g_lookupLock);
    request->generation = nextGeneration();
  }
  g_record = address;
  try {
    std::thread(lookupThread, request).detach();
  } catch (const std::system_error&) {
    // The registration stays until qvoInetLookupCancel, as for any lookup
    // that never answers.
    delete request;
    return 1;
  }
  return 0;
}

void qvoInetLookupCancel() {
  if (!qvoSocketCheckActive()) return;
  if (lookupRegistered()) qvoCallbacksRemove(QVO_DEVICE_SOCKET, QVO_SOCKET_EVENT_LOOKUP, nullptr, 0, nullptr);
  qvoInetLookupDrop();
}

void qvoInetLookupDrop() {
  std::lock_guard<std::mutex> hold(g_lookupLock);
  nextGeneration();
  g_record = nullptr;
}

void qvoInetLookupDeliver() {
  uint32_t answer;
  {
    std::lock_guard<std::mutex> hold(g_lookupLock);
    if (g_finished == 0 || g_finished != g_generation) return;
    g_finished = 0;
    answer = g_answer;
  }
  qvoInetAddress* record = g_record;
  g_record = nullptr;
  if (record) record->address = answer;
  qvoCallbacksQueue(QVO_DEVICE_SOCKET, QVO_SOCKET_EVENT_LOOKUP, answer ? record : nullptr, 0, 0, 1, nullptr,
                    nullptr);
}
