// The socket device: the socket table and its descriptors, start and stop,
// the error map, and the calls on one socket.
#include <atomic>
#include <cstdarg>
#include <cstdlib>
#include <cstring>

#include "host/core/callbacks/device_callbacks.h"
#include "host/core/config/config.h"
#include "host/core/device/device_core.h"
#include "host/core/error/error.h"
#include "host/core/system/state_blocks.h"
#include "host/core/system/subsystems.h"
#include "host/core/thread/threads/thread_core.h"
#include "host/core/util/descriptor_table.h"
#include "host/core/util/qvo_string.h"
#include "host/core/window/main_window.h"
#include "host/devices/net/socket.h"
#include "host/devices/net/socket_internal.h"

namespace {

// All of the device's table state lives in this one block: qvoSocketInit hands it to
// qvoStateBlockInit, and both a failed start and qvoSocketTerminate release it again.
qvoSocketBlock g_socketBlock;

// At most one wake-up message waits at the main window at a time; the poll
// that it leads to allows the next.
std::atomic<bool> g_wakePosted{false};

// One row of an error table; lookups walk the rows in order and stop at the first match.
struct ErrorMapping {
  // The error number the platform layer returned.
  int32_t osError;
  // The device code recorded in its place.
  int32_t code;
};

// Platform errors to the device's codes; anything else is code 0.
constexpr ErrorMapping kErrorMap[] = {
    {QVO_SOCKET_OS_INVALID_ARGUMENT, QVO_SOCKET_ERR_PARAM},
    {QVO_SOCKET_OS_BADF, QVO_SOCKET_ERR_PARAM},
    {QVO_SOCKET_OS_INVAL, QVO_SOCKET_ERR_PARAM},
    {QVO_SOCKET_OS_ADDRNOTAVAIL, QVO_SOCKET_ERR_PARAM},
    {QVO_SOCKET_OS_BROKEN_PIPE, QVO_SOCKET_ERR_SHUTDOWN},
    {QVO_SOCKET_OS_ACCES, QVO_SOCKET_ERR_UNAVAIL},
    {QVO_SOCKET_OS_WOULDBLOCK, QVO_SOCKET_ERR_WOULDBLOCK},
    {QVO_SOCKET_OS_INPROGRESS, QVO_SOCKET_ERR_INPROGRESS},
    {QVO_SOCKET_OS_ALREADY, QVO_SOCKET_ERR_ALREADY},
    {QVO_SOCKET_OS_NOTSOCK, QVO_SOCKET_ERR_NOTSOCK},
    {QVO_SOCKET_OS_PFNOSUPPORT, QVO_SOCKET_ERR_UNSUPPORTED},
    {QVO_SOCKET_OS_AFNOSUPPORT, QVO_SOCKET_ERR_UNSUPPORTED},
    {QVO_SOCKET_OS_ADDRINUSE, QVO_SOCKET_ERR_ADDRINUSE},
    {QVO_SOCKET_OS_NETUNREACH, QVO_SOCKET_ERR_NETDOWN},
    {QVO_SOCKET_OS_HOSTUNREACH, QVO_SOCKET_ERR_NETDOWN},
    {QVO_SOCKET_OS_CONNABORTED, QVO_SOCKET_ERR_CONNRESET},
    {QVO_SOCKET_OS_CONNRESET, QVO_SOCKET_ERR_CONNRESET},
    {QVO_SOCKET_OS_ISCONN, QVO_SOCKET_ERR_ISCONN},
    {QVO_SOCKET_OS_NOTCONN, QVO_SOCKET_ERR_NOTCONN},
    {QVO_SOCKET_OS_TIMEDOUT, QVO_SOCKET_ERR_TIMEDOUT},
    {QVO_SOCKET_OS_CONNREFUSED, QVO_SOCKET_ERR_CONNREFUSED},
};

// The attach step has a map of its own; errors it does not list are
// reported with their number.
constexpr ErrorMapping kAttachErrorMap[] = {
    {QVO_SOCKET_OS_INVAL, QVO_SOCKET_ERR_CONNREFUSED},
    {QVO_SOCKET_OS_INPROGRESS, QVO_SOCKET_ERR_INPROGRESS},
    {QVO_SOCKET_OS_NOTSOCK, QVO_SOCKET_ERR_NOTSOCK},
    {QVO_SOCKET_OS_NETDOWN, QVO_SOCKET_ERR_NETDOWN},
    {QVO_SOCKET_OS_NOTINITIALISED, QVO_SOCKET_ERR_UNAVAIL},
};

// Records the failure of attach: a listed error gets its own code, and any other gets UNSUPPORTED
// with the number in the message text.
void failAttach(int32_t osError) {
  for (const ErrorMapping& mapping : kAttachErrorMap) {
    if (mapping.osError == osError) {
      qvoErrorRecord(QVO_DEVICE_SOCKET, mapping.code, QVO_SEVERITY_FAILURE, "Socket initialisation failed.");
      return;
    }
  }
  qvoErrorRecord(QVO_DEVICE_SOCKET, QVO_SOCKET_ERR_UNSUPPORTED, QVO_SEVERITY_FAILURE,
                 "Socket initialisation failed with error code %d.", osError);
}

// Takes the slot after the cursor's and moves the cursor on by one; -1
// when every slot is in use.
int32_t allocSlot() { return qvoSlotAllocate(g_socketBlock.used, QVO_SOCKET_COUNT, &g_socketBlock.cursor); }

// Zeroing the whole slot clears bound, reset and connectState along with the handle, so a socket
// that later takes the slot starts clean and does not inherit a reset.
void freeSlot(int32_t slot) {
  g_socketBlock.used[slot] = QVO_SLOT_FREE;
  std::memset(&g_socketBlock.slots[slot], 0, sizeof g_socketBlock.slots[slot]);
}

// Shifts later entries down one so active keeps attach order; for example, removing 1 from [4, 1,
// 7] leaves [4, 7] and a count of 2. False when the slot was never listed.
bool removeFromActive(int32_t slot) {
  for (int32_t i = 0; i < g_socketBlock.activeCount; ++i) {
    if (g_socketBlock.active[i] != slot) continue;
    for (int32_t j = i + 1; j < g_socketBlock.activeCount; ++j) g_socketBlock.active[j - 1] = g_socketBlock.active[j];
    --g_socketBlock.activeCount;
    return true;
  }
  return false;
}

// Puts an OS socket in a slot, non-blocking and watched. The slot, or -1
// with the error recorded and the OS socket closed. Callers made sure a
// slot is free.
int32_t attach(qvoSocketHandle handle, int32_t type) {
  // Callers have already checked tableFull, so this path is only reached when the table fills in
  // between; the OS socket is closed so it does not leak.
  const int32_t slot = allocSlot();
  if (slot < 0) {
    qvoSocketClose_platform(handle);
    qvoErrorRecord(QVO_DEVICE_SOCKET, QVO_SOCKET_ERR_TOO_MANY, QVO_SEVERITY_FAILURE, nullptr);
    return -1;
  }
  qvoSocketSlot& s = g_socketBlock.slots[slot];
  s.handle = handle;
  s.type = uint8_t(type);
  // Watching is tried only when setting non-blocking succeeded, so the first error is the one
  // recorded.
  int32_t error = qvoSocketSetNonBlocking_platform(handle);
  if (error == QVO_SOCKET_OS_OK) error = qvoSocketWatch_platform(handle);
  if (error != QVO_SOCKET_OS_OK) {
    // Nothing of a socket that failed to attach stays behind.
    failAttach(error);
    qvoSocketClose_platform(handle);
    freeSlot(slot);
    return -1;
  }
  // Unset means -1, and the socket keeps the OS default; any other value is passed to the option
  // unchanged.
  const int32_t noDelay = qvoSettingGetIntDefault("SockNoDelay", -1);
  if (noDelay != -1) qvoSocketSetOption_platform(handle, QVO_SOCKET_OS_NO_DELAY, &noDelay, sizeof noDelay);
  // Only a slot that fully attached joins the poll's list, so the poll never meets a half-made
  // socket.
  g_socketBlock.active[g_socketBlock.activeCount++] = slot;
  return slot;
}

// Closes the slot's socket and frees the slot; registrations are the
// caller's business.
void closeSlot(int32_t slot) {
  // The handle is marked gone at once; freeSlot then zeroes the whole slot anyway.
  qvoSocketClose_platform(g_socketBlock.slots[slot].handle);
  g_socketBlock.slots[slot].handle = QVO_SOCKET_NO_HANDLE;
  // A used slot missing from the active list breaks the table's invariant; it is reported, but the
  // close goes on.
  if (!removeFromActive(slot)) qvoErrorRecord(QVO_DEVICE_SOCKET, QVO_SOCKET_ERR_PARAM, QVO_SEVERITY_FAILURE, nullptr);
  // This comes before the slot is freed, so a delivering poll cannot hand an event for this slot
  // to a socket that takes it next.
  qvoSocketPollForget(slot);
  freeSlot(slot);
}

// Checks the count before any OS socket is opened, which is what attach relies on when it says a
// slot is free.
bool tableFull() {
  if (qvoSocketUsedCount() < QVO_SOCKET_COUNT) return false;
  qvoErrorRecord(QVO_DEVICE_SOCKET, QVO_SOCKET_ERR_TOO_MANY, QVO_SEVERITY_FAILURE, nullptr);
  return true;
}

// The local port "AP_CLIENT_PORT" names, in network order; 0 when unset.
uint16_t clientPortFromEnvironment() {
  // The end pointer must reach the terminator: "8080" gives 8080 in network order, while "80x"
  // (trailing text), "0" and "70000" (above 0xFFFF) all give 0.
  const char* text = std::getenv("AP_CLIENT_PORT");
  if (!text || !*text) return 0;
  char* end = nullptr;
  const int32_t port = qvoStrToLong(text, &end, 10);
  if (*end != '\0' || port <= 0 || port > 0xFFFF) return 0;
  return qvoInetHtons(uint16_t(port));
}

// A data pointer and length from the caller: false (PARAM recorded) when
// they cannot describe a buffer.
bool checkBuffer(const void* data, int32_t length) {
  // A null pointer is allowed only with length 0: (null, 0) passes, (null, 4) and (p, -1) fail.
  if (length >= 0 && (data || length == 0)) return true;
  qvoErrorRecord(QVO_DEVICE_SOCKET, QVO_SOCKET_ERR_PARAM, QVO_SEVERITY_CALLER, "Invalid buffer %p of %d bytes", data,
                 length);
  return false;
}

bool checkRecord(const void* record) {
  if (record) return true;
  qvoErrorRecord(QVO_DEVICE_SOCKET, QVO_SOCKET_ERR_PARAM, QVO_SEVERITY_CALLER, "Null qvoInetAddress");
  return false;
}

// A socket that exists and is UDP; else UNSUPPORTED.
bool checkUdp(const qvoSocketSlot* slot) {
  // Only the type is compared; the descriptor was resolved by the caller.
  if (slot->type == QVO_SOCKET_UDP) return true;
  qvoErrorRecord(QVO_DEVICE_SOCKET, QVO_SOCKET_ERR_UNSUPPORTED, QVO_SEVERITY_FAILURE, nullptr);
  return false;
}

// A connection that the peer reset stays reset, as on Windows. The
// platform reports the reset on one call and reads the end of the stream
// after it, which a caller could take for the peer's orderly close: every
// send and receive that follows reports it again.
void failTransfer(qvoSocketSlot& slot, int32_t osError) {
  // The reset mark is set only when the error maps to CONNRESET; the error is recorded either way.
  if (qvoSocketMapError(osError) == QVO_SOCKET_ERR_CONNRESET) slot.reset = 1;
  qvoSocketFailOs(osError);
}

// While the mark is set, every call records CONNRESET again without reaching the platform; only
// freeSlot clears the mark.
bool stillReset(const qvoSocketSlot& slot) {
  if (!slot.reset) return false;
  qvoErrorRecord(QVO_DEVICE_SOCKET, QVO_SOCKET_ERR_CONNRESET, QVO_SEVERITY_FAILURE, nullptr);
  return true;
}

// A null callback registers nothing. A registration is tied to the listening descriptor and to the
// accept event.
void registerAcceptCallback(qvoSocket socket, qvoCallbackSpecific callback, void* userData) {
  if (callback)
    qvoCallbacksRegisterSpecific(QVO_DEVICE_SOCKET, QVO_SOCKET_CALLBACK_IDS, QVO_SOCKET_EVENT_ACCEPT, callback,
                                 userData, 0, socket);
}

}  // namespace

