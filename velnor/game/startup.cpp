// The game's load: launch choices in, then every start value in its fixed order.
#include "game/startup.h"

#include "core/anim.h"
#include "core/settings_file.h"

namespace velnor {

namespace {

// A 640×480 form is always drawn at double size, whichever way it came about, and a 320×240
// form at single size: the 640×480 game that finds no 640×480 screen falls back to the
// 320×240 window, whose sheets are prepared at single size.
void SetDrawingScale(Game& g) {
    g.play.Is640 = g.Choices().ScreenMode == 3 ? g.Choices().GameScreenSize == 2
                                               : g.services->ApplyDisplayMode(g);
    g.play.Scale = g.play.Is640 ? 2 : 1;
}

} // namespace

void LoadGame(Game& g, const LaunchChoices& c) {
    g.choices_ = c;
    SetDrawingScale(g);
    g.play.StageId = "0";
    g.assets.canvas.surface.Resize(320 * g.play.Scale, 240 * g.play.Scale, kBlack);
    g.assets.canvas.MarkRows(0, g.assets.canvas.surface.Height());
    PrepareWorkSheets(g);
    g.play.effectsOff = g.Choices().NoSE;
    g.play.Score = 0;
    g.play.Seed = 0.9876543f;
    DefineAnimationTable(g);
    g.stored.Difficulty = "NORMAL";
    LoadSettings(g);
}

} // namespace velnor
