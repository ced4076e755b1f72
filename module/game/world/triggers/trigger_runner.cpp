#include "module/game/world/triggers/trigger_runner.h"

#include "module/game/world/runners/runner_kind.h"

TriggerRunner::TriggerRunner(const std::string& name, int32_t type, double x, double y, double width, double height)
    : QuadRunner({x, y, 0}, {x + width, y, 0}, {x + width, y + height, 0}, {x, y + height, 0}, type, name) {
  kind_ = kRunnerTrigger;
}
