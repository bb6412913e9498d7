// How the game's screen reaches the monitor: the choice of display mode for the full-screen
// choices, the window's size and place, over any table of modes.
#include "platform/display_modes.h"

#include <algorithm>
#include <optional>

namespace velnor {

namespace {

constexpr int32_t kTwipsPerPixel = 15;

template <typename Match>
std::optional<DisplayMode> First(const std::vector<DisplayMode>& table, Match match) {
    auto it = std::find_if(table.begin(), table.end(), match);
    if (it == table.end()) return std::nullopt;
    return *it;
}

// One step of the choice: a fresh listing, the preferred match, else the other; a match is
// changed to, and the step counts as found whatever the change answers.
template <typename Preferred, typename Other>
bool TryStep(DisplayModes& modes, Preferred preferred, Other other) {
    std::vector<DisplayMode> table = modes.List();
    std::optional<DisplayMode> mode = First(table, preferred);
    if (!mode) mode = First(table, other);
    if (!mode) return false;
    modes.Change(*mode);
    return true;
}

bool Is(const DisplayMode& m, int32_t w, int32_t h) {
    return m.width == w && m.height == h;
}

bool TryMode320(DisplayModes& modes, int32_t depth) {
    return TryStep(
        modes,
        [&](const DisplayMode& m) {
            return Is(m, 320, 240) && m.bitsPerPixel == depth && m.refreshRate == 60;
        },
        [&](const DisplayMode& m) { return Is(m, 320, 240) && m.bitsPerPixel == depth; });
}

bool TryMode640(DisplayModes& modes) {
    return TryStep(
        modes,
        [](const DisplayMode& m) {
            return Is(m, 640, 480) && m.bitsPerPixel == 16 && m.refreshRate == 60;
        },
        [](const DisplayMode& m) { return Is(m, 640, 480) && m.bitsPerPixel >= 16; });
}

GameWindowPlan FullScreen(int32_t w, int32_t h) {
    GameWindowPlan plan;
    plan.fullScreen = true;
    plan.topmost = true;
    plan.screenW = w;
    plan.screenH = h;
    return plan;
}

} // namespace

GameWindowPlan ApplyDisplayMode(int32_t screenMode, int32_t gameScreenSize, DisplayModes& modes) {
    if (screenMode == 1 && (TryMode320(modes, 16) || TryMode320(modes, 32)))
        return FullScreen(320, 240);
    if (!TryMode640(modes)) {
        // Nothing suitable: the display stays as it is and the game gets a bordered window.
        GameWindowPlan plan;
        plan.topmost = true;
        return plan;
    }
    GameWindowPlan plan = FullScreen(640, 480);
    if (gameScreenSize == 2) {
        plan.is640 = true;
    } else {
        // The 320×240 game in the middle of the 640×480 screen, the backdrop around it.
        plan.backdrop = true;
        plan.gameX = 2400 / kTwipsPerPixel;
        plan.gameY = 1800 / kTwipsPerPixel;
    }
    return plan;
}

GameWindowPlan WindowModePlan(int32_t gameScreenSize) {
    GameWindowPlan plan;
    if (gameScreenSize == 2) {
        plan.screenW = 640;
        plan.screenH = 480;
        plan.is640 = true;
    }
    return plan;
}

WindowPoint WindowPlacement(int32_t screenW, int32_t screenH, int32_t windowW, int32_t windowH) {
    int32_t left = screenW * kTwipsPerPixel / 2 - windowW * kTwipsPerPixel / 2;
    int32_t top = screenH * kTwipsPerPixel / 2 - windowH * kTwipsPerPixel / 2 - 200;
    return {left / kTwipsPerPixel, top / kTwipsPerPixel};
}

int32_t WindowZoom(int32_t pictureW, int32_t pictureH, int32_t roomW, int32_t roomH) {
    int32_t zoom = std::min(roomW / pictureW, roomH / pictureH);
    return std::max(zoom, 1);
}

} // namespace velnor
