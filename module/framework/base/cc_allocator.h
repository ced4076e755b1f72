// Standard containers on the framework's heap: every block they take comes
// from the run-time layer, like every other framework block.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "module/framework/base/cc_memory.h"

namespace scene2d {

template <typename T>
struct ccAllocator {
  using value_type = T;

  ccAllocator() = default;
  template <typename U>
  ccAllocator(const ccAllocator<U>&) {}

  T* allocate(size_t count) { return static_cast<T*>(ccAllocate(count * sizeof(T))); }
  void deallocate(T* block, size_t) { ccFree(block); }

  template <typename U>
  bool operator==(const ccAllocator<U>&) const {
    return true;
  }
};

// A byte string (paths, keys, texts) on the framework's heap.
using ccText = std::basic_string<char, std::char_traits<char>, ccAllocator<char>>;

template <typename T>
using ccVector = std::vector<T, ccAllocator<T>>;

}  // namespace scene2d