// ---- shared helpers ---------------------------------------------------------------------------

void qvoSocketWakeYields() {
  // exchange returns the old mark: when a wake-up is already waiting, nothing more is posted.
  if (g_wakePosted.exchange(true)) return;
  const qvoWindow main = qvoWindowGetMain();
  if (main && qvoWindowPostMessage(main, QVO_WM_SOCKET_NOTIFY, 0, 0)) return;
  // No main window to carry the notice: the yields are woken from here.
  g_wakePosted.store(false);
  // With the mark cleared again, a later readiness can try the window once more.
  qvoThreadWake(nullptr);
}

qvoSocketBlock& qvoSocketState() { return g_socketBlock; }

// Adds up every entry of the used table.
int32_t qvoSocketUsedCount() {
  int32_t count = 0;
  for (uint8_t used : g_socketBlock.used) count += used;
  return count;
}

// Unlisted platform errors give QVO_SOCKET_ERR_NONE.
int32_t qvoSocketMapError(int32_t osError) {
  for (const ErrorMapping& mapping : kErrorMap)
    if (mapping.osError == osError) return mapping.code;
  return QVO_SOCKET_ERR_NONE;
}

void qvoSocketFailOs(int32_t osError) {
  // Would-block is the normal answer of a non-blocking socket, so it is recorded as expected, not
  // as a failure.
  qvoErrorRecord(QVO_DEVICE_SOCKET, qvoSocketMapError(osError),
                 osError == QVO_SOCKET_OS_WOULDBLOCK ? QVO_SEVERITY_EXPECTED : QVO_SEVERITY_FAILURE, nullptr);
}

