// A named list of transitions that Keys, OnEnd and Detector events of
// every move may add to their own by naming the group. The transitions
// belong to the transition registry; every event that names the group
// shares these same objects.
#pragma once

#include <string>
#include <vector>

class MoveTransition;

struct ReactionGroup {
  std::string name;
  std::vector<MoveTransition*> transitions;
};
