// The script-engine slot. No script engine is ever attached, so the slot
// stays empty and every script hook of the framework does nothing; the
// interface holds only what those hooks would call.
#pragma once

#include <cstdint>

namespace scene2d {

class CCObject;

// The hooks act only for an engine of this kind.
constexpr int32_t kCCScriptKindHooked = 2;

class CCScriptEngine {
 public:
  virtual ~CCScriptEngine() = default;
  virtual int32_t getScriptKind() const = 0;
  virtual void objectDestroyed(CCObject* object) = 0;
  virtual void removeHandler(int32_t handler) = 0;
  virtual int32_t runScheduledHandler(int32_t handler, float dt) = 0;
};

struct CCScriptEngineSlot {
  CCScriptEngine* engine;
};

// The process-wide slot, empty until something attaches an engine.
CCScriptEngineSlot* ccScriptEngineSlot();

}  // namespace scene2d