bool qvoSocketCheckActive() {
  if (qvoSubsystemIsActive(QVO_SUBSYSTEM_SOCKET)) return true;
  qvoErrorRecord(QVO_DEVICE_SOCKET, QVO_SOCKET_ERR_UNAVAIL, QVO_SEVERITY_FAILURE, nullptr);
  return false;
}

qvoSocketSlot* qvoSocketFromDescriptor(qvoSocket socket) {
  // A negative slot means the descriptor is out of range or names a free slot; either way PARAM is
  // recorded with the descriptor in the message.
  const int slot = qvoSlotOfDescriptor(socket, QVO_SOCKET_BASE, g_socketBlock.used, QVO_SOCKET_COUNT);
  if (slot >= 0) return &g_socketBlock.slots[slot];
  qvoErrorRecordInvalidDescriptor(QVO_DEVICE_SOCKET, "qvoSocket", socket);
  return nullptr;
}

// Only valid for pointers into g_socketBlock.slots, such as those from qvoSocketFromDescriptor.
int32_t qvoSocketSlotIndex(const qvoSocketSlot* slot) { return int32_t(slot - g_socketBlock.slots); }

bool qvoSocketPortsInHostOrder() {
  const qvoDeviceCoreBlock& device = qvoDeviceBlock();
  // Only a module version 2.x with minor below 5 qualifies: 2.4 is true, while 2.5 and 3.0 are
  // false.
  return device.moduleVersionMajor == 2 && device.moduleVersionMinor < 5;
}

