// One subscriber of an event registry: a target object and an operation of
// its class taking one pointer. Made from the pair by EventListener::of, so
// two listeners of one object and one operation compare equal.
#pragma once

namespace event_detail {
// The class of an operation taking one pointer.
template <typename>
struct MemberOf;
template <typename C>
struct MemberOf<void (C::*)(void*)> {
  using Class = C;
};
}  // namespace event_detail

class EventListener {
 public:
  // Calls the bound operation on the target with the event's data.
  using Callback = void (*)(void* target, void* data);

  EventListener() = default;
  EventListener(void* target, Callback callback) : target_(target), callback_(callback) {}

  // EventListener::of<&Scene::onHelpShown>(scene)
  template <auto Operation>
  static EventListener of(typename event_detail::MemberOf<decltype(Operation)>::Class* target) {
    using Class = typename event_detail::MemberOf<decltype(Operation)>::Class;
    return EventListener(target, &invoke<Class, Operation>);
  }

  void init(void* target, Callback callback) {
    target_ = target;
    callback_ = callback;
  }
  void assign(const EventListener& other) { *this = other; }
  // The same target and the same operation (two listeners without an
  // operation are equal when their targets are).
  bool equals(const EventListener& other) const { return target_ == other.target_ && callback_ == other.callback_; }
  // Listeners without a target or an operation stay subscribed but are
  // never called.
  bool callable() const { return target_ && callback_; }
  void call(void* data) const { callback_(target_, data); }

 private:
  // One function per (class, operation): its address identifies the pair.
  template <typename C, auto Operation>
  static void invoke(void* target, void* data) {
    (static_cast<C*>(target)->*Operation)(data);
  }

  void* target_ = nullptr;
  Callback callback_ = nullptr;
};
