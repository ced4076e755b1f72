/*
 * Holds the one shared pair of stats label makers, built on first call from two functions that
 * make no label and return null.
 */
#include "module/framework/director/cc_stats_label_factory.h"

namespace scene2d {
namespace {

CCNode* noBitmapFontLabel(const char*, const char*, float) { return nullptr; }
CCNode* noTrueTypeLabel(const char*, const char*, float) { return nullptr; }

}  // namespace

ccStatsLabelFactory& ccStatsLabelMakers() {
  static ccStatsLabelFactory makers{noBitmapFontLabel, noTrueTypeLabel};
  return makers;
}

}  // namespace scene2d