qvoSocketOsAddress qvoSocketAddrToOS(const qvoInetAddress* address) {
  if (!address) return {0, 0};
  // Old modules hand over host-order ports, which are turned to network order here; newer ones
  // already give network order and pass through.
  const uint16_t port = qvoSocketPortsInHostOrder() ? qvoInetHtons(address->port) : address->port;
  return {address->address, port};
}

void qvoSocketAddrFromOS(const qvoSocketOsAddress& os, qvoInetAddress* address) {
  address->nameFlag = 0;
  address->address = os.address;
  // The inverse of qvoSocketAddrToOS, so a port read back compares equal to the one the module
  // wrote.
  address->port = qvoSocketPortsInHostOrder() ? qvoInetNtohs(os.port) : os.port;
}

void qvoSocketQueueEvent(int32_t event, int32_t slot, void* data, uint32_t dataSize) {
  // The slot index becomes the descriptor the callbacks are keyed by.
  qvoCallbacksQueue(QVO_DEVICE_SOCKET, event, data, dataSize, qvoSocketDescriptorOf(slot), 1, nullptr, nullptr);
}

// Used by qvoSocketConnect with report set and, because it reads only the stored remote address,
// callable again for a connect in progress.
int32_t qvoSocketIssueConnect(int32_t slot, bool report) {
  qvoSocketSlot& s = g_socketBlock.slots[slot];
  int32_t error = qvoSocketConnect_platform(s.handle, qvoSocketAddrToOS(&s.remote));
  // A connect already made counts as made, so reissuing one that has finished in the background
  // ends it.
  if (error == QVO_SOCKET_OS_ISCONN) error = QVO_SOCKET_OS_OK;
  // Would-block and invalid are both turned into "still going", so a non-blocking start or a
  // repeat while one is pending does not end the connect.
  if (error == QVO_SOCKET_OS_WOULDBLOCK) error = QVO_SOCKET_OS_INPROGRESS;
  if (error == QVO_SOCKET_OS_INVAL) error = QVO_SOCKET_OS_ALREADY;
  // Reporting follows the remapping, so the caller sees INPROGRESS or ALREADY rather than the raw
  // platform answer.
  if (error != QVO_SOCKET_OS_OK && report)
    qvoErrorRecord(QVO_DEVICE_SOCKET, qvoSocketMapError(error), QVO_SEVERITY_FAILURE, nullptr);
  // Example: a first call gives WOULDBLOCK, becomes INPROGRESS, sets IN_PROGRESS and returns 1
  // with no event; a later call that gets ISCONN ends it with result 0.
  if (error == QVO_SOCKET_OS_INPROGRESS || error == QVO_SOCKET_OS_ALREADY) {
    s.connectState = QVO_SOCKET_CONNECT_IN_PROGRESS;
    return 1;
  }
  // Ended: every change to the slot comes before the event, whose callback
  // may run at once and close the socket.
  s.connectState = QVO_SOCKET_CONNECT_ENDED;
  // The event carries 0 for success or 1 for failure; the same value is returned.
  int32_t result = error == QVO_SOCKET_OS_OK ? 0 : 1;
  if (result == 0) s.bound = 1;
  qvoSocketQueueEvent(QVO_SOCKET_EVENT_CONNECT, slot, &result, sizeof result);
  return result;
}

