// An autorelease pool: one reference to every object autoreleased into it,
// listed once per autorelease.
#pragma once

#include <cstdint>

#include "module/framework/base/cc_object.h"

namespace scene2d {

class CCArray;

class CCAutoreleasePool : public CCObject {
 public:
  CCAutoreleasePool();
  // Releases what is still listed, without touching autorelease counts.
  ~CCAutoreleasePool() override;

  // Lists the object (one more reference) and counts the autorelease.
  void addObject(CCObject* object);
  // Takes up to `times` entries of the object out without releasing them;
  // how many it took.
  uint32_t removeObject(const CCObject* object, uint32_t times);
  // Lowers the autorelease count of every entry, then releases the entries
  // from the last to the first. An object deleted here sees a count of 0 and
  // does not look for itself in the pool.
  void drain();

  uint32_t count() const;

 private:
  CCArray* objects_;
};

}  // namespace scene2d
