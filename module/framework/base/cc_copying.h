// The copy interface: a class that does not override duplicate cannot be
// copied.
#pragma once

namespace scene2d {

class CCObject;

class CCCopying {
 public:
  // A new object with reference count 1, or null.
  virtual CCObject* duplicate() const;

 protected:
  CCCopying() = default;
  ~CCCopying() = default;
};

}  // namespace scene2d
