/*
 * Keeps the members in an array sorted by pointer value, so lookups are a binary search; adds and
 * removes find their slot with lowerBound and shift the tail with memmove. Each member is retained
 * on insert and released on removal or destruction, so the set holds exactly one reference per
 * member.
 */
#include "module/framework/base/cc_set.h"

#include <cstring>
#include <functional>

#include "module/framework/base/cc_array_growth.h"
#include "module/framework/base/cc_memory.h"

namespace scene2d {

CCSet::~CCSet() {
  while (count_ > 0) members_[--count_]->release();
  ccFree(members_);
}

CCSet* CCSet::copyOf(const CCSet& other) {
  auto* set = new CCSet;
  if (other.count_) {
    // The copy is sized to exactly the source count, so its first add grows it.
    set->members_ = static_cast<CCObject**>(ccAllocate(size_t(other.count_) * sizeof(CCObject*)));
    set->capacity_ = other.count_;
    for (CCObject* member : other) {
      member->retain();
      set->members_[set->count_++] = member;
    }
  }
  return set;
}

CCSet* CCSet::copy() const { return copyOf(*this); }

CCObject* CCSet::anyObject() const { return count_ ? members_[0] : nullptr; }

uint32_t CCSet::lowerBound(const CCObject* object) const {
  // Pointers compared through std::less, which orders any two of them.
  uint32_t low = 0, high = count_;
  while (low < high) {
    const uint32_t middle = low + (high - low) / 2;
    if (std::less<const CCObject*>()(members_[middle], object))
      low = middle + 1;
    else
      high = middle;
  }
  return low;
}

bool CCSet::containsObject(const CCObject* object) const {
  const uint32_t at = lowerBound(object);
  return at < count_ && members_[at] == object;
}

void CCSet::addObject(CCObject* object) {
  if (!object) return;
  const uint32_t at = lowerBound(object);
  if (at < count_ && members_[at] == object) return;
  if (count_ == capacity_) {
    // An empty set starts at four slots.
    capacity_ = capacity_ ? ccDoubledCapacity(capacity_) : 4;
    members_ = static_cast<CCObject**>(ccReallocate(members_, size_t(capacity_) * sizeof(CCObject*)));
  }
  // Shifts the tail one slot right to open index at; when at equals count, no bytes move.
  std::memmove(members_ + at + 1, members_ + at, size_t(count_ - at) * sizeof(CCObject*));
  members_[at] = object;
  ++count_;
  object->retain();
}

void CCSet::removeObject(CCObject* object) {
  const uint32_t at = lowerBound(object);
  if (at >= count_ || members_[at] != object) return;
  --count_;
  std::memmove(members_ + at, members_ + at + 1, size_t(count_ - at) * sizeof(CCObject*));
  // Released only after the pointer has left the array.
  object->release();
}

}  // namespace scene2d
