// A set of objects ordered by pointer value, each member retained; the
// touch sets of the input dispatch.
#pragma once

#include <cstdint>

#include "module/framework/base/cc_object.h"

namespace scene2d {

class CCSet : public CCObject {
 public:
  CCSet() = default;
  ~CCSet() override;

  // A new set (reference count 1) with the same members, each retained.
  static CCSet* copyOf(const CCSet& other);
  CCSet* copy() const;

  uint32_t count() const { return count_; }
  // Ascending pointer order.
  CCObject* const* begin() const { return members_; }
  CCObject* const* end() const { return members_ + count_; }
  // The first non-null member in that order, or null.
  CCObject* anyObject() const;
  bool containsObject(const CCObject* object) const;
  // Retains the object when it was not a member.
  void addObject(CCObject* object);
  // Releases the object when it was a member.
  void removeObject(CCObject* object);

 private:
  // The index of the object, or where it would go.
  uint32_t lowerBound(const CCObject* object) const;

  CCObject** members_ = nullptr;
  uint32_t count_ = 0;
  uint32_t capacity_ = 0;
};

}  // namespace scene2d
