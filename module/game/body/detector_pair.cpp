/*
 * Tracks which platforms each of a body's two detectors touches, keeping one list per detector
 * chosen by name. update wraps both probes in a platform look-ahead of the body's anticipation
 * frames. probe records a new contact and sends the body an On state, or drops a lost one, sending
 * Off only when that detector's list empties. A detector's node is pointed at the newest platform
 * in its list.
 */
#include "module/game/body/detector_pair.h"

#include <algorithm>

#include "module/game/body/detector.h"
#include "module/game/body/detector_pair_body.h"
#include "module/game/body/model_node.h"
#include "module/game/stage/quad_runner.h"

DetectorPair::DetectorPair(DetectorPairBody& body, Detector* horizontal, Detector* vertical)
    : body_(body), horizontal_(horizontal), vertical_(vertical) {}

// Any name other than "vertical" maps to the horizontal list.
std::vector<QuadRunner*>& DetectorPair::contactsOf(const std::string& detectorName) {
  return detectorName == "vertical" ? verticalContacts_ : horizontalContacts_;
}

const std::vector<QuadRunner*>& DetectorPair::contactsOf(const std::string& detectorName) const {
  return detectorName == "vertical" ? verticalContacts_ : horizontalContacts_;
}

void DetectorPair::update(QuadRunner& platform) {
  platform.beginLookAhead(body_.platformAnticipationFrames());
  if (horizontal_) probe(platform, *horizontal_);
  if (vertical_) probe(platform, *vertical_);
  platform.endLookAhead();
}

void DetectorPair::probe(QuadRunner& platform, Detector& detector) {
  const std::optional<QuadContact> contact = platform.classifyBodyContact(detector.segments());
  const int32_t index = indexOf(&platform, detector.name());

  // A contact counts as new whenever one is classified and the platform is not yet listed, even if
  // only the ends' paths cross; the edge index from resolveContact goes into the On state.
  if (contact && index == -1) {
    const int32_t edge = platform.resolveContact(detector.segments(), *contact, body_.direction());
    contactsOf(detector.name()).push_back(&platform);
    setStandingPlatform(detector);
    body_.onDetector(std::make_unique<DetectorState>(&detector, kDetectorOn, edge));
    // A new contact closes the look-ahead here already, so a detector probed
    // after it against this platform in the same frame meets its real shape.
    platform.endLookAhead();
    return;
  }
  // Only crossings by the probe itself or an end inside keep a contact: a
  // platform that the ends' paths alone cross is left.
  const bool touching = contact && (!contact->hitsSegment.empty() || contact->endInside);
  // Returns when still touching, or when not touching a platform that was never listed.
  if (touching || index < 0) return;
  // If other platforms remain in this detector's list, the node switches to the newest remaining
  // one and no Off is sent.
  if (removeAt(index, detector.name()) > 0) {
    setStandingPlatform(detector);
    return;
  }
  // The notice first: the controller's choice may still measure against the
  // platform just left.
  body_.onDetector(std::make_unique<DetectorState>(&detector, kDetectorOff, -1));
  if (ModelNode* node = detector.node()) node->setContact(nullptr);
}

// Removes each platform from both lists without notices and without changing any node's contact.
void DetectorPair::forget(const std::vector<QuadRunner*>& platforms) {
  for (QuadRunner* platform : platforms)
    for (std::vector<QuadRunner*>* contacts : {&verticalContacts_, &horizontalContacts_})
      contacts->erase(std::remove(contacts->begin(), contacts->end(), platform), contacts->end());
}

// Empties both lists and clears both nodes' contacts, sending no Off notices.
void DetectorPair::clear() {
  verticalContacts_.clear();
  horizontalContacts_.clear();
  for (Detector* detector : {horizontal_, vertical_})
    if (detector && detector->node()) detector->node()->setContact(nullptr);
}

int32_t DetectorPair::indexOf(const QuadRunner* platform, const std::string& detectorName) const {
  const std::vector<QuadRunner*>& contacts = contactsOf(detectorName);
  const auto found = std::find(contacts.begin(), contacts.end(), platform);
  // The platform's position in the named list, or -1 if it is absent.
  return found == contacts.end() ? -1 : int32_t(found - contacts.begin());
}

// An out-of-range index removes nothing; the count left is returned either way.
size_t DetectorPair::removeAt(int32_t index, const std::string& detectorName) {
  std::vector<QuadRunner*>& contacts = contactsOf(detectorName);
  if (index >= 0 && size_t(index) < contacts.size()) contacts.erase(contacts.begin() + index);
  return contacts.size();
}

void DetectorPair::setStandingPlatform(Detector& detector) {
  const std::vector<QuadRunner*>& contacts = contactsOf(detector.name());
  // With an empty list, the node's contact is left as it was.
  if (!contacts.empty() && detector.node()) detector.node()->setContact(contacts.back());
}
