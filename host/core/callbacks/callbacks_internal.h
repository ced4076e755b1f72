// State block 3 and the helpers shared by the registry and the event files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "host/core/callbacks/callbacks.h"
#include "host/core/memory/memory.h"

struct qvoLock;

struct qvoCallbacksBlock {
  qvoCallbackEvent* queueHead;  // queued copies of every thread, oldest first
  qvoCallbackEvent* queueTail;
  qvoCallbackRecord* buckets[QVO_CALLBACK_BUCKET_COUNT];
  qvoLock* lock;  // the registry and the queue; never held while calling out
};

qvoCallbacksBlock& qvoCallbacksState();
bool qvoCallbacksRunning();

// Holds the callback lock for a scope.
class qvoCallbackLockHold {
 public:
  qvoCallbackLockHold();
  ~qvoCallbackLockHold();
  qvoCallbackLockHold(const qvoCallbackLockHold&) = delete;
  qvoCallbackLockHold& operator=(const qvoCallbackLockHold&) = delete;
};

uint32_t qvoCallbackBucketOf(int32_t device, int32_t id);

// An event of (device, id, instance) reaches registrations of its device and
// id that are bound to no instance or to the same one.
inline bool qvoCallbackMatchesEvent(const qvoCallbackRecord& record, int32_t device, int32_t id, int32_t instance) {
  return record.device == device && record.id == id && (record.instance == 0 || record.instance == instance);
}

// Frees records and queued copies unlinked under the lock, after it is let go.
void qvoCallbackFreeRecords(qvoCallbackRecord* first);
void qvoCallbackFreeEvents(qvoCallbackEvent* first);

// A list of plain values that keeps its first N in place and moves to the
// OS heap beyond them; push fails (and keeps what it has) when memory runs
// out. Never reports, so it may grow under the callback lock.
template <typename T, int N>
class qvoCallbackLocalList {
  static_assert(std::is_trivially_copyable_v<T>);

 public:
  qvoCallbackLocalList() = default;
  ~qvoCallbackLocalList() {
    if (items_ != local_) qvoFreeOS(items_);
  }
  qvoCallbackLocalList(const qvoCallbackLocalList&) = delete;
  qvoCallbackLocalList& operator=(const qvoCallbackLocalList&) = delete;

  bool push(const T& value) {
    if (count_ == capacity_ && !grow()) return false;
    items_[count_++] = value;
    return true;
  }
  bool contains(const T& value) const {
    for (int i = 0; i < count_; ++i)
      if (std::memcmp(&items_[i], &value, sizeof(T)) == 0) return true;
    return false;
  }
  int size() const { return count_; }
  const T& operator[](int index) const { return items_[index]; }

 private:
  bool grow() {
    const int capacity = capacity_ * 2;
    auto* items = static_cast<T*>(qvoMallocOS(sizeof(T) * size_t(capacity), 0));
    if (!items) return false;
    std::memcpy(items, items_, sizeof(T) * size_t(count_));
    if (items_ != local_) qvoFreeOS(items_);
    items_ = items;
    capacity_ = capacity;
    return true;
  }

  T local_[N];
  T* items_ = local_;
  int count_ = 0;
  int capacity_ = N;
};
