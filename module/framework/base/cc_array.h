// The retaining object array: holds one reference to each object it lists.
#pragma once

#include <cstdint>

#include "module/framework/base/cc_obj_array.h"
#include "module/framework/base/cc_object.h"

namespace scene2d {

class CCArray : public CCObject {
 public:
  CCArray();
  explicit CCArray(uint32_t capacity);
  ~CCArray() override;

  static CCArray* create();
  static CCArray* createWithCapacity(uint32_t capacity);
  // The objects in order, ending with null; null when the first is null.
  static CCArray* createWithObjects(CCObject* first, ...) __attribute__((sentinel));

  bool init();
  // Releases what the array holds and starts over with this capacity.
  bool initWithCapacity(uint32_t capacity);

  uint32_t count() const { return data_->count; }
  uint32_t capacity() const { return data_->capacity; }
  // Null for an index at or past the count.
  CCObject* objectAtIndex(uint32_t index) const;
  CCObject* lastObject() const;
  // kCCNotFound when absent.
  uint32_t indexOfObject(const CCObject* object) const;
  bool containsObject(const CCObject* object) const;

  void addObject(CCObject* object);
  // Index up to the count; a larger index inserts nothing.
  void insertObject(CCObject* object, uint32_t index);
  void removeLastObject(bool release = true);
  void removeObject(const CCObject* object, bool release = true);
  void removeObjectAtIndex(uint32_t index, bool release = true);
  void removeAllObjects();
  // The new object goes in before the old one leaves, so an object that only
  // the old one kept alive survives the swap.
  void replaceObjectAtIndex(uint32_t index, CCObject* object);

  // Slot 0: a new array of the elements' duplicates, in order; elements that
  // cannot be copied are left out.
  CCObject* duplicate() const override;

  ccObjArray* data() const { return data_; }
  CCObject** begin() const { return data_->items; }
  CCObject** end() const { return data_->items + data_->count; }

 private:
  ccObjArray* data_;
};

}  // namespace scene2d