// ---- subsystem -----------------------------------------------------------------------------------

int qvoSocketInit() {
  // The block is set up before the platform starts, because the platform is given
  // qvoSocketWakeYields, which can run from any thread.
  qvoStateBlockInit(QVO_STATE_BLOCK_SOCKET, &g_socketBlock, sizeof g_socketBlock);
  g_wakePosted.store(false);
  // A failed start releases the block again and returns 1; 0 means running.
  if (qvoSocketStartup_platform(qvoSocketWakeYields) != QVO_SOCKET_OS_OK) {
    qvoErrorRecord(QVO_DEVICE_SOCKET, QVO_SOCKET_ERR_UNAVAIL, QVO_SEVERITY_FAILURE, "Socket initialisation failed.");
    qvoStateBlockRelease(QVO_STATE_BLOCK_SOCKET, &g_socketBlock, sizeof g_socketBlock);
    return 1;
  }
  return 0;
}

int qvoSocketTerminate() {
  // Every used slot is closed before the platform is shut down, so no OS socket outlives it.
  for (int32_t slot = 0; slot < QVO_SOCKET_COUNT; ++slot)
    if (g_socketBlock.used[slot]) closeSlot(slot);
  qvoInetLookupDrop();
  qvoSocketCleanup_platform();
  qvoStateBlockRelease(QVO_STATE_BLOCK_SOCKET, &g_socketBlock, sizeof g_socketBlock);
  return 0;
}

// The poll clears the wake-up mark: later readiness may post again.
void qvoSocketWakeConsumed() { g_wakePosted.store(false); }

// ---- sockets -------------------------------------------------------------------------------------

