#include "module/game/base/event_dispatcher.h"

EventDispatcher::Entry* EventDispatcher::find(int32_t id) {
  for (Entry& entry : entries_)
    if (entry.id == id) return &entry;
  return nullptr;
}

EventDispatcher::Subscription* EventDispatcher::findLive(Entry& entry, const EventListener& listener) {
  for (Subscription& subscription : entry.subscriptions)
    if (!subscription.removed && subscription.listener.equals(listener)) return &subscription;
  return nullptr;
}

int32_t EventDispatcher::addListener(int32_t id, const EventListener& listener) {
  if (Entry* entry = find(id)) {
    if (!findLive(*entry, listener)) entry->subscriptions.push_back({listener, false});
    return 0;
  }
  entries_.push_back({id, {{listener, false}}});
  return 1;
}

int32_t EventDispatcher::removeListener(int32_t id, const EventListener& listener) {
  Entry* entry = find(id);
  if (!entry) return -1;
  Subscription* subscription = findLive(*entry, listener);
  if (!subscription) return 0;
  if (posting_ > 0) {
    // A running post may still walk this list: mark now, erase after it.
    subscription->removed = true;
    hasRemoved_ = true;
  } else {
    entry->subscriptions.erase(entry->subscriptions.begin() + (subscription - entry->subscriptions.data()));
  }
  return 0;
}

int32_t EventDispatcher::dispatch(int32_t id, void* data) {
  const Entry* found = find(id);
  if (!found) return -1;
  // Listeners may add or remove entries and listeners, which moves them in
  // memory: walk by index, and only over the listeners there at the start.
  const size_t entryIndex = size_t(found - entries_.data());
  const size_t count = found->subscriptions.size();
  ++posting_;
  for (size_t i = 0; i < count; ++i) {
    // A listener may even have destroyed the registry.
    if (entryIndex >= entries_.size()) break;
    const Entry& entry = entries_[entryIndex];
    if (entry.id != id || i >= entry.subscriptions.size()) break;
    const Subscription subscription = entry.subscriptions[i];
    if (!subscription.removed && subscription.listener.callable()) subscription.listener.call(data);
  }
  if (--posting_ == 0 && hasRemoved_) dropRemoved();
  return 0;
}

void EventDispatcher::dropRemoved() {
  for (Entry& entry : entries_)
    std::erase_if(entry.subscriptions, [](const Subscription& subscription) { return subscription.removed; });
  hasRemoved_ = false;
}

void EventDispatcher::destroy() {
  entries_.clear();
  entries_.shrink_to_fit();
  hasRemoved_ = false;
}
