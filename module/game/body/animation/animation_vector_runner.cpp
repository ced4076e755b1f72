/*
 * Runs an animation runner whose sprite also travels. From the element it takes a direction, an
 * acceleration and a Time that becomes a step limit. restart puts the travelling point at the
 * runner and resets the velocity and the step count. While started, step moves the point, places
 * the sprite and advances the frames; once the limit scaled by the time factor is passed, it stops
 * and hides the sprite.
 */
#include "module/game/body/animation/animation_vector_runner.h"

#include <string>
#include <vector>

#include "module/game/base/rounding.h"
#include "module/game/base/text_utils.h"
#include "module/game/base/xml_attributes.h"
#include "module/game/stage/game_settings.h"

namespace {

// "x|y" as a point rounded to 1e-7; a missing part reads 0.
Point3F readPair(const pugi::xml_node& element, const char* attribute) {
  std::vector<std::string> parts;
  splitString(readText(element.attribute(attribute)), "|", parts);
  double values[2] = {0.0, 0.0};
  // At most two parts are used, and strtod of an empty part gives 0, so "|4" reads as (0, 4).
  for (size_t i = 0; i < 2 && i < parts.size(); ++i) values[i] = std::strtod(parts[i].c_str(), nullptr);
  Point3F point;
  point.setXRounded(float(values[0]));
  point.setYRounded(float(values[1]));
  return point;
}

}  // namespace

AnimationVectorRunner::AnimationVectorRunner(float x, float y, float width, float height, const std::string& name,
                                             const pugi::xml_node& element, bool loop, bool hideOnStop,
                                             bool thirdFlag, int32_t unused, int32_t value)
    : AnimationRunner(x, y, width, height, name, element, loop, hideOnStop, thirdFlag, unused, value),
      direction_(readPair(element, "Direction")),
      acceleration_(readPair(element, "Acceleration")),
      velocity3F_(acceleration_),
      duration_(truncateToInt32(readFloat(element.attribute("Time")) * 60.0f)) {
  started_ = false;
}

void AnimationVectorRunner::startAtRunner() {
  position3F_.setXRounded(float(position_.x));
  position3F_.setYRounded(float(position_.y));
}

void AnimationVectorRunner::moveBy(const Point3D& delta) {
  AnimationRunner::moveBy(delta);
  startAtRunner();
}

void AnimationVectorRunner::restart() {
  startAtRunner();
  placeSprite(position3F_.x, position3F_.y);
  velocity3F_ = acceleration_;
  framesRun_ = 0;
  // This reaches AnimationRunner::stop, which clears started_ and hides the sprite placed just
  // above.
  stop(false);
  // Calling AnimationRender::restart directly skips AnimationRunner::restart, which would stop the
  // runner a second time.
  AnimationRender::restart();
}

void AnimationVectorRunner::step() {
  if (!started_) return;
  velocity3F_.addInPlace(acceleration_);
  position3F_.addInPlace(direction_);
  position3F_.addInPlace(velocity3F_);
  placeSprite(position3F_.x, position3F_.y);
  AnimationRender::step();
  const float factor = GameSettings::instance()->timeFactor;
  // framesRun_ counts only the steps that did not stop; with duration 30 and factor 1, the check
  // first passes on step 32, when framesRun_ is 31.
  if (float(duration_) * factor < float(framesRun_))
    stop(true);
  else
    ++framesRun_;
}