qvoSocket qvoSocketCreate(int32_t type, int32_t flags) {
  // Checks run in a set order: running subsystem, type, table space, then flags. Each failure
  // records its code and returns 0, which is never a descriptor this code hands out.
  if (!qvoSocketCheckActive()) return 0;
  if (type != QVO_SOCKET_TCP && type != QVO_SOCKET_UDP) {
    qvoErrorRecord(QVO_DEVICE_SOCKET, QVO_SOCKET_ERR_PARAM, QVO_SEVERITY_FAILURE, nullptr);
    return 0;
  }
  if (tableFull()) return 0;
  if (flags != 0) {
    qvoErrorRecord(QVO_DEVICE_SOCKET, QVO_SOCKET_ERR_UNSUPPORTED, QVO_SEVERITY_FAILURE, nullptr);
    return 0;
  }
  qvoSocketHandle handle = QVO_SOCKET_NO_HANDLE;
  // The OS socket is opened only after the table check, so a full table opens nothing.
  const int32_t error = qvoSocketOpen_platform(type, &handle);
  if (error != QVO_SOCKET_OS_OK) {
    qvoSocketFailOs(error);
    return 0;
  }
  const int32_t slot = attach(handle, type);
  // attach already closed the OS socket and recorded the error when it failed.
  return slot < 0 ? 0 : qvoSocketDescriptorOf(slot);
}

int32_t qvoSocketClose(qvoSocket socket) {
  if (!qvoSocketCheckActive()) return 1;
  qvoSocketSlot* slot = qvoSocketFromDescriptor(socket);
  if (!slot) return 1;
  // Registrations bound to the descriptor go with it, whichever thread made
  // them: a later socket in the same slot must not call them.
  qvoCallbacksRemove(QVO_DEVICE_SOCKET, -1, nullptr, socket, nullptr);
  // The index is taken from the slot pointer that qvoSocketFromDescriptor returned.
  closeSlot(qvoSocketSlotIndex(slot));
  return 0;
}

int32_t qvoSocketBind(qvoSocket socket, const qvoInetAddress* address, uint8_t reuseAddress) {
  if (!qvoSocketCheckActive()) return 1;
  qvoSocketSlot* slot = qvoSocketFromDescriptor(socket);
  if (!slot) return 1;
  // A socket binds once; a second bind, a sendto or a connect that succeeded all count.
  if (slot->bound) {
    qvoErrorRecord(QVO_DEVICE_SOCKET, QVO_SOCKET_ERR_PARAM, QVO_SEVERITY_FAILURE, nullptr);
    return 1;
  }
  qvoSocketOsAddress local = qvoSocketAddrToOS(address);
  // Port 0 (any port) is replaced by AP_CLIENT_PORT when that is set; it remains 0 otherwise.
  if (local.port == 0) local.port = clientPortFromEnvironment();
  if (reuseAddress) {
    const int32_t on = 1;
    // The option must be set before the bind for it to affect that bind.
    const int32_t error = qvoSocketSetOption_platform(slot->handle, QVO_SOCKET_OS_REUSE_ADDRESS, &on, sizeof on);
    if (error != QVO_SOCKET_OS_OK) {
      qvoSocketFailOs(error);
      return 1;
    }
  }
  const int32_t error = qvoSocketBind_platform(slot->handle, local);
  if (error != QVO_SOCKET_OS_OK) {
    qvoSocketFailOs(error);
    return 1;
  }
  slot->bound = 1;
  return 0;
}

int32_t qvoSocketListen(qvoSocket socket, int32_t backlog) {
  if (!qvoSocketCheckActive()) return 1;
  qvoSocketSlot* slot = qvoSocketFromDescriptor(socket);
  if (!slot) return 1;
  // The backlog is cut to 16 bits: -1 becomes 65535 and 70000 becomes 4464.
  const int32_t error = qvoSocketListen_platform(slot->handle, int32_t(uint16_t(backlog)));
  if (error != QVO_SOCKET_OS_OK) {
    qvoSocketFailOs(error);
    return 1;
  }
  // Marks the socket so the poll watches it for waiting connections.
  slot->acceptArmed = 1;
  return 0;
}

