// The interface of the framework's singletons that are not objects: they
// tell their class by the hash of its name.
#pragma once

#include <cstdint>

namespace scene2d {

class TypeInfo {
 public:
  // ccClassNameHash of the class's name, computed once.
  virtual uint32_t classTypeHash() const = 0;

 protected:
  ~TypeInfo() = default;
};

}  // namespace scene2d
