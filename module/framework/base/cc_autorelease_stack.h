// The process-wide stack of autorelease pools. The current pool is always
// the top one; the director drains it after every frame.
#pragma once

#include <cstddef>
#include <cstdint>

namespace scene2d {

class CCArray;
class CCAutoreleasePool;
class CCObject;

class CCAutoreleaseStack {
 public:
  // The stack, created empty on first use.
  static CCAutoreleaseStack* shared();
  // Drains every pool from the first to the last and frees the stack; the
  // next shared() starts a new one. Nothing when there is no stack.
  static void purge();

  // A new empty pool on top, made current.
  void push();
  // Hands the object's reference to the current pool (pushing one when
  // there is none): the net change to its reference count is 0.
  void add(CCObject* object);
  // Drains the current pool; with more than one pool the drained pool goes
  // and the one below becomes current. Nothing without a pool.
  void pop();
  // Takes the object out of the pools as often as its autorelease count
  // says, without releasing it.
  void removeObject(CCObject* object);

  static void* operator new(size_t size);
  static void operator delete(void* block);

 private:
  friend struct CCAutoreleaseStackTestAccess;
  CCAutoreleaseStack();
  ~CCAutoreleaseStack();

  CCArray* pools_;  // the only reference to each pool
  CCAutoreleasePool* current_ = nullptr;
};

}  // namespace scene2d
