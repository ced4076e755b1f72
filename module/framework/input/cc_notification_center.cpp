/*
 * Keeps the process-wide notification observers in one centre, made on first use by shared() and
 * dropped by purgeShared(). addObserver, removeObserver and isObserved all go through find, which
 * matches an observer by target pointer and by name text. The centre owns the observer array and
 * releases it in its destructor.
 */
#include "module/framework/input/cc_notification_center.h"

#include <cstring>

#include "module/framework/base/cc_array.h"
#include "module/framework/base/cc_script_engine.h"

namespace scene2d {
namespace {

CCNotificationCenter* g_center = nullptr;

}  // namespace

CCNotificationCenter::CCNotificationCenter() : observers_(new CCArray(3)) {}

CCNotificationCenter::~CCNotificationCenter() {
  CCScriptEngine* engine = ccScriptEngineSlot()->engine;
  if (scriptHandler_ != 0 && engine) engine->removeHandler(scriptHandler_);
  observers_->release();
}

CCNotificationCenter* CCNotificationCenter::shared() {
  if (!g_center) g_center = new CCNotificationCenter;
  return g_center;
}

void CCNotificationCenter::purgeShared() {
  if (!g_center) return;
  CCNotificationCenter* center = g_center;
  // The global is cleared before the release, so a later shared() builds a new centre rather than
  // handing back the released one.
  g_center = nullptr;
  center->release();
}

CCNotificationObserver* CCNotificationCenter::find(CCObject* target, const char* name) const {
  for (CCObject* object : *observers_) {
    auto* observer = static_cast<CCNotificationObserver*>(object);
    // A null name never matches, because the stored name is never null. So addObserver(t, s,
    // nullptr, o) called twice stores two observers, each named "", and removeObserver(t, nullptr)
    // removes neither.
    if (observer->getTarget() == target && name && std::strcmp(observer->getName(), name) == 0) return observer;
  }
  return nullptr;
}

bool CCNotificationCenter::isObserved(CCObject* target, const char* name) const { return find(target, name); }

void CCNotificationCenter::addObserver(CCObject* target, ccNotificationSelector selector, const char* name,
                                       CCObject* object) {
  if (isObserved(target, name)) return;
  auto* observer = new CCNotificationObserver(target, selector, name, object);
  observers_->addObject(observer);
  observer->release();
}

void CCNotificationCenter::removeObserver(CCObject* target, const char* name) {
  if (CCNotificationObserver* observer = find(target, name)) observers_->removeObject(observer);
}


}  // namespace scene2d
