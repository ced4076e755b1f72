/*
 * Holds one observer's target, selector and object exactly as given. The name is copied into a
 * buffer from ccAllocate, which the destructor frees with ccFree.
 */
#include "module/framework/input/cc_notification_observer.h"

#include <cstring>

#include "module/framework/base/cc_memory.h"

namespace scene2d {

CCNotificationObserver::CCNotificationObserver(CCObject* target, ccNotificationSelector selector, const char* name,
                                               CCObject* object)
    : target_(target), selector_(selector), object_(object) {
  // A null name is stored as "", so getName never returns null. For "quit" the length is 4, so 5
  // bytes are allocated and byte 4 holds the terminator.
  const size_t length = name ? std::strlen(name) : 0;
  name_ = static_cast<char*>(ccAllocate(length + 1));
  if (length) std::memcpy(name_, name, length);
  name_[length] = '\0';
}

CCNotificationObserver::~CCNotificationObserver() { ccFree(name_); }

CCObject* CCNotificationObserver::getTarget() const { return target_; }

ccNotificationSelector CCNotificationObserver::getSelector() const { return selector_; }

const char* CCNotificationObserver::getName() const { return name_; }

CCObject* CCNotificationObserver::getObject() const { return object_; }

}  // namespace scene2d
