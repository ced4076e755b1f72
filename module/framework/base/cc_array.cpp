/*
 * Wraps a ccObjArray whose helper functions do the storage and the reference counting. CCArray
 * adds creation with autorelease, bounds checks on reads, and deep copy. The default capacity is
 * 1. The init functions throw away the old storage, releasing what it held.
 */
#include "module/framework/base/cc_array.h"

#include <cstdarg>

namespace scene2d {

CCArray::CCArray() : CCArray(1) {}

CCArray::CCArray(uint32_t capacity) : data_(ccObjArrayNew(capacity)) {}

CCArray::~CCArray() { ccObjArrayFree(&data_); }

CCArray* CCArray::create() { return createWithCapacity(1); }

CCArray* CCArray::createWithCapacity(uint32_t capacity) {
  auto* array = new CCArray(capacity);
  array->autorelease();
  return array;
}

CCArray* CCArray::createWithObjects(CCObject* first, ...) {
  if (!first) return nullptr;
  auto* array = new CCArray;
  array->addObject(first);
  va_list rest;
  va_start(rest, first);
  while (CCObject* object = va_arg(rest, CCObject*)) array->addObject(object);
  va_end(rest);
  array->autorelease();
  return array;
}

bool CCArray::init() { return initWithCapacity(1); }

bool CCArray::initWithCapacity(uint32_t capacity) {
  ccObjArrayFree(&data_);
  data_ = ccObjArrayNew(capacity);
  return true;
}

CCObject* CCArray::objectAtIndex(uint32_t index) const {
  return index < data_->count ? data_->items[index] : nullptr;
}

// An empty array gives null rather than indexing at count − 1.
CCObject* CCArray::lastObject() const { return data_->count ? data_->items[data_->count - 1] : nullptr; }

uint32_t CCArray::indexOfObject(const CCObject* object) const { return ccObjArrayIndexOf(data_, object); }

bool CCArray::containsObject(const CCObject* object) const { return ccObjArrayContains(data_, object); }

void CCArray::addObject(CCObject* object) { ccObjArrayAppendGrow(data_, object); }

void CCArray::insertObject(CCObject* object, uint32_t index) { ccObjArrayInsertAt(data_, object, index); }

void CCArray::removeLastObject(bool release) {
  if (data_->count) ccObjArrayRemoveAt(data_, data_->count - 1, release);
}

void CCArray::removeObject(const CCObject* object, bool release) { ccObjArrayRemoveObject(data_, object, release); }

void CCArray::removeObjectAtIndex(uint32_t index, bool release) { ccObjArrayRemoveAt(data_, index, release); }

void CCArray::removeAllObjects() { ccObjArrayRemoveAll(data_); }

void CCArray::replaceObjectAtIndex(uint32_t index, CCObject* object) {
  if (index >= data_->count) return;
  // Inserting at the index pushes the old object to index + 1. It is released there only after the
  // new one already holds its reference.
  ccObjArrayInsertAt(data_, object, index);
  ccObjArrayRemoveAt(data_, index + 1, true);
}

CCObject* CCArray::duplicate() const {
  auto* copy = new CCArray(data_->count);
  for (CCObject* object : *this) {
    // Copying stops at the first null entry, so elements after it are never copied.
    if (!object) break;
    if (CCObject* element = object->duplicate()) {
      copy->addObject(element);
      element->release();
    }
  }
  return copy;
}

}  // namespace scene2d
