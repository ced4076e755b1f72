// The process-wide notification centre: named observers, each target at
// most once per name. No operation of the system posts a notification, so
// observers are stored and removed, never called.
#pragma once

#include <cstdint>

#include "module/framework/input/cc_notification_observer.h"

namespace scene2d {

class CCArray;

class CCNotificationCenter : public CCObject {
 public:
  // Made on first use.
  static CCNotificationCenter* shared();
  // Releases the centre and forgets it (the director's purge).
  static void purgeShared();

  // Nothing when the target observes the name already.
  void addObserver(CCObject* target, ccNotificationSelector selector, const char* name, CCObject* object);
  // The first observer of the target with that name (exact text).
  void removeObserver(CCObject* target, const char* name);
  bool isObserved(CCObject* target, const char* name) const;

 private:
  friend struct CCNotificationCenterTestAccess;
  CCNotificationCenter();
  ~CCNotificationCenter() override;
  CCNotificationObserver* find(CCObject* target, const char* name) const;

  CCArray* observers_;
  int32_t scriptHandler_ = 0;
};

}  // namespace scene2d