qvoSocket qvoSocketAccept(qvoSocket socket, qvoInetAddress* peer, qvoCallbackSpecific callback, void* userData) {
  if (!qvoSocketCheckActive()) return 0;
  qvoSocketSlot* slot = qvoSocketFromDescriptor(socket);
  if (!slot) return 0;
  if (tableFull()) return 0;
  // A matching earlier registration by this caller is removed first, so a retry leaves at most one
  // registration for this callback.
  if (callback) {
    qvoErrorSuspendScope quiet;
    qvoCallbacksRemove(QVO_DEVICE_SOCKET, QVO_SOCKET_EVENT_ACCEPT, qvoCallbackAddress(callback), socket,
                       qvoCallbacksCallerOwner());
  }
  qvoSocketHandle accepted = QVO_SOCKET_NO_HANDLE;
  qvoSocketOsAddress from{};
  const int32_t error = qvoSocketAccept_platform(slot->handle, &accepted, &from);
  if (error != QVO_SOCKET_OS_OK) {
    // Nothing waiting is the usual case.
    qvoErrorRecord(QVO_DEVICE_SOCKET, qvoSocketMapError(error), QVO_SEVERITY_EXPECTED, nullptr);
    // On failure the callback is registered to hear when a connection arrives.
    registerAcceptCallback(socket, callback, userData);
    return 0;
  }
  if (peer) qvoSocketAddrFromOS(from, peer);
  // Rearms the listener, so the poll goes on watching it for the next waiting connection.
  slot->acceptArmed = 1;
  // On failure attach closes the accepted socket; the caller's callback is still registered to
  // hear of the next one.
  const int32_t taken = attach(accepted, QVO_SOCKET_TCP);
  if (taken < 0) {
    registerAcceptCallback(socket, callback, userData);
    return 0;
  }
  return qvoSocketDescriptorOf(taken);
}

int32_t qvoSocketConnect(qvoSocket socket, const qvoInetAddress* address, qvoCallbackSpecific callback,
                         void* userData) {
  if (!qvoSocketCheckActive()) return 1;
  qvoSocketSlot* slot = qvoSocketFromDescriptor(socket);
  if (!slot || !checkRecord(address)) return 1;
  if (callback) {
    // A repeat connect with the same callback replaces its registration and does not add a second.
    qvoCallbacksRemove(QVO_DEVICE_SOCKET, QVO_SOCKET_EVENT_CONNECT, qvoCallbackAddress(callback), socket,
                       qvoCallbacksCallerOwner());
    qvoCallbacksRegisterSpecific(QVO_DEVICE_SOCKET, QVO_SOCKET_CALLBACK_IDS, QVO_SOCKET_EVENT_CONNECT, callback,
                                 userData, 0, socket);
  }
  // The address is stored in the slot because qvoSocketIssueConnect reads it from there.
  std::memcpy(&slot->remote, address, sizeof slot->remote);
  // Only a connect that ended in success returns 0; one still in progress returns 1 with
  // INPROGRESS recorded.
  return qvoSocketIssueConnect(qvoSocketSlotIndex(slot), true) == 0 ? 0 : 1;
}

int32_t qvoSocketSend(qvoSocket socket, const void* data, int32_t length, int32_t flags) {
  if (!qvoSocketCheckActive()) return -1;
  qvoSocketSlot* slot = qvoSocketFromDescriptor(socket);
  // The reset check comes after the buffer check, so a bad buffer is reported as PARAM even on a
  // reset socket.
  if (!slot || !checkBuffer(data, length) || stillReset(*slot)) return -1;
  int32_t sent = 0;
  const int32_t error = qvoSocketSend_platform(slot->handle, data, length, &sent);
  if (error != QVO_SOCKET_OS_OK) {
    failTransfer(*slot, error);
    return -1;
  }
  return sent;
}

int32_t qvoSocketRecv(qvoSocket socket, void* buffer, int32_t size, int32_t flags) {
  if (!qvoSocketCheckActive()) return -1;
  qvoSocketSlot* slot = qvoSocketFromDescriptor(socket);
  if (!slot || !checkBuffer(buffer, size) || stillReset(*slot)) return -1;
  int32_t received = 0;
  // A received count of 0 with no error is the peer's orderly close.
  const int32_t error = qvoSocketRecv_platform(slot->handle, buffer, size, &received);
  if (error != QVO_SOCKET_OS_OK) {
    failTransfer(*slot, error);
    return -1;
  }
  return received;
}

