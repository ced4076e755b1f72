#include "module/engine/api/api_bind.h"

namespace {

constexpr bool slotOrderHolds() {
  // The table's index rule assumes the reserved slots sit at 408-411 and the
  // named slots end at 515; a reordered slot list must fail the build.
  int named = 0;
  for (int slot = 0; slot < QVO_API_SLOT_COUNT; ++slot)
    if (QkApiTableIndexOfSlot(slot) >= 0) ++named;
  return named == QK_API_TABLE_SIZE && QkApiSlot_qvoReservedSlot411 == QkApiSlot_qvoReservedSlot408 + 3 &&
         QkApiSlot_qvoVideoUnRegister == 515 && QkApiSlot_qvoEdkCallbacksEnqueue == 516;
}
static_assert(slotOrderHolds());

constexpr QkApiTableStorage initialTable() {
  QkApiTableStorage table{};
  for (int slot = 0; slot < QVO_API_SLOT_COUNT; ++slot)
    if (const int at = QkApiTableIndexOfSlot(slot); at >= 0) table.entries[at].name = kQvoApiSlotNames[slot];
  return table;
}

QkApiWarning g_warning;

}  // namespace

// Constant-initialised: nothing runs when the module is loaded.
constinit QkApiTableStorage g_qkApi = initialTable();

const char* QkBindAPI(const qvoApiRecord* record) {
  return QkBindTable(g_qkApi.entries, QK_API_TABLE_SIZE, record, record->functions, g_warning);
}
