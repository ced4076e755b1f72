// The reference-counted base of framework and game objects. Whoever keeps
// a pointer retains it and releases it when done; the last release deletes
// the object. An autoreleased object sits in the current autorelease pool,
// which gives up its reference when it is drained.
#pragma once

#include <cstddef>
#include <cstdint>

#include "module/framework/base/cc_copying.h"

namespace scene2d {

class CCObject : public CCCopying {
 public:
  CCObject();
  CCObject(const CCObject&) = delete;
  CCObject& operator=(const CCObject&) = delete;

  // Slot 0 is duplicate, from CCCopying.
  virtual ~CCObject();
  // True when `other` is this very object.
  virtual bool isSameAs(const CCObject* other) const;
  // The scheduler's per-frame call; delta time in seconds.
  virtual void update(float dt);

  void retain();
  void release();
  // Hands the caller's reference to the current autorelease pool.
  CCObject* autorelease();

  uint32_t getId() const { return id_; }
  uint32_t getReferenceCount() const { return referenceCount_; }
  uint32_t getAutoreleaseCount() const { return autoreleaseCount_; }

  static void* operator new(size_t size);
  static void operator delete(void* block);

 private:
  friend struct CCObjectTestAccess;
  friend class CCAutoreleasePool;

  uint32_t id_;
  int32_t scriptHandle_ = 0;
  uint32_t referenceCount_ = 1;
  uint32_t autoreleaseCount_ = 0;
};

// The object's duplicate, autoreleased (null when it cannot be copied).
CCObject* ccAutoreleasedCopy(const CCObject* object);

}  // namespace scene2d
