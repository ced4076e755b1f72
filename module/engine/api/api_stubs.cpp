#include "module/engine/api/api_stubs.h"

#include <cstdio>
#include <type_traits>

#include "module/engine/api/api_bind.h"

namespace {

QkApiUnboundReports g_unboundReports;

// Calls the bound function with the caller's arguments and result
// unchanged. An unbound name was already listed in the binding's warning;
// calling through a null entry would crash, so it answers 0 instead.
template <int Slot, typename Result, typename... Args>
inline Result forward(Args... args) {
  void* const function = __atomic_load_n(&QkApiEntryOf(Slot).function, __ATOMIC_RELAXED);
  if (__builtin_expect(function == nullptr, 0)) {
    QkApiReportUnboundCall(Slot);
    if constexpr (std::is_void_v<Result>)
      return;
    else
      return Result{};
  }
  return reinterpret_cast<Result (*)(Args...)>(function)(args...);
}

}  // namespace

QkApiUnboundReports& QkApiUnboundReports::Shared() { return g_unboundReports; }

void QkApiReportUnboundCall(int slot) {
  const int index = QkApiTableIndexOfSlot(slot);
  if (index < 0 || !QkApiUnboundReports::Shared().First(index)) return;
  void* const output = QkApiEntryOf(QkApiSlot_qvoDebugOutputString).function;
  if (!output) return;
  char line[160];
  std::snprintf(line, sizeof line, "QkApi: %s called but not bound by the host; answering 0\n",
                g_qkApi.entries[index].name);
  reinterpret_cast<void (*)(const char*)>(output)(line);
}

namespace qkapi {

#define QVO_API_CALLED(result, name, parameters, arguments) \
  result name parameters { return forward<QkApiSlot_##name, result> arguments; }
#include "abi/qvo_api_functions.inc"
#undef QVO_API_CALLED

}  // namespace qkapi
