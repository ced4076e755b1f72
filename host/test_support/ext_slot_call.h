// For tests: calls a slot of a registered extension table as a thunk does,
// through the call bracket, with the API lock unless the slot's flag word
// says otherwise.
#pragma once

#include <type_traits>

#include "abi/qvo_abi.h"
#include "host/core/device/call_brackets.h"
#include "host/core/error/error.h"

template <typename Result, typename... Args>
Result qvoTestCallExtSlot(const qvoExtRecord* record, int slot, Args... args) {
  const int32_t lock = (record->flags[slot] & QVO_API_FLAG_NO_LOCK) ? 0 : 1;
  auto function = reinterpret_cast<Result (*)(Args...)>(record->table[slot]);
  qvoDeviceLoaderCallStart(lock, reinterpret_cast<const void*>(function));
  if constexpr (std::is_void_v<Result>) {
    function(args...);
    qvoDeviceLoaderCallDone(lock);
  } else {
    Result result = function(args...);
    qvoDeviceLoaderCallDone(lock);
    return result;
  }
}
