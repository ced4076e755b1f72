#include "module/framework/base/cc_object.h"

#include "module/framework/base/cc_autorelease_stack.h"
#include "module/framework/base/cc_memory.h"
#include "module/framework/base/cc_script_engine.h"

namespace scene2d {
namespace {

// Ids are never reused: the counter only grows, and the first object of
// the process gets 1.
uint32_t g_lastId = 0;

}  // namespace

CCObject* CCCopying::duplicate() const { return nullptr; }

CCObject::CCObject() : id_(++g_lastId) {}

CCObject::~CCObject() {
  // An object deleted by an extra release while still listed in a pool must
  // not be released again by that pool's drain.
  if (autoreleaseCount_ > 0) CCAutoreleaseStack::shared()->removeObject(this);
  CCScriptEngine* engine = ccScriptEngineSlot()->engine;
  if (engine && (scriptHandle_ != 0 || engine->getScriptKind() == kCCScriptKindHooked))
    engine->objectDestroyed(this);
}

bool CCObject::isSameAs(const CCObject* other) const { return other == this; }

void CCObject::update(float) {}

void CCObject::retain() { ++referenceCount_; }

void CCObject::release() {
  if (--referenceCount_ == 0) delete this;
}

CCObject* CCObject::autorelease() {
  CCAutoreleaseStack::shared()->add(this);
  return this;
}

void* CCObject::operator new(size_t size) { return ccAllocate(size); }

void CCObject::operator delete(void* block) { ccFree(block); }

CCObject* ccAutoreleasedCopy(const CCObject* object) {
  CCObject* copy = object ? object->duplicate() : nullptr;
  return copy ? copy->autorelease() : nullptr;
}

}  // namespace scene2d
