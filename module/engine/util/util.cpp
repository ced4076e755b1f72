// The utility layer's counted start and end, and its class-factory table.
#include "module/engine/util/util.h"

#include "module/engine/api/api_stubs.h"
#include "module/engine/qkcrt/qkcrt.h"
#include "module/engine/util/mem_buckets.h"

namespace {

// The values used when the host has no Util setting, as the default test shows with 8 buckets and
// 192 factories.
constexpr int32_t kDefaultBuckets = 8;
constexpr int32_t kDefaultFactories = 192;

// A negative capacity becomes 0. A table comes back even when its records cannot be allocated,
// with capacity 0 in that case. Null comes back only when the table itself cannot be allocated.
QkClassFactoryTable* createFactoryTable(int capacity) {
  if (capacity < 0) capacity = 0;
  auto* table = static_cast<QkClassFactoryTable*>(QkCrtMalloc(sizeof(QkClassFactoryTable)));
  if (!table) return nullptr;
  *table = QkClassFactoryTable{};
  if (capacity > 0) {
    table->records = static_cast<QkClassFactory*>(QkCrtCalloc(size_t(capacity), sizeof(QkClassFactory)));
    if (table->records) table->capacity = capacity;
  }
  return table;
}

void releaseFactoryTable(QkClassFactoryTable* table) {
  if (!table) return;
  QkCrtFree(table->records);
  QkCrtFree(table);
}

}  // namespace

QkUtilLayer& QkUtilLayer::Shared() {
  static QkUtilLayer layer;
  return layer;
}

void QkUtilLayer::Init() {
  // Post-increment: only the call that finds the count at 0 reads the settings and builds. Later
  // calls only count.
  if (initCount_++ > 0) return;
  int32_t buckets = kDefaultBuckets;
  int32_t factories = kDefaultFactories;
  qkapi::qvoConfigGetInt("Util", "NumMemBuckets", &buckets);
  qkapi::qvoConfigGetInt("Util", "NumClassFactories", &factories);
  QkMemInit(buckets);
  factories_ = createFactoryTable(factories);
}

void QkUtilLayer::Terminate() {
  // A count already at 0 stays at 0. Only the call that brings it to 0 frees the factory table and
  // then shuts the memory buckets.
  if (initCount_ == 0 || --initCount_ > 0) return;
  releaseFactoryTable(factories_);
  factories_ = nullptr;
  QkMemShutdown();
}

void QkUtilInit() { QkUtilLayer::Shared().Init(); }
void QkUtilTerminate() { QkUtilLayer::Shared().Terminate(); }
