/*
 * Maps a name to the name used in its place, from a fixed table of pairs. build copies the table
 * once into two parallel vectors of the shared instance. lookup scans those vectors in table order
 * and returns the first match; if none matches, it returns the name itself with false. A lookup
 * made before build finds nothing.
 */
#include "module/game/world/runners/mirror_table.h"

namespace {

// One table row: the name that is looked up, and the name returned for it.
struct MirrorPair {
  const char* drawn;
  const char* used;
};

// The ladder is listed twice; the first match wins, so the second entry
// changes nothing.
constexpr MirrorPair kMirrorPairs[] = {
    {"v_CornerDown_R_01", "v_CornerDown_L_01"},
    {"v_CornerUp_R_01", "v_CornerUp_L_01"},
    {"v_ladder_R", "v_ladder_L"},
    {"v_ladder_R", "v_ladder_L"},
    {"v_LongCornerUp_R_01", "v_LongCornerUp_L_01"},
    {"v_Wall_R_01", "v_Wall_L_01"},
    {"v_rise_1", "v_descent_1"},
    {"v_slope_R", "v_slope_L"},
    {"construction_angle_2", "construction_angle_1"},
    {"v_rail_upright", "v_rail_upleft"},
    {"v_rail_longright", "v_rail_longleft"},
    {"v_railing_R_01", "v_railing_L_01"},
    {"escalator_center_s_right", "escalator_center_s_left"},
    {"escalator_right_low", "escalator_left_low"},
    {"escalator_right_up", "escalator_left_up"},
    {"projector_flip", "projector"},
    {"tp_arc_right_vert", "tp_arc_left_vert"},
    {"tp_arc_right", "tp_arc_left"},
    {"tp_pavillion_right", "tp_pavillion_left"},
    {"run_indicator_backwards", "run_indicator"},
};

}  // namespace

MirrorTable& MirrorTable::shared() {
  static MirrorTable table;
  return table;
}

void MirrorTable::build() {
  // A non-empty list means the table is already built, so repeat calls add no duplicates.
  if (!drawn_.empty()) return;
  for (const MirrorPair& pair : kMirrorPairs) {
    drawn_.emplace_back(pair.drawn);
    used_.emplace_back(pair.used);
  }
}

std::pair<bool, std::string> MirrorTable::lookup(const std::string& name) const {
  for (size_t i = 0; i < drawn_.size(); ++i)
    if (drawn_[i] == name) return {true, used_[i]};
  // With no matching pair, the name comes back unchanged and flagged false.
  return {false, name};
}

// Free wrappers over the shared instance.
void buildMirrorTable() { MirrorTable::shared().build(); }

std::pair<bool, std::string> lookupMirror(const std::string& name) { return MirrorTable::shared().lookup(name); }