int32_t qvoSocketSendTo(qvoSocket socket, const void* data, int32_t length, int32_t flags,
                        const qvoInetAddress* address) {
  if (!qvoSocketCheckActive()) return -1;
  qvoSocketSlot* slot = qvoSocketFromDescriptor(socket);
  // Only UDP sockets may send to an address; a null address becomes address 0, port 0.
  if (!slot || !checkUdp(slot) || !checkBuffer(data, length)) return -1;
  int32_t sent = 0;
  const int32_t error = qvoSocketSendTo_platform(slot->handle, data, length, qvoSocketAddrToOS(address), &sent);
  // The OS binds the socket on its first send, whether or not it succeeds.
  slot->bound = 1;
  if (error != QVO_SOCKET_OS_OK) {
    qvoSocketFailOs(error);
    return -1;
  }
  return sent;
}

int32_t qvoSocketRecvFrom(qvoSocket socket, void* buffer, int32_t size, int32_t flags, qvoInetAddress* sender) {
  if (!qvoSocketCheckActive()) return -1;
  qvoSocketSlot* slot = qvoSocketFromDescriptor(socket);
  if (!slot || !checkUdp(slot)) return -1;
  // An unbound UDP socket is refused with PARAM before the buffer is looked at.
  if (!slot->bound) {
    qvoErrorRecord(QVO_DEVICE_SOCKET, QVO_SOCKET_ERR_PARAM, QVO_SEVERITY_FAILURE, nullptr);
    return -1;
  }
  if (!checkBuffer(buffer, size)) return -1;
  int32_t received = 0;
  qvoSocketOsAddress from{};
  const int32_t error = qvoSocketRecvFrom_platform(slot->handle, buffer, size, &from, &received);
  if (error != QVO_SOCKET_OS_OK) {
    qvoSocketFailOs(error);
    return -1;
  }
  // The sender is optional; a null record skips it.
  if (sender) qvoSocketAddrFromOS(from, sender);
  return received;
}

namespace {

// Peer and local names share this path, and differ only in the platform query passed in.
int32_t getName(qvoSocket socket, qvoInetAddress* address,
                int32_t (*platformName)(qvoSocketHandle, qvoSocketOsAddress*)) {
  if (!qvoSocketCheckActive()) return 1;
  qvoSocketSlot* slot = qvoSocketFromDescriptor(socket);
  if (!slot || !checkRecord(address)) return 1;
  qvoSocketOsAddress os{};
  const int32_t error = platformName(slot->handle, &os);
  if (error != QVO_SOCKET_OS_OK) {
    qvoSocketFailOs(error);
    return 1;
  }
  qvoSocketAddrFromOS(os, address);
  return 0;
}

int32_t setReadiness(qvoSocket socket, int32_t event, qvoCallbackSpecific callback, void* userData) {
  if (!qvoSocketCheckActive()) return 1;
  // The descriptor is checked here, but what is passed on is the descriptor, not the slot.
  if (!qvoSocketFromDescriptor(socket)) return 1;
  return qvoSocketCallbackSetSpecific(socket, event, callback, userData);
}

}  // namespace

int32_t qvoSocketGetPeerName(qvoSocket socket, qvoInetAddress* address) {
  // Returns 0 with the peer's address, or 1 with the error recorded.
  return getName(socket, address, qvoSocketPeerName_platform);
}

int32_t qvoSocketGetLocalName(qvoSocket socket, qvoInetAddress* address) {
  // Returns 0 with the local address, or 1 with the error recorded.
  return getName(socket, address, qvoSocketLocalName_platform);
}

int32_t qvoSocketReadable(qvoSocket socket, qvoCallbackSpecific callback, void* userData) {
  // Registers the callback for the readable event.
  return setReadiness(socket, QVO_SOCKET_EVENT_READABLE, callback, userData);
}

int32_t qvoSocketWritable(qvoSocket socket, qvoCallbackSpecific callback, void* userData) {
  // Registers the callback for the writable event.
  return setReadiness(socket, QVO_SOCKET_EVENT_WRITABLE, callback, userData);
}
