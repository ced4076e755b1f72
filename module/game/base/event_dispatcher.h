// A small publish-and-subscribe registry: listeners subscribe to a
// numbered event, and a post hands one pointer of data to every listener
// of that number in subscription order. Used as a member and as a base
// (the game settings are the global registry; the gameplay scene and the
// help and trick triggers are registries of their own).
//
// Changes made by a listener while its event is being posted: a listener
// removed is not called any more in that post; a listener added is first
// called at the next post.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "module/game/base/event_listener.h"

class EventDispatcher {
 public:
  EventDispatcher() = default;
  ~EventDispatcher() { destroy(); }
  EventDispatcher(const EventDispatcher&) = delete;
  EventDispatcher& operator=(const EventDispatcher&) = delete;

  // 1 when this is the id's first subscription, else 0; a listener equal
  // to one already subscribed to the id changes nothing.
  int32_t addListener(int32_t id, const EventListener& listener);
  // -1 when the id was never subscribed; else removes the first equal
  // listener, if any, and answers 0. The id keeps its entry.
  int32_t removeListener(int32_t id, const EventListener& listener);
  // -1 when the id was never subscribed; else calls its listeners in
  // order and answers 0.
  int32_t dispatch(int32_t id, void* data);
  // Drops every listener and every entry.
  void destroy();

 private:
  struct Subscription {
    EventListener listener;
    bool removed;  // during a post, until the post ends
  };
  struct Entry {
    int32_t id;
    std::vector<Subscription> subscriptions;
  };

  Entry* find(int32_t id);
  static Subscription* findLive(Entry& entry, const EventListener& listener);
  void dropRemoved();

  // In order of first subscription; few ids, so a scan beats a map.
  std::vector<Entry> entries_;
  int posting_ = 0;  // depth of running posts
  bool hasRemoved_ = false;
};
