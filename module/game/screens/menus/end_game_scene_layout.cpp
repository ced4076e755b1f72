/*
 * Placement tables for the end-of-run screen. Each row names an element, the sheet index it goes
 * into (an EndGameLayer value), what it shows, its x and y in design units from the window centre,
 * its z order and, for text, the point of its box the position is measured from and the side it
 * anchors on. The main table holds the frame lines, the title, the four rows of icon, caption and
 * value, the two best-value lines, and the back and continue buttons with their captions. The
 * restart button and its caption sit in a separate pair of tables so that the caller can choose
 * one by window. Both accessors return views of static arrays, so the spans they give out never
 * dangle.
 */
#include "module/game/screens/menus/end_game_scene_layout.h"

#include "module/game/screens/palette.h"
#include "module/game/screens/screen_frame.h"

namespace {

// The one row shared by every button and button caption, 612 units below the centre; the restart
// tables use it too, so restart lines up with back and continue.
constexpr float kEndGameButtonsY = -612;
// A button's touch margin, in the design's units.
constexpr float kEndGameMargin = 160;

// The values' texts come from the run and the record; their colours too,
// where a new record turns them gold.
constexpr Placement kEndGameLayout[] = {
    // element          sheet                shows                                                 x     y                 z  from          anchor
    // The end of a run draws its frame lines nearer the middle.
    frameLine(FrameLine::kTop, kEndGameBack, 1).by(0, -10),
    frameLine(FrameLine::kBottom, kEndGameBack, 1).by(0, 6),
    frameLine(FrameLine::kTitleUnderline, kEndGameBack, 1),
    {"title",           kEndGameFront,       shows::givenText(80),                                 0,    400,              1},
    {"time icon",       kEndGameBack,        shows::frame("time_icon"),                            -706, 198,              1},
    {"bonuses icon",    kEndGameBack,        shows::frame("bonuses_icon"),                         -706, -16,              1},
    {"score icon",      kEndGameBack,        shows::frame("score_icon"),                           120,  198,              1},
    {"tricks icon",     kEndGameBack,        shows::frame("tricksImage"),                          120,  -16,              1},
    {"star area",       kEndGameFront,       shows::frame("star_area"),                            0,    -270,             1},
    {"time caption",    kEndGameBack,        shows::label("victory_time_txt", 60).in(palette::kSkyBlue),   -644, 198,  2, box::kCentre, box::kLeft},
    {"bonuses caption", kEndGameBack,        shows::label("victory_bonus_txt", 60).in(palette::kSkyBlue),  -644, -16,  2, box::kCentre, box::kLeft},
    {"score caption",   kEndGameBack,        shows::label("victory_score_txt", 60).in(palette::kSkyBlue),  182,  198,  2, box::kCentre, box::kLeft},
    {"tricks caption",  kEndGameBack,        shows::label("victory_tricks_txt", 60).in(palette::kSkyBlue), 182,  -16,  2, box::kCentre, box::kLeft},
    {"time value",      kEndGameBack,        shows::givenText(60),                                 -24,  198,              2, box::kCentre, box::kRight},
    {"best time",       kEndGameBack,        shows::givenText(45),                                 -24,  130,              2, box::kCentre, box::kRight},
    {"bonuses value",   kEndGameBack,        shows::givenText(65).in(palette::kSkyBlue),           -24,  -16,              2, box::kCentre, box::kRight},
    {"score value",     kEndGameBack,        shows::givenText(60),                                 806,  198,              2, box::kCentre, box::kRight},
    {"best score",      kEndGameBack,        shows::givenText(45),                                 806,  130,              2, box::kCentre, box::kRight},
    {"tricks value",    kEndGameBack,        shows::givenText(60).in(palette::kSkyBlue),           810,  -16,              2, box::kCentre, box::kRight},
    {"back button",     kEndGameCommon2,     shows::frameButton("backButton").margin(kEndGameMargin), -793, kEndGameButtonsY, 0},
    {"back caption",    kEndGameBack,        shows::label("ctrl_back", 60),                        -690, kEndGameButtonsY, 2, box::kCentre, box::kLeft},
    {"continue button", kEndGameCommon2,     shows::frameButton("playButton").margin(kEndGameMargin), 793,  kEndGameButtonsY, 0},
    {"continue caption", kEndGameBack,       shows::label("ctrl_continue", 60),                    690,  kEndGameButtonsY, 2, box::kCentre, box::kRight},
};

// The restart button sits right of centre with its caption right-anchored 100 units to its left,
// so the text ends before the button. The back caption mirrors this in the other direction: it is
// left-anchored at -690, 103 units right of the back button at -793.
constexpr Placement kEndGameRestart[] = {
    // element          sheet                shows                                                     x    y                 z  from          anchor
    {"restart button",  kEndGameSceneButtons, shows::frameButton("reloadButton").margin(kEndGameMargin), 260, kEndGameButtonsY, 0},
    {"restart caption", kEndGameBack,         shows::label("ctrl_restart", 60),                          160, kEndGameButtonsY, 2, box::kCentre, box::kRight},
};

// The same pair moved 90 units right (350 and 250 instead of 260 and 160), keeping the 100-unit
// gap between the button and its caption.
constexpr Placement kEndGameRestart1136x640[] = {
    // element          sheet                shows                                                     x    y                 z  from          anchor
    {"restart button",  kEndGameSceneButtons, shows::frameButton("reloadButton").margin(kEndGameMargin), 350, kEndGameButtonsY, 0},
    {"restart caption", kEndGameBack,         shows::label("ctrl_restart", 60),                          250, kEndGameButtonsY, 2, box::kCentre, box::kRight},
};

}  // namespace

// The span covers the whole static table, so its size always matches the number of rows written
// above.
std::span<const Placement> endGameLayout() { return kEndGameLayout; }

// Only the flag chooses the table. In the tests a 1280 x 720 window, which is nearly the same
// shape, still gets the default 260 and 160, so the caller's flag is not an aspect-ratio check.
std::span<const Placement> endGameRestart(bool window1136x640) {
  if (window1136x640) return kEndGameRestart1136x640;
  return kEndGameRestart;
}
