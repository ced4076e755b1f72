/*
 * Builds trigger runners from a level's Trigger elements. A table indexed by Type maps each Type
 * to a function that allocates the matching runner class. makeTriggerRunner checks the Type
 * against that table and hands back the result as an owned pointer. The TriggerKinds maker reads
 * the element's Name, Type, X, Y, Width and Height, builds through makeTriggerRunner and releases
 * ownership into its Made result, filling the trick part only for the trick Type. triggerKinds
 * hands every caller one shared instance of that maker.
 */
#include "module/game/world/triggers/trigger_kinds.h"

#include <array>

#include "module/game/base/xml_attributes.h"
#include "module/game/world/elements/trigger_maker.h"
#include "module/game/world/triggers/trigger_runner.h"
#include "module/game/world/triggers/trigger_runner_ai.h"
#include "module/game/world/triggers/trigger_runner_animation.h"
#include "module/game/world/triggers/trigger_runner_birth.h"
#include "module/game/world/triggers/trigger_runner_catching.h"
#include "module/game/world/triggers/trigger_runner_control.h"
#include "module/game/world/triggers/trigger_runner_cpoint.h"
#include "module/game/world/triggers/trigger_runner_help.h"
#include "module/game/world/triggers/trigger_runner_model.h"
#include "module/game/world/triggers/trigger_runner_reaction.h"
#include "module/game/world/triggers/trigger_runner_trick.h"
#include "module/game/world/triggers/trigger_runner_tween.h"
#include "module/game/world/triggers/trigger_runner_zoom.h"

namespace {

using Maker = TriggerRunner* (*)(const std::string&, int32_t, double, double, double, double, const pugi::xml_node&,
                                 ElementSet*);

// One instantiation per runner class gives every table slot the same Maker signature, so
// supporting a new class means filling its slot with make<Class>.
template <class Kind>
TriggerRunner* make(const std::string& name, int32_t type, double x, double y, double width, double height,
                    const pugi::xml_node& element, ElementSet* set) {
  return new Kind(name, type, x, y, width, height, element, set);
}

// Indexed by Type.
constexpr std::array<Maker, 16> kRunnerKinds = {
    make<TriggerRunner>,           // 0
    make<TriggerRunnerAI>,         // 1
    make<TriggerRunnerZoom>,       // 2
    make<TriggerRunnerHelp>,       // 3
    make<TriggerRunnerAnimation>,  // 4
    make<TriggerRunnerCPoint>,     // 5
    make<TriggerRunnerCatching>,   // 6
    make<TriggerRunnerTrick>,      // 7
    nullptr,                       // 8
    nullptr,                       // 9
    make<TriggerRunnerModel>,      // 10
    make<TriggerRunnerBirth>,      // 11
    make<TriggerRunnerControl>,    // 12
    make<TriggerRunnerReaction>,   // 13
    nullptr,                       // 14
    make<TriggerRunnerTween>,      // 15
};

}  // namespace

std::unique_ptr<TriggerRunner> makeTriggerRunner(const std::string& name, int32_t type, double x, double y,
                                                 double width, double height, const pugi::xml_node& element,
                                                 ElementSet* set) {
  // Negative Types, Types of 16 or more and the empty slots 8, 9 and 14 all return null before any
  // call; Type 9, for example, passes the range check but stops on its null entry.
  if (type < 0 || size_t(type) >= kRunnerKinds.size() || !kRunnerKinds[size_t(type)]) return nullptr;
  return std::unique_ptr<TriggerRunner>(kRunnerKinds[size_t(type)](name, type, x, y, width, height, element, set));
}

namespace {

class TriggerKinds final : public TriggerMaker {
 public:
  // The geometry attributes go through readFloat and are widened to double; Name and Type are read
  // once and passed to the table together with the element itself.
  Made make(const pugi::xml_node& element, ElementSet* set) const override {
    const int32_t type = readInt(element.attribute("Type"));
    TriggerRunner* trigger =
        makeTriggerRunner(readText(element.attribute("Name")), type, readFloat(element.attribute("X")),
                          readFloat(element.attribute("Y")), readFloat(element.attribute("Width")),
                          readFloat(element.attribute("Height")), element, set)
            .release();
    // A Type without a kind yields an empty Made rather than a partly filled one.
    if (!trigger) return {};
    // The same runner fills the first two parts of Made; the third is the runner viewed as a
    // trick, given only when Type equals kTriggerTrick and null otherwise.
    return {trigger, trigger, type == kTriggerTrick ? static_cast<TriggerRunnerTrick*>(trigger) : nullptr};
  }
};

}  // namespace

// A function-local static, built on the first call and shared by every later caller.
const TriggerMaker& triggerKinds() {
  static const TriggerKinds kinds;
  return kinds;
}
