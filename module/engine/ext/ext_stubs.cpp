/*
 * Binds the module to host extensions and defines the wrapper functions it calls. bind folds the
 * name to a hash and asks the host to copy that extension's table, `bytes` bytes long, into
 * `functions`; 0 means the copy was made. Each extension in ext_list.inc gets a table object plus
 * Load, Probe and LoadQuiet functions that share its flags. Each slot in ext_slots.inc gets a
 * wrapper that calls Load first: if Load fails, the wrapper returns the fallback; otherwise it
 * calls the slot's function pointer. QkExtResetAll zeroes every table, so the next call binds
 * again from scratch.
 */
#include "module/engine/ext/ext_stubs.h"

#include <cstdio>
#include <cstring>

#include "module/engine/api/api_stubs.h"

namespace {

// The host's answer is passed through unchanged; callers treat 0 as bound.
int32_t bind(const char* name, void* functions, uint32_t bytes) {
  return qkapi::qvoExtGetHash(qvoHashNameFolded(name), functions, bytes);
}

}  // namespace

int32_t QkExtLoad(const char* name, void* functions, uint32_t bytes, QkExtFlags& flags) {
  // An already bound table costs nothing. A failed loud attempt is final, so each extension is
  // requested and reported at most once.
  if (flags.available) return 1;
  if (flags.loudTried) return 0;
  if (bind(name, functions, bytes) == 0) {
    // On success all three flags are set, so later Load and Probe calls never ask the host again.
    flags.available = flags.loudTried = flags.quietTried = 1;
    return 1;
  }
  char text[96];
  std::snprintf(text, sizeof text, "error loading extension: %s", name);
  qkapi::qvoDebugAssertShow(2, text);
  // quietTried is also set here, so a Probe after a failed Load returns 0 without asking the host.
  flags.loudTried = flags.quietTried = 1;
  return 0;
}

// Probe tries only if no attempt of either kind was made before. It never sets loudTried, so a
// later Load still asks once and reports on failure: a missing extension probed and then loaded
// makes two requests and one report.
int32_t QkExtProbe(const char* name, void* functions, uint32_t bytes, QkExtFlags& flags) {
  if (!flags.available && !flags.quietTried) {
    if (bind(name, functions, bytes) == 0) flags.available = 1;
    flags.quietTried = 1;
  }
  return flags.available ? 1 : 0;
}

// The byte count is Slots * sizeof(void*), the size of the module's whole copy of the table.
// LoadQuiet is the same as Probe.
#define QK_EXT(name, slots)                                                                                 \
  QkExtTable<slots> name##FunctionTable;                                                                    \
  int32_t name##_Load() {                                                                                   \
    return QkExtLoad(#name, name##FunctionTable.functions, sizeof name##FunctionTable.functions,            \
                     name##FunctionTable.flags);                                                            \
  }                                                                                                         \
  int32_t name##_Probe() {                                                                                  \
    return QkExtProbe(#name, name##FunctionTable.functions, sizeof name##FunctionTable.functions,           \
                      name##FunctionTable.flags);                                                           \
  }                                                                                                         \
  int32_t name##_LoadQuiet() { return name##_Probe(); }
#include "module/engine/ext/ext_list.inc"
#undef QK_EXT

void QkExtResetAll() {
// Clears both the function pointers and the flags.
#define QK_EXT(name, slots) std::memset(&name##FunctionTable, 0, sizeof name##FunctionTable);
#include "module/engine/ext/ext_list.inc"
#undef QK_EXT
}

namespace {

// Casts the stored pointer to the function type formed from the wrapper's result and argument
// types, then calls it.
template <typename Result, typename... Args>
Result callSlot(void* function, Args... args) {
  return reinterpret_cast<Result (*)(Args...)>(function)(args...);
}

}  // namespace

// The static_assert rejects a slot index past the end of the table at compile time. The wrapper
// binds on its first call, and it returns the fallback without calling anything whenever Load
// fails.
#define QK_EXT_SLOT(extension, wrapper, slot, fallback, result, parameters, arguments)              \
  result wrapper parameters {                                                                      \
    static_assert(slot < int(sizeof extension##FunctionTable.functions / sizeof(void*)));          \
    if (!extension##_Load()) return fallback;                                                      \
    return callSlot<result>(extension##FunctionTable.functions[slot] QK_EXT_COMMA_ARGS arguments); \
  }
// The `arguments` entry in ext_slots.inc is a parenthesized list. Writing the macro name before it
// expands to a leading comma plus the arguments, or to nothing when the list is empty, so a slot
// with no arguments passes only the pointer.
#define QK_EXT_COMMA_ARGS(...) __VA_OPT__(, ) __VA_ARGS__
// These wrappers are templates defined in the header, so nothing is generated here.
#define QK_EXT_SLOT_ANY(extension, wrapper, slot, fallback, result)
#include "module/engine/ext/ext_slots.inc"
#undef QK_EXT_SLOT
#undef QK_EXT_SLOT_ANY
#undef QK_EXT_COMMA_ARGS
