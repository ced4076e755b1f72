// Connects a body's two detectors with the platforms they touch: for each
// detector the platforms in contact, in the order of first contact; the
// platform each detector's node stands on (the last of its list); and a
// notice to the body when a detector comes on a platform or goes off the
// last one.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class Detector;
class DetectorPairBody;
class QuadRunner;

class DetectorPair {
 public:
  // The body's detectors on "DetectorH" and "DetectorV"; a body without
  // one of those nodes has no such detector.
  DetectorPair(DetectorPairBody& body, Detector* horizontal, Detector* vertical);

  // Once per frame for each platform near the body: the platform takes the
  // shape it will have the body's look-ahead frames from now, the
  // horizontal and then the vertical detector are probed against it, and
  // the platform returns to its real shape.
  void update(QuadRunner& platform);
  // Whether the detector's contact with the platform began or ended.
  void probe(QuadRunner& platform, Detector& detector);
  // Platforms that left the body's area leave both lists, silently; the
  // nodes keep what they stand on.
  void forget(const std::vector<QuadRunner*>& platforms);
  // Both lists emptied, both nodes standing on nothing; silently.
  void clear();
  // The platform's index in the list of the detector so named ("vertical",
  // or any other name for the horizontal one), or -1.
  int32_t indexOf(const QuadRunner* platform, const std::string& detectorName) const;
  // Removes entry `index` of that list; answers how many are left.
  size_t removeAt(int32_t index, const std::string& detectorName);
  // The detector's node stands on the last platform of its list, when it
  // has one.
  void setStandingPlatform(Detector& detector);

 private:
  friend struct DetectorPairTestAccess;
  std::vector<QuadRunner*>& contactsOf(const std::string& detectorName);
  const std::vector<QuadRunner*>& contactsOf(const std::string& detectorName) const;

  DetectorPairBody& body_;
  Detector* horizontal_;
  Detector* vertical_;
  std::vector<QuadRunner*> verticalContacts_;
  std::vector<QuadRunner*> horizontalContacts_;
};
