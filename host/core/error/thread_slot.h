// Blocks of the calling thread tied to the device state slot: a thread_local
// pointer tagged with the generation of the slot allocation it was stored
// under. While the slot is not allocated, or after it has been freed and
// allocated again, a stored block no longer counts, as a value stored in a
// freed TLS index would not. The error state is one such block; the device
// API keeps its yield state in another.
#pragma once

#include <cstdint>
#include <new>

// The slot's generation: 0 while it is not allocated.
uint32_t qvoDeviceStateSlotGeneration();

// One per thread (thread_local); `Free` frees a block it made.
template <typename Block, void (*Free)(Block*)>
class qvoThreadSlotBlock {
 public:
  // Null without a block made under the current slot.
  Block* get() const {
    if (!block_) return nullptr;
    const uint32_t generation = qvoDeviceStateSlotGeneration();
    return generation != 0 && generation == generation_ ? block_ : nullptr;
  }

  // Makes the thread's block, zeroed, unless it has one under the current
  // slot: 0 on success, as the host's other starts; 1 without a slot or
  // memory.
  int make() {
    const uint32_t generation = qvoDeviceStateSlotGeneration();
    if (generation == 0) return 1;
    if (block_ && generation_ == generation) return 0;
    drop();  // left over from an earlier slot
    block_ = new (std::nothrow) Block{};
    if (!block_) return 1;
    generation_ = generation;
    return 0;
  }

  // The block is this thread's own allocation even when the slot is gone,
  // so it is freed in any case.
  void drop() {
    if (block_) Free(block_);
    block_ = nullptr;
    generation_ = 0;
  }

 private:
  Block* block_ = nullptr;
  uint32_t generation_ = 0;
};
