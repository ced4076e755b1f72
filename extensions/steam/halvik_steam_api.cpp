/*
 * Keeps the extension's table of all host API slots and the few host functions the extension calls
 * through it. The table is built at compile time holding only each slot's name, taken from
 * kQvoApiSlotNames. HalvikSteamBindAPI lets QkBindTable fill in the function pointers from a
 * record. Each forwarder looks up its slot and calls it when it is bound, and otherwise answers 1
 * or does nothing. HalvikSteamDebugOutput formats a line and hands it to the debug output
 * forwarder.
 */
#include "extensions/steam/halvik_steam_api.h"

#include <cstdarg>
#include <cstdio>

#include "abi/qvo_api_functions.h"
#include "common/apibind/api_slot_names.h"

namespace {

// constexpr so the result can initialise the constinit table without running code when the library
// loads.
constexpr HalvikSteamApiTable initialTable() {
  HalvikSteamApiTable table{};
  for (int slot = 0; slot < QVO_API_SLOT_COUNT; ++slot) table.entries[slot].name = kQvoApiSlotNames[slot];
  return table;
}

// Handed to QkBindTable on every bind.
QkApiWarning g_warning;

// The host's function of a slot as its listed signature, or null.
template <typename Signature>
Signature* bound(QkApiSlot slot) {
  // An unbound slot holds a null function, which the cast keeps null, so every caller checks it
  // before calling.
  return reinterpret_cast<Signature*>(g_halvikSteamApi.entries[slot].function);
}

namespace signature = qvoapi::signature;

}  // namespace

// Constant-initialised: nothing runs when the library is loaded.
constinit HalvikSteamApiTable g_halvikSteamApi = initialTable();

const char* HalvikSteamBindAPI(const qvoApiRecord* record) {
  // Binding again overwrites the entries, so a later complete record fills in what an earlier
  // incomplete one left unbound.
  return QkBindTable(g_halvikSteamApi.entries, QVO_API_SLOT_COUNT, record, record->hostFunctions, g_warning);
}

namespace halvikapi {

int32_t qvoEdkRegister(const char* name, const void* table, uint32_t size, const uint32_t* flags,
                       qvoExtInitFn init, qvoExtTerminateFn terminate, uint32_t globalsSize) {
  const auto function = bound<signature::qvoEdkRegister>(QkApiSlot_qvoEdkRegister);
  return function ? function(name, table, size, flags, init, terminate, globalsSize) : 1;
}

int32_t qvoEdkThreadRunOnOS(qvoEdkThreadFunction body, int32_t count, ...) {
  // The host exposes only the va_list form, so the variable arguments are collected here and
  // forwarded as one va_list.
  const auto function = bound<signature::qvoEdkThreadRunOnOSV>(QkApiSlot_qvoEdkThreadRunOnOSV);
  if (!function) return 1;
  va_list args;
  va_start(args, count);
  const int32_t result = function(body, count, args);
  va_end(args);
  return result;
}

int32_t qvoEdkCallbacksRegister(int32_t device, int32_t idCount, int32_t id, qvoCallback callback, void* userData,
                                int32_t onlyOne) {
  const auto function = bound<signature::qvoEdkCallbacksRegister>(QkApiSlot_qvoEdkCallbacksRegister);
  return function ? function(device, idCount, id, callback, userData, onlyOne) : 1;
}

int32_t qvoEdkCallbacksEnqueue(int32_t device, int32_t id, void* data, uint32_t dataSize, int32_t instance,
                               int32_t oneShot, qvoCallbackCompletion completion, void* completionUserData) {
  const auto function = bound<signature::qvoEdkCallbacksEnqueue>(QkApiSlot_qvoEdkCallbacksEnqueue);
  return function ? function(device, id, data, dataSize, instance, oneShot, completion, completionUserData) : 1;
}

void qvoDebugOutputString(const char* text) {
  if (const auto function = bound<signature::qvoDebugOutputString>(QkApiSlot_qvoDebugOutputString)) function(text);
}

}  // namespace halvikapi

void HalvikSteamDebugOutput(const char* format, ...) {
  char line[128];
  va_list args;
  va_start(args, format);
  // vsnprintf cuts longer text to 127 characters plus the terminator, so an overlong line is
  // shortened rather than rejected.
  std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  halvikapi::qvoDebugOutputString(line);
}
