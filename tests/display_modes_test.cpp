// The choice of display mode over tables of modes, and the window's zoom and place.
#include "platform/display_modes.h"

#include <gtest/gtest.h>

#include <optional>

using namespace velnor;

namespace {

// A display that lists a fixed table and remembers the mode it was switched to.
struct TableDisplay : DisplayModes {
    std::vector<DisplayMode> table;
    int answer = 0;
    std::vector<DisplayMode> changes;

    std::vector<DisplayMode> List() override { return table; }
    int Change(const DisplayMode& mode) override {
        changes.push_back(mode);
        return answer;
    }
};

GameWindowPlan FullScreen(int w, int h) {
    GameWindowPlan p;
    p.fullScreen = p.topmost = true;
    p.screenW = w;
    p.screenH = h;
    return p;
}

GameWindowPlan Game640OnScreen640() {
    GameWindowPlan p = FullScreen(640, 480);
    p.is640 = true;
    return p;
}

GameWindowPlan BackdropScreen() {
    GameWindowPlan p = FullScreen(640, 480);
    p.backdrop = true;
    p.gameX = 160;
    p.gameY = 120;
    return p;
}

// What a full-screen choice falls back to: the 320×240 window, kept topmost.
GameWindowPlan Fallback() {
    GameWindowPlan p;
    p.topmost = true;
    return p;
}

} // namespace

// The full-screen choices over tables of modes as devices list them.
TEST(DisplayModes, FullScreenTakesTheFirstSuitableModeOrFallsBack) {
    struct Case {
        const char* what;
        int screenMode, gameSize;
        std::vector<DisplayMode> table;
        std::optional<DisplayMode> changedTo;
        GameWindowPlan plan;
    } cases[] = {
        {"320x240 listed only at 32 bits: full screen 320x240 switches to it",
         1,
         1,
         {{32, 640, 480, 60}, {32, 320, 240, 60}},
         DisplayMode{32, 320, 240, 60},
         FullScreen(320, 240)},
        {"16 bits before 32, and 60 Hz before the first listed",
         1,
         1,
         {{32, 320, 240, 60}, {16, 320, 240, 75}, {16, 320, 240, 60}},
         DisplayMode{16, 320, 240, 60},
         FullScreen(320, 240)},
        {"no 320x240: the 640x480 screen with the backdrop, the game at 160,120",
         1,
         1,
         {{32, 800, 600, 60}, {32, 640, 480, 60}},
         DisplayMode{32, 640, 480, 60},
         BackdropScreen()},
        {"640x480 only at 8 bits: a bordered window, the display untouched",
         2,
         2,
         {{8, 640, 480, 60}, {32, 1024, 768, 60}},
         std::nullopt,
         Fallback()},
        {"no listed mode at all: full screen 320x240 falls back as well",
         1,
         1,
         {},
         std::nullopt,
         Fallback()},
        {"the 640x480 game: 16 bits at 60 Hz first",
         2,
         2,
         {{32, 640, 480, 60}, {16, 640, 480, 75}, {16, 640, 480, 60}},
         DisplayMode{16, 640, 480, 60},
         Game640OnScreen640()},
        {"the 640x480 game: otherwise the first at 16 bits or more",
         2,
         2,
         {{8, 640, 480, 60}, {24, 640, 480, 75}, {16, 640, 480, 70}},
         DisplayMode{24, 640, 480, 75},
         Game640OnScreen640()},
        {"full screen 640x480 with the 320x240 game",
         2,
         1,
         {{32, 640, 480, 60}},
         DisplayMode{32, 640, 480, 60},
         BackdropScreen()},
    };
    for (const Case& c : cases) {
        TableDisplay display;
        display.table = c.table;
        EXPECT_EQ(ApplyDisplayMode(c.screenMode, c.gameSize, display), c.plan) << c.what;
        std::vector<DisplayMode> wanted;
        if (c.changedTo) wanted.push_back(*c.changedTo);
        EXPECT_EQ(display.changes, wanted) << c.what;
    }
}

TEST(DisplayModes, AListedModeThatIsRefusedStillPlacesTheGame) {
    TableDisplay display;
    display.table = {{32, 320, 240, 60}};
    display.answer = -1;
    EXPECT_EQ(ApplyDisplayMode(1, 1, display), FullScreen(320, 240));
    EXPECT_EQ(display.changes.size(), 1u);
}

TEST(DisplayModes, WindowModeIsABorderedWindowOfTheGamesSize) {
    GameWindowPlan small = WindowModePlan(1);
    EXPECT_FALSE(small.fullScreen || small.topmost || small.is640);
    EXPECT_EQ(small.screenW * 1000 + small.screenH, 320240);
    GameWindowPlan large = WindowModePlan(2);
    EXPECT_FALSE(large.fullScreen || large.topmost);
    EXPECT_TRUE(large.is640);
    EXPECT_EQ(large.screenW * 1000 + large.screenH, 640480);
}

TEST(DisplayModes, WindowPlacementAndZoom) {
    // 640x480 on 1024x768: 2880 twips from the left, 1960 from the top.
    EXPECT_EQ(WindowPlacement(1024, 768, 640, 480).x, 192);
    EXPECT_EQ(WindowPlacement(1024, 768, 640, 480).y, 130);
    // Odd sizes: each half is a whole twip, rounded towards zero; a window taller than the
    // screen starts above it.
    EXPECT_EQ(WindowPlacement(1023, 767, 321, 241).x, 351);
    EXPECT_EQ(WindowPlacement(800, 400, 640, 480).y, -53);

    EXPECT_EQ(WindowZoom(320, 240, 1280, 960 - 64), 3);
    EXPECT_EQ(WindowZoom(320, 240, 1024, 768 - 64), 2);
    EXPECT_EQ(WindowZoom(640, 480, 1024, 768 - 64), 1);
    EXPECT_EQ(WindowZoom(640, 480, 600, 400), 1); // too small still shows the game
}
