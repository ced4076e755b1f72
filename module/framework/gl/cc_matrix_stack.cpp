/*
 * Holds matrices in a heap array that grows by a fixed step, with `top` pointing at the last one.
 * Push copies and grows, pop only lowers the count, and release frees the array.
 */
#include "module/framework/gl/cc_matrix_stack.h"

#include <cstring>

#include "module/framework/base/cc_memory.h"

namespace scene2d {
namespace {

constexpr uint32_t kInitialCapacity = 30;
constexpr uint32_t kGrowth = 50;

}  // namespace

void ccMatrixStackInit(ccMatrixStack* stack) {
  stack->items = static_cast<ccMat4*>(ccAllocate(sizeof(ccMat4) * kInitialCapacity));
  stack->capacity = kInitialCapacity;
  stack->count = 0;
  stack->top = nullptr;
}

void ccMatrixStackPush(ccMatrixStack* stack, const ccMat4* m) {
  stack->items[stack->count] = *m;
  stack->top = &stack->items[stack->count];
  ++stack->count;
  // Growing right after the push that fills the array keeps a free slot for the next push: the
  // 30th push grows capacity from 30 to 80.
  if (uint32_t(stack->count) < stack->capacity) return;
  // Full: the next push needs room.
  const uint32_t capacity = stack->capacity + kGrowth;
  auto* items = static_cast<ccMat4*>(ccAllocate(sizeof(ccMat4) * capacity));
  std::memcpy(items, stack->items, sizeof(ccMat4) * stack->capacity);
  ccFree(stack->items);
  stack->items = items;
  stack->capacity = capacity;
  // The old `top` pointed into the freed array.
  stack->top = &items[stack->count - 1];
}

void ccMatrixStackPop(ccMatrixStack* stack) {
  if (stack->count <= 0) return;
  --stack->count;
  stack->top = stack->count > 0 ? &stack->items[stack->count - 1] : nullptr;
}

void ccMatrixStackRelease(ccMatrixStack* stack) {
  ccFree(stack->items);
  stack->items = nullptr;
  stack->top = nullptr;
  stack->capacity = 0;
  stack->count = 0;
}

}  // namespace scene2d
