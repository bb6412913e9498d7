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
    g.Is640 = g.ScreenMode == 3 ? g.GameScreenSize == 2 : g.services->ApplyDisplayMode(g);
    g.Scale = g.Is640 ? 2 : 1;
}

} // namespace

void LoadGame(Game& g, const LaunchChoices& c) {
    static_cast<LaunchChoices&>(g) = c;
    SetDrawingScale(g);
    g.StageId = "0";
    g.canvas.surface.Resize(320 * g.Scale, 240 * g.Scale, kBlack);
    g.canvas.MarkRows(0, g.canvas.surface.Height());
    PrepareWorkSheets(g);
    g.effectsOff = g.NoSE;
    g.Score = 0;
    g.Seed = 0.9876543f;
    DefineAnimationTable(g);
    g.Difficulty = "NORMAL";
    LoadSettings(g);
}

} // namespace velnor
