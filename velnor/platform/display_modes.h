// How the game's screen reaches the monitor: the choice of display mode for the full-screen
// choices, the window's size and place, over any table of modes.
#pragma once

#include <cstdint>
#include <vector>

namespace velnor {

// One mode as the display lists it.
struct DisplayMode {
    int32_t bitsPerPixel = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t refreshRate = 0;
    bool operator==(const DisplayMode&) const = default;
};

// The display-mode operations; the SDL frontend provides one, tests a table of their own.
class DisplayModes {
  public:
    virtual ~DisplayModes() = default;
    // The modes the display lists, in its order. Asked afresh for every step of the choice.
    virtual std::vector<DisplayMode> List() = 0;
    // Switches to the mode for this run only: 0 when done, negative when refused (then nothing
    // changes).
    virtual int Change(const DisplayMode& mode) = 0;
};

// What the game window becomes for the chosen screen mode and game size.
struct GameWindowPlan {
    bool fullScreen = false; // false: a bordered window
    bool topmost = false;    // a full-screen choice stays topmost even when it falls back
    bool backdrop = false;   // the backdrop fills the screen around the game
    int32_t screenW = 320;   // the screen the player sees, in game pixels
    int32_t screenH = 240;
    int32_t gameX = 0; // where the game's picture sits on that screen
    int32_t gameY = 0;
    bool is640 = false; // the 640×480 game: sheets prepared and drawn at double size
    bool operator==(const GameWindowPlan&) const = default;
};

// Window mode: a bordered window of the game's size, the display untouched. Every game
// window starts so; the full-screen choices then go through ApplyDisplayMode.
GameWindowPlan WindowModePlan(int32_t gameScreenSize);

// The full-screen choice: tries the modes in a fixed order of preference, changes to the first
// that the display lists (whether or not the change succeeds) and places the game on it;
// with none, a bordered 320×240 window without any change.
GameWindowPlan ApplyDisplayMode(int32_t screenMode, int32_t gameScreenSize, DisplayModes& modes);

// Top-left corner of a window on a screen, in pixels: centred horizontally, its top 200 twips
// above the vertical centre, both halves whole twips rounded towards zero.
struct WindowPoint {
    int32_t x = 0;
    int32_t y = 0;
};
WindowPoint WindowPlacement(int32_t screenW, int32_t screenH, int32_t windowW, int32_t windowH);

// The largest whole zoom at which a picture fits the room the desktop offers; at least 1.
int32_t WindowZoom(int32_t pictureW, int32_t pictureH, int32_t roomW, int32_t roomH);

} // namespace velnor
