/*
 * Numbers each entry from one counter shared by the whole process. On destruction it asks an
 * attached script engine, if there is one, to drop the handler.
 */
#include "module/framework/input/cc_script_handler_entry.h"

#include "module/framework/base/cc_script_engine.h"

namespace scene2d {
namespace {

int32_t g_lastEntryId = 0;

}  // namespace

CCScriptHandlerEntry::CCScriptHandlerEntry(int32_t handler) : handler_(handler), entryId_(++g_lastEntryId) {}

CCScriptHandlerEntry::~CCScriptHandlerEntry() {
  if (CCScriptEngine* engine = ccScriptEngineSlot()->engine) engine->removeHandler(handler_);
}

}  // namespace scene2d
