#include "module/framework/base/cc_autorelease_pool.h"

#include <cstring>

#include "module/framework/base/cc_array.h"

namespace scene2d {

CCAutoreleasePool::CCAutoreleasePool() : objects_(new CCArray(1)) {}

CCAutoreleasePool::~CCAutoreleasePool() { objects_->release(); }

void CCAutoreleasePool::addObject(CCObject* object) {
  objects_->addObject(object);
  ++object->autoreleaseCount_;
}

uint32_t CCAutoreleasePool::removeObject(const CCObject* object, uint32_t times) {
  uint32_t removed = 0;
  for (; removed < times; ++removed) {
    const uint32_t index = objects_->indexOfObject(object);
    if (index == kCCNotFound) break;
    objects_->removeObjectAtIndex(index, false);
  }
  return removed;
}

void CCAutoreleasePool::drain() {
  ccObjArray* entries = objects_->data();
  // A destructor run by the drain may autorelease new objects into this
  // pool; they land behind the batch and are drained in the next round
  // instead of being dropped with their references.
  while (entries->count > 0) {
    const uint32_t batch = entries->count;
    for (uint32_t i = batch; i-- > 0;) {
      if (CCObject* object = entries->items[i]) --object->autoreleaseCount_;
    }
    for (uint32_t i = batch; i-- > 0;) {
      CCObject* object = entries->items[i];
      entries->items[i] = nullptr;
      if (object) object->release();
    }
    const uint32_t added = entries->count > batch ? entries->count - batch : 0;
    std::memmove(entries->items, entries->items + batch, size_t(added) * sizeof(CCObject*));
    entries->count = added;
  }
}

uint32_t CCAutoreleasePool::count() const { return objects_->count(); }

}  // namespace scene2d
