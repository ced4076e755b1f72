// The extension's side of the API handshake: a name table of all 546 host
// slots (reserved slots and the extension kit included), bound to the
// record's unwrapped host functions, and the five host functions the
// extension calls. Extension code runs on the OS thread, where the host's
// own functions need neither the API lock nor a stack switch.
#pragma once

#include <cstdint>

#include "abi/qvo_abi.h"
#include "common/apibind/api_bind_core.h"

struct HalvikSteamApiTable {
  QkApiEntry entries[QVO_API_SLOT_COUNT];  // by slot number
};
extern HalvikSteamApiTable g_halvikSteamApi;

// Null when every name was bound, else the warning naming the unbound ones.
const char* HalvikSteamBindAPI(const qvoApiRecord* record);

// The host functions, called through the table. Unbound (the host then
// never registered the extension) they do nothing and answer failure.
namespace halvikapi {

int32_t qvoEdkRegister(const char* name, const void* table, uint32_t size, const uint32_t* flags,
                       qvoExtInitFn init, qvoExtTerminateFn terminate, uint32_t globalsSize);
// The variable-argument front end of qvoEdkThreadRunOnOSV: the words are
// read as uintptr_t.
int32_t qvoEdkThreadRunOnOS(qvoEdkThreadFunction function, int32_t count, ...);
int32_t qvoEdkCallbacksRegister(int32_t device, int32_t idCount, int32_t id, qvoCallback function, void* userData,
                                int32_t onlyOne);
int32_t qvoEdkCallbacksEnqueue(int32_t device, int32_t id, void* data, uint32_t dataSize, int32_t instance,
                               int32_t oneShot, qvoCallbackCompletion completion, void* completionUserData);
void qvoDebugOutputString(const char* text);

}  // namespace halvikapi

// One line of the debugger output, formatted into 128 characters.
void HalvikSteamDebugOutput(const char* format, ...) __attribute__((format(printf, 1, 2)));
