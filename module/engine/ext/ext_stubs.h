// The module's side of the host's extension registry: one small object per
// extension (a copy of its function table and three flags), a loud load, a
// quiet probe and one wrapper per slot the module calls. A wrapper binds on
// first use; when the extension is missing it answers the slot's fixed
// default without calling anything, so the game runs without any of them.
#pragma once

#include <cstdint>

#include "abi/qvo_abi.h"

struct QkExtFlags {
  uint8_t available;   // the table was copied
  uint8_t loudTried;   // a binding that reports failure was made
  uint8_t quietTried;  // any binding was made
};

template <int Slots>
struct QkExtTable {
  void* functions[Slots];
  QkExtFlags flags;
};

// The record the dialog extension's alert box receives (empty texts for
// missing buttons, result -1 until answered).
using QkDialogAlert = qvoDialogAlert;

// Binds once; a failure is reported once ("error loading extension: " and
// the name, through qvoDebugAssertShow) and is final. 1 when available.
int32_t QkExtLoad(const char* name, void* functions, uint32_t bytes, QkExtFlags& flags);
// Binds without a report unless any binding was tried before; 1 when available.
int32_t QkExtProbe(const char* name, void* functions, uint32_t bytes, QkExtFlags& flags);
// Forgets every binding (tests; the module itself binds for life).
void QkExtResetAll();

#define QK_EXT(name, slots)                   \
  extern QkExtTable<slots> name##FunctionTable; \
  int32_t name##_Load();                        \
  int32_t name##_Probe();                       \
  int32_t name##_LoadQuiet();
#include "module/engine/ext/ext_list.inc"
#undef QK_EXT

#define QK_EXT_SLOT(extension, wrapper, slot, fallback, result, parameters, arguments) result wrapper parameters;
#define QK_EXT_SLOT_ANY(extension, wrapper, slot, fallback, result)                                        \
  template <typename... Args>                                                                               \
  result wrapper(Args... args) {                                                                            \
    static_assert(slot < int(sizeof extension##FunctionTable.functions / sizeof(void*)));                   \
    if (!extension##_Load()) return fallback;                                                               \
    return reinterpret_cast<result (*)(Args...)>(extension##FunctionTable.functions[slot])(args...);        \
  }
#include "module/engine/ext/ext_slots.inc"
#undef QK_EXT_SLOT
#undef QK_EXT_SLOT_ANY
