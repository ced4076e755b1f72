/*
 * Keeps one process-wide stack of autorelease pools, built lazily by shared() and torn down by
 * purge(). push() makes a pool whose only reference sits in pools_. add() gives the caller's
 * reference to the top pool. pop() drains the top pool and drops it unless it is the last one,
 * which stays current but empty. removeObject() pulls an object's entries back out, top pool
 * first.
 */
#include "module/framework/base/cc_autorelease_stack.h"

#include "module/framework/base/cc_array.h"
#include "module/framework/base/cc_autorelease_pool.h"
#include "module/framework/base/cc_memory.h"

namespace scene2d {
namespace {

CCAutoreleaseStack* g_stack = nullptr;

}  // namespace

CCAutoreleaseStack::CCAutoreleaseStack() : pools_(new CCArray(1)) {}

CCAutoreleaseStack::~CCAutoreleaseStack() { pools_->release(); }

void* CCAutoreleaseStack::operator new(size_t size) { return ccAllocate(size); }

void CCAutoreleaseStack::operator delete(void* block) { ccFree(block); }

CCAutoreleaseStack* CCAutoreleaseStack::shared() {
  if (!g_stack) g_stack = new CCAutoreleaseStack;
  return g_stack;
}

void CCAutoreleaseStack::purge() {
  CCAutoreleaseStack* stack = g_stack;
  if (!stack) return;
  // The count is read again on every pass, so a pool pushed by a destructor during a drain is
  // drained as well.
  for (uint32_t i = 0; i < stack->pools_->count(); ++i)
    static_cast<CCAutoreleasePool*>(stack->pools_->objectAtIndex(i))->drain();
  stack->current_ = nullptr;
  stack->pools_->removeAllObjects();
  // g_stack is cleared before the delete, so a later shared() builds a fresh stack instead of
  // returning this one.
  g_stack = nullptr;
  delete stack;
}

void CCAutoreleaseStack::push() {
  auto* pool = new CCAutoreleasePool;
  pools_->addObject(pool);
  current_ = pool;
  // The pool starts at 1 and pools_ adds one; this release brings it back to 1, held by pools_
  // alone.
  pool->release();
}

void CCAutoreleaseStack::add(CCObject* object) {
  if (!current_) push();
  current_->addObject(object);
  object->release();
}

void CCAutoreleaseStack::pop() {
  if (!current_) return;
  const uint32_t pools = pools_->count();
  current_->drain();
  if (pools > 1) {
    pools_->removeLastObject();
    // With 3 pools the top one at index 2 goes and index 1 becomes current.
    current_ = static_cast<CCAutoreleasePool*>(pools_->objectAtIndex(pools - 2));
  }
}

void CCAutoreleaseStack::removeObject(CCObject* object) {
  // The current pool first, then the pools below it: an entry left in a
  // lower pool would be released again after the object is gone.
  uint32_t left = object->getAutoreleaseCount();
  for (uint32_t i = pools_->count(); i-- > 0 && left > 0;)
    left -= static_cast<CCAutoreleasePool*>(pools_->objectAtIndex(i))->removeObject(object, left);
}


}  // namespace scene2d
