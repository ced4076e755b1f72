/*
 * Implements the fake host that the module binds to in tests. One FakeHost instance records each
 * system call the module makes (settings, debug output, device, timers, keyboard, surface, memory,
 * extensions, sockets) and answers from state the tests set. functions() maps API names to fakes
 * and takes further groups from the add functions; record() builds the slot table from it, with
 * `replaced` overriding entries and answerZero filling gaps; bind() hands that table to the
 * module's entry. reset() makes the module let go of what it holds, clears every field back to its
 * default, then binds again.
 */
#include "module/engine/test/fake_host.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>

#include "module/engine/api/api_bind.h"
#include "module/engine/api/api_stubs.h"
#include "module/engine/ext/ext_stubs.h"
#include "module/engine/module_entry.h"
#include "module/engine/qkcrt/crt_internal.h"
#include "module/engine/qkcrt/qkcrt.h"
#include "module/engine/test/engine_resets.h"
#include "module/engine/test/fake_host_app.h"
#include "module/engine/test/fake_host_internal.h"

namespace qkfake {
namespace {

using Guard = std::lock_guard<std::recursive_mutex>;

std::string lower(std::string text) {
  // Casting through unsigned char keeps std::tolower defined for bytes above 127.
  for (char& c : text) c = char(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

const std::string* findSetting(const char* section, const char* name) {
  // Every read is logged, whether or not the setting exists. The key is section, newline, name,
  // all lowercased, so lookups ignore case.
  host().settingReads.push_back(name);
  auto it = host().settings.find(lower(section) + "\n" + lower(name));
  return it == host().settings.end() ? nullptr : &it->second;
}

// ---- settings ----
int32_t configGetString(const char* section, const char* name, char* out) {
  Guard guard(host().lock);
  const std::string* value = findSetting(section, name);
  if (!value) return 1;
  // At most 255 bytes are copied, plus a terminator, so out must hold 256 bytes. A missing setting
  // returns 1 and leaves out untouched.
  const size_t length = std::min<size_t>(value->size(), 255);
  std::memcpy(out, value->data(), length);
  out[length] = '\0';
  return 0;
}

int32_t configGetInt(const char* section, const char* name, int32_t* out) {
  Guard guard(host().lock);
  const std::string* value = findSetting(section, name);
  if (!value) return 1;
  const std::string text = lower(*value);
  // true, on, false and off are matched in any case. Any other text goes to strtol, so 12abc gives
  // 12 and abc gives 0, and both still return success.
  if (text == "true" || text == "on")
    *out = 1;
  else if (text == "false" || text == "off")
    *out = 0;
  else
    *out = int32_t(std::strtol(text.c_str(), nullptr, 10));
  return 0;
}

// ---- debug ----
void debugOutputString(const char* text) {
  Guard guard(host().lock);
  host().output.push_back(text);
}
int32_t debugAssertShow(int32_t level, const char* text) {
  Guard guard(host().lock);
  host().asserts.emplace_back(level, text);
  return 0;
}
int32_t debugErrorShow(int32_t type, const char* text) {
  Guard guard(host().lock);
  host().errorShows.emplace_back(type, text);
  return 0;
}
void debugTraceLine(const char* text) { host().traces.push_back(text); }
int32_t debugGetInt(int32_t property) {
  // Reports a text cell 6 wide and 9 high; any other property gives -1.
  return property == QVO_DEBUG_PROP_CHAR_WIDTH ? 6 : property == QVO_DEBUG_PROP_LINE_HEIGHT ? 9 : -1;
}
void debugPrint(int32_t x, int32_t y, const char* text, uint8_t) { host().prints.push_back({x, y, text}); }

// ---- device and clock ----
int32_t deviceSetInt(int32_t property, int32_t value) {
  // Only the exit code is stored. Any other property returns 1, and deviceGetInt then reads it
  // back as 0.
  if (property != QVO_DEVICE_PROP_EXIT_CODE) return 1;
  host().deviceInts[property] = value;
  return 0;
}
int32_t deviceGetInt(int32_t property) {
  auto it = host().deviceInts.find(property);
  return it == host().deviceInts.end() ? 0 : it->second;
}
// Records the code and returns, so the module sees a host that did not end the run.
void deviceExit(int32_t code) { host().deviceExits.push_back(code); }
void deviceYieldUntilEvent(int32_t) {
  ++host().yieldsUntilEvent;
  // The hook lets a test change state while the module waits for an event.
  if (host().onYieldUntilEvent) host().onYieldUntilEvent();
}
int64_t timerGetMs() { return host().nowMs; }
int64_t timerGetUTC() { return host().utcMs; }
int32_t timerSetTimer(uint32_t ms, qvoCallback function, void* userData) {
  // Timers are keyed by function and user data together. Setting the same pair again replaces its
  // interval, and cancelling a pair that is not set returns 1.
  host().timers[{function, userData}] = ms;
  return 0;
}
int32_t timerCancelTimer(qvoCallback function, void* userData) {
  return host().timers.erase({function, userData}) ? 0 : 1;
}

// ---- keyboard and surface ----
int32_t keyboardSetInt(int32_t property, int32_t value) {
  if (property == QVO_KEYBOARD_CHAR_INPUT) host().keyboardCharactersOn = value;
  return 0;
}
int32_t keyboardRegister(int32_t id, qvoCallback function, void* userData) {
  // One handler per id, so registering an id again replaces it. Unregistering ignores the callback
  // argument.
  host().keyboard[id] = {function, userData};
  return 0;
}
int32_t keyboardUnRegister(int32_t id, qvoCallback) { return host().keyboard.erase(id) ? 0 : 1; }
int32_t surfaceGetInt(int32_t property) {
  switch (property) {
    case QVO_SURFACE_PROP_WIDTH: return host().surfaceWidth;
    case QVO_SURFACE_PROP_HEIGHT: return host().surfaceHeight;
    // Pixels are 4 bytes, so the default width of 120 gives a pitch of 480.
    case QVO_SURFACE_PROP_PITCH: return host().surfaceWidth * 4;
    case QVO_SURFACE_PROP_PIXEL_TYPE: return host().surfacePixelType;
    case QVO_SURFACE_PROP_DEVICE_WIDTH: return host().surfaceWidth;  // the device surface is the surface
    case QVO_SURFACE_PROP_DEVICE_HEIGHT: return host().surfaceHeight;
    case QVO_SURFACE_PROP_DEVICE_ROTATION: return host().surfaceRotation;
    default: return 0;
  }
}
void* surfacePtr() {
  auto& pixels = host().surfacePixels;
  // Resized on every call, so a size change made by a test takes effect. The default 120 by 36
  // needs 17,280 bytes, and a resize may move the buffer.
  pixels.resize(size_t(host().surfaceWidth) * 4 * host().surfaceHeight);
  return pixels.data();
}
int32_t surfaceShow() {
  ++host().surfaceShows;
  return 0;
}

// ---- memory ----
void* mallocBase(size_t size) {
  Guard guard(host().lock);
  // A single armed failure refuses exactly one request, then disarms.
  if (host().failNextAllocation) {
    host().failNextAllocation = false;
    return nullptr;
  }
  // Zero-byte requests ask for 1 byte, so each block is distinct and non-null. Each block
  // remembers the heap that was current when it was made.
  void* block = std::malloc(size ? size : 1);
  host().liveBlocks[block] = host().currentHeap;
  return block;
}
void* reallocBase(void* block, size_t size) {
  Guard guard(host().lock);
  // A null block behaves as mallocBase. Otherwise the moved block keeps the original block's heap
  // id, and at() throws for a block this fake never handed out.
  if (!block) return mallocBase(size);
  if (host().failNextAllocation) {
    host().failNextAllocation = false;
    return nullptr;
  }
  const int32_t heap = host().liveBlocks.at(block);
  host().liveBlocks.erase(block);
  void* moved = std::realloc(block, size ? size : 1);
  host().liveBlocks[moved] = heap;
  return moved;
}
void freeBase(void* block) {
  Guard guard(host().lock);
  if (!block) return;
  // A block no heap holds is a fault of the caller; the fake refuses it
  // loudly instead of corrupting the test's heap.
  if (!host().liveBlocks.erase(block)) {
    host().errorShows.emplace_back(-1, "freeBase of a block no heap holds");
    return;
  }
  std::free(block);
}
int32_t memoryGetInt(int32_t property) { return property == QVO_MEMORY_PROP_HEAP_ID ? host().currentHeap : 0; }
int32_t memorySetInt(int32_t property, int32_t value) {
  // Heap ids 0 to 7 are accepted; anything else returns 1 and keeps the current heap.
  if (property != QVO_MEMORY_PROP_HEAP_ID || value < 0 || value > 7) return 1;
  host().currentHeap = value;
  return 0;
}
int32_t memorySetUserMemMgr(const qvoUserMemMgr* manager) {
  Guard guard(host().lock);
  // A null manager is recorded as a zeroed record, so the calls still count.
  host().userMemMgrs.push_back(manager ? *manager : qvoUserMemMgr{});
  return 0;
}

// ---- extensions ----
int32_t extGetHash(uint32_t id, void* out, uint32_t size) {
  Guard guard(host().lock);
  host().extRequests.push_back(id);
  auto it = host().extensions.find(id);
  // Each requested id is logged. The call fails for an id that was never registered, or when the
  // request is larger than the table; for example, three pointers allow at most 24 bytes on a
  // 64-bit build.
  if (it == host().extensions.end() || size > it->second.size() * sizeof(void*)) return 1;
  std::memcpy(out, it->second.data(), size);
  return 0;
}

// ---- sockets ----
Socket* socketOf(qvoSocket handle) {
  auto it = host().sockets.find(handle);
  // A closed socket stays in the map but is treated like an unknown handle, so every call on it
  // fails.
  return it == host().sockets.end() || !it->second.open ? nullptr : &it->second;
}
int32_t socketFail(int32_t error, int32_t result) {
  // The error is stored for socketGetError, and the caller's chosen failure value is returned.
  host().socketError = error;
  return result;
}
qvoSocket socketCreate(int32_t type, int32_t flags) {
  // Flags must be 0 and the type 0 or 1. Handles run from 3000 to 3031, so at most 32 can be open
  // at once. A closed handle's slot is reused with a fresh Socket, and when all are in use error
  // 1001 is stored and 0 returned.
  if (flags != 0 || (type != 0 && type != 1)) return socketFail(1, 0);
  for (qvoSocket handle = 3000; handle < 3032; ++handle) {
    if (!socketOf(handle)) {
      host().sockets[handle] = Socket{};
      host().sockets[handle].type = type;
      return handle;
    }
  }
  return socketFail(1001, 0);
}
int32_t socketClose(qvoSocket handle) {
  Socket* socket = socketOf(handle);
  if (!socket) return socketFail(1, 1);
  socket->open = false;
  return 0;
}
int32_t socketRecv(qvoSocket handle, void* buffer, int32_t length, int32_t) {
  Socket* socket = socketOf(handle);
  if (!socket) return socketFail(1, -1);
  // Calls are counted before any forced failure, so tests see every attempt on an open socket.
  ++socket->recvCalls;
  if (socket->failWith) return socketFail(socket->failWith, -1);
  // An empty queue returns 0 once the peer has closed; otherwise it fails with error 1000.
  if (socket->incoming.empty()) return socket->peerClosed ? 0 : socketFail(1000, -1);
  int32_t count = 0;
  auto* out = static_cast<uint8_t*>(buffer);
  while (count < length && !socket->incoming.empty()) {
    out[count++] = socket->incoming.front();
    socket->incoming.pop_front();
  }
  return count;
}
int32_t socketReadable(qvoSocket handle, qkapi::QkSocketCallback function, void* userData) {
  Socket* socket = socketOf(handle);
  if (!socket) return socketFail(1, 1);
  socket->readable = function;
  socket->readableUserData = userData;
  return 0;
}
int32_t socketGetError() {
  // Reading the error clears it, so each error is reported once.
  const int32_t error = host().socketError;
  host().socketError = 0;
  return error;
}

const std::map<std::string, void*>& functions() {
  // Built on the first lookup and kept. Names must match slot names exactly; the other fake files
  // add their groups through the calls below.
  static const std::map<std::string, void*> table = [] {
    std::map<std::string, void*> out = {
        {"qvoConfigGetString", reinterpret_cast<void*>(configGetString)},
        {"qvoConfigGetInt", reinterpret_cast<void*>(configGetInt)},
        {"qvoDebugOutputString", reinterpret_cast<void*>(debugOutputString)},
        {"qvoDebugAssertShow", reinterpret_cast<void*>(debugAssertShow)},
        {"qvoDebugErrorShow", reinterpret_cast<void*>(debugErrorShow)},
        {"qvoDebugTraceLine", reinterpret_cast<void*>(debugTraceLine)},
        {"qvoDebugGetInt", reinterpret_cast<void*>(debugGetInt)},
        {"qvoDebugPrint", reinterpret_cast<void*>(debugPrint)},
        {"qvoDeviceSetInt", reinterpret_cast<void*>(deviceSetInt)},
        {"qvoDeviceGetInt", reinterpret_cast<void*>(deviceGetInt)},
        {"qvoDeviceExit", reinterpret_cast<void*>(deviceExit)},
        {"qvoDeviceYieldUntilEvent", reinterpret_cast<void*>(deviceYieldUntilEvent)},
        {"qvoTimerGetMs", reinterpret_cast<void*>(timerGetMs)},
        {"qvoTimerGetUTC", reinterpret_cast<void*>(timerGetUTC)},
        {"qvoTimerSetTimer", reinterpret_cast<void*>(timerSetTimer)},
        {"qvoTimerCancelTimer", reinterpret_cast<void*>(timerCancelTimer)},
        {"qvoKeyboardSetInt", reinterpret_cast<void*>(keyboardSetInt)},
        {"qvoKeyboardRegister", reinterpret_cast<void*>(keyboardRegister)},
        {"qvoKeyboardUnRegister", reinterpret_cast<void*>(keyboardUnRegister)},
        {"qvoSurfaceGetInt", reinterpret_cast<void*>(surfaceGetInt)},
        {"qvoSurfacePtr", reinterpret_cast<void*>(surfacePtr)},
        {"qvoSurfaceShow", reinterpret_cast<void*>(surfaceShow)},
        {"qvoMallocBase", reinterpret_cast<void*>(mallocBase)},
        {"qvoReallocBase", reinterpret_cast<void*>(reallocBase)},
        {"qvoFreeBase", reinterpret_cast<void*>(freeBase)},
        {"qvoMemoryGetInt", reinterpret_cast<void*>(memoryGetInt)},
        {"qvoMemorySetInt", reinterpret_cast<void*>(memorySetInt)},
        {"qvoMemorySetUserMemMgr", reinterpret_cast<void*>(memorySetUserMemMgr)},
        {"qvoExtGetHash", reinterpret_cast<void*>(extGetHash)},
        {"qvoSocketCreate", reinterpret_cast<void*>(socketCreate)},
        {"qvoSocketClose", reinterpret_cast<void*>(socketClose)},
        {"qvoSocketRecv", reinterpret_cast<void*>(socketRecv)},
        {"qvoSocketReadable", reinterpret_cast<void*>(socketReadable)},
        {"qvoSocketGetError", reinterpret_cast<void*>(socketGetError)},
    };
    addFileFunctions(out);
    addDeviceFunctions(out);
    addMemoryFileFunctions(out);
    addFileOpFunctions(out);
    addFileSafetyFunctions(out);
    addFileListingFunctions(out);
    addGLFunctions(out);
    addAppFunctions(out);
    addSoundFunctions(out);
    addMemoryErrorFunctions(out);
    return out;
  }();
  return table;
}

// Each slot without a fake points here and answers 0.
uintptr_t answerZero() { return 0; }

// Expands the slot list so that entry i is slot i's name, in QVO_API_SLOT_COUNT order.
const char* const kSlotNames[] = {
#define QVO_API_SLOT(index, name, flags) #name,
#include "abi/qvo_api_slots.inc"
#undef QVO_API_SLOT
};

}  // namespace

FakeHost& FakeHost::get() {
  // Allocated and never deleted, so the host outlives any static that touches it at process exit.
  static FakeHost* instance = new FakeHost;
  return *instance;
}

void* FakeHost::function(const std::string& name) {
  auto it = functions().find(name);
  return it == functions().end() ? nullptr : it->second;
}

const qvoApiRecord* FakeHost::record(const std::set<std::string>& omit) {
  hashes_.assign(QVO_API_SLOT_COUNT, 0);
  functions_.assign(QVO_API_SLOT_COUNT, nullptr);
  for (int slot = 0; slot < QVO_API_SLOT_COUNT; ++slot) {
    const std::string name = kSlotNames[slot];
    hashes_[slot] = qvoHashName(kSlotNames[slot]);
    // An omitted name keeps its slot, but with the complemented hash, which no longer matches the
    // name.
    if (omit.count(name)) hashes_[slot] = ~hashes_[slot];
    auto own = replaced.find(name);
    // A test's replacement takes priority over the built-in fake.
    void* fake = own != replaced.end() ? own->second : function(name);
    functions_[slot] = fake ? fake : reinterpret_cast<void*>(answerZero);
  }
  // The record points into hashes_ and functions_, which stay valid until the next call to record
  // rebuilds them.
  record_ = qvoApiRecord{uint32_t(QVO_API_SLOT_COUNT), nullptr, hashes_.data(), functions_.data(), nullptr,
                         functions_.data()};
  return &record_;
}

// Returns whatever _QkAppEntry returns for the freshly built record.
const char* FakeHost::bind(const std::set<std::string>& omit) { return _QkAppEntry(record(omit)); }

void FakeHost::reset() {
  Guard guard(lock);
  // The module lets go of what it holds while the old binding still works.
  if (QkCrtStarted()) {
    QkCrtShutdown(0);
  } else {
    qkcrt::detail::consoleReset();
    qkcrt::detail::socketsReset();
    qkcrt::detail::streamsReset();
    qkcrt::detail::descriptorsReset();
    qkcrt::detail::memMgrStop();
    qkcrt::detail::keysReset();
  }
  // Blocks still live are left to leak: module statics may point at them.
  replaced.clear();
  settings.clear();
  settingReads.clear();
  output.clear();
  asserts.clear();
  errorShows.clear();
  traces.clear();
  prints.clear();
  files.clear();
  directories.clear();
  openFiles.clear();
  openRequests.clear();
  openErrors.clear();
  listErrors.clear();
  fileError = 0;
  fileFlushes = 0;
  existenceChecks.clear();
  fileOpsLeft = -1;
  renames.clear();
  diskSpaceLeft = -1;
  readOnlyFolders.clear();
  resetFileListings();
  releaseFlushes();
  nowMs = utcMs = 0;
  deviceInts.clear();
  resetDeviceStrings();
  deviceExits.clear();
  yieldsUntilEvent = 0;
  onYieldUntilEvent = nullptr;
  currentHeap = 0;
  liveBlocks.clear();
  failNextAllocation = false;
  userMemMgrs.clear();
  extensions.clear();
  extRequests.clear();
  semaphorePosts = 0;
  threadsCreated = threadsJoined = threadsDetached = 0;
  keyboard.clear();
  timers.clear();
  keyboardCharactersOn = 0;
  // The surface goes back to 120 by 36, the size surfacePtr and surfaceGetInt then report.
  surfaceWidth = 120;
  surfaceHeight = 36;
  surfaceRotation = 0;
  surfacePixels.clear();
  surfaceShows = 0;
  sockets.clear();
  socketError = 0;
  fakeThreadResetIds();
  resetGL();
  FakeApp::get().reset();
  resetSound();
  resetMemoryErrors();
  resetSteam();

  // The module's own process-lifetime state is forgotten as well, so the next case sees a freshly
  // loaded module. The final bind() leaves it bound again.
  QkExtResetAll();
  QkApiUnboundReportsTestAccess::Forget();
  forgetThreadsProbe();
  bind();
}

void FakeHost::setSetting(const std::string& section, const std::string& name, const std::string& value) {
  // Uses the same lowered key as findSetting, so section and name may be given in any case.
  settings[lower(section) + "\n" + lower(name)] = value;
}

std::string FakeHost::allOutput() const {
  std::string all;
  // Each line is followed by a bar, so lines a and b give a|b|.
  for (const std::string& text : output) all += text + "|";
  return all;
}

size_t FakeHost::liveCount() const { return liveBlocks.size(); }

void FakeHost::registerExtension(const std::string& name, std::vector<void*> table) {
  // Stored under the folded hash of the name, the id that extGetHash later looks up.
  extensions[qvoHashNameFolded(name.c_str())] = std::move(table);
}

}  // namespace qkfake
