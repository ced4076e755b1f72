/*
 * Holds the tricks window's two placement tables in file-local constant arrays and hands each out
 * as a span. The window places the texts in every form and the frame only when it stands on its
 * own. The title has two rows, and the window uses one or the other depending on whether it lies
 * over a paused run.
 */
#include "module/game/screens/menus/tricks_window_layout.h"

namespace {

constexpr Placement kTricksTexts[] = {
    // element         sheet        shows                                 x  y    z
    {"title",          kTricksText, shows::givenText(100),                0, 314, 10},
    // Over a paused run the title stands higher.
    {"title over run", kTricksText, shows::spot(),                        0, 350, 10},
    {"first line",     kTricksText, shows::label("track_descr1_txt", 55), 0, 216, 10},
    {"second line",    kTricksText, shows::label("track_descr2_txt", 55), 0, 154, 10},
};

// Each caption sits 120 units further in from its edge than its button (350 against 230), on the
// same row at -614.
constexpr Placement kTricksFrame[] = {
    // element       sheet              shows                                         x     y     z   from         anchor
    {"backdrop",     kTricksBackground, shows::setImage("tricksWindow_BG"),           0,    0,    -1},
    {"back",         kTricksButtons,    shows::frameButton("backButton").margin(160), 230,  -614, 0,  box::kLeft},
    {"play",         kTricksButtons,    shows::frameButton("playButton").margin(160), -230, -614, 0,  box::kRight},
    {"play caption", kTricksText,       shows::label("ctrl_play", 60),                -350, -614, 10, box::kRight, box::kRight},
    {"back caption", kTricksText,       shows::label("ctrl_back", 60),                350,  -614, 1,  box::kLeft,  box::kLeft},
};

}  // namespace

// The spans view static arrays, so they stay valid for as long as the program runs.
std::span<const Placement> tricksTexts() { return kTricksTexts; }
std::span<const Placement> tricksFrame() { return kTricksFrame; }
