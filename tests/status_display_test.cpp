// The status display: score and level texts, the bars, the MAXIMUM banner, and shadowed text.
#include "game/status_display.h"
#include "pixels/font.h"
#include "platform/font_path.h"
#include "platform/png_file.h"
#include "recording_font.h"
#include "test_game.h"

#include <gtest/gtest.h>

#include <limits>

using namespace velnor;

namespace {

// Plain 24-bit RGB values, the form in which the surface's pixels are compared below.
constexpr uint32_t kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF, kYellow = 0xFFFF00;

// Each test gets a fresh game whose canvas prints into a recording font. The constructor sets a
// high score of 1 and a living player with 1000 shield and 500 points, so each pass draws the
// bars.
struct StatusDisplay : ::testing::Test {
    TestGame t;
    Game& g = t.g;
    RecordingFont font;

    StatusDisplay() {
        g.assets.canvas.font = &font;
        g.stored.HiScore = 1;
        SetPlayer(1000, 500);
    }

    // The default position leaves the bottom display unshifted, which is why the bar tests expect
    // SHIELD at x 10.
    void SetPlayer(double hp, int32_t points, double x = 1500, double y = 1800) {
        Entity& p = g.Player();
        p.active = true;
        p.hp = hp;
        p.points = points;
        p.x = x;
        p.y = y;
    }

    // The main (not the shadow) print of the text that starts with `prefix` in the last pass.
    const PrintedText* Printed(std::string_view prefix) const {
        // Keeps the last match, not the first: the shadow is printed before the text, so the last
        // print with the prefix is the main one.
        const PrintedText* found = nullptr;
        for (const PrintedText& p : font.printed)
            if (p.text.starts_with(prefix)) found = &p;
        return found;
    }

    void Pass() {
        // Without clearing, `Printed` could find a line left over from an earlier pass.
        font.printed.clear();
        DrawStatusDisplay(g);
    }
};

} // namespace

// The shadow comes first, at (x+1, y+1), then the text at (x, y).
TEST(ShadowText, ShadowFirstOnePixelDownRightThenTheText) {
    TestGame t;
    RecordingFont font;
    t.g.assets.canvas.font = &font;
    t.g.assets.canvas.PrintShadowed(10, 20, "x37", 0xFFFFFF, 0x0000FF);
    ASSERT_EQ(font.printed.size(), 2u);
    EXPECT_EQ(font.printed[0].x, 11);
    EXPECT_EQ(font.printed[0].y, 21);
    // The colours go in with red and blue swapped, so the shadow colour 0x0000FF comes out red.
    EXPECT_EQ(font.printed[0].rgb, kRed);
    EXPECT_EQ(font.printed[1].x, 10);
    EXPECT_EQ(font.printed[1].y, 20);
    EXPECT_EQ(font.printed[1].rgb, kWhite);
    EXPECT_EQ(font.printed[1].text, "x37");
}

// Each score is shown ten times larger, right-aligned in ten columns: 5 shows as 50, and 123456789
// fills all ten with 1234567890.
TEST_F(StatusDisplay, ScoreLineFormats) {
    struct Case {
        int32_t score, hiScore;
        const char* line;
    } cases[] = {
        {0, 1, "SCORE          0       HI SCORE         10"},
        {5, 10, "SCORE         50       HI SCORE        100"},
        {123456789, 123456789, "SCORE 1234567890       HI SCORE 1234567890"},
    };
    for (const Case& c : cases) {
        g.play.Score = c.score;
        g.stored.HiScore = c.hiScore;
        Pass();
        const PrintedText* p = Printed("SCORE");
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->text, c.line);
        EXPECT_EQ(p->x, 5);
        EXPECT_EQ(p->y, 5);
        EXPECT_EQ(p->rgb, kWhite);
        EXPECT_EQ(p->points, 8);
        EXPECT_FALSE(p->italic);
    }
}

// The high score is read for the line before it is raised. With score 7 over a high score of 3,
// the first pass shows 30 and then stores 7. A lower score later leaves it at 7.
TEST_F(StatusDisplay, HiScoreFollowsTheScoreAfterTheLineIsPrinted) {
    g.play.Score = 7;
    g.stored.HiScore = 3;
    Pass();
    EXPECT_EQ(Printed("SCORE")->text, "SCORE         70       HI SCORE         30");
    EXPECT_EQ(g.stored.HiScore, 7);
    Pass();
    EXPECT_EQ(Printed("SCORE")->text, "SCORE         70       HI SCORE         70");
    g.play.Score = 2;
    Pass();
    EXPECT_EQ(g.stored.HiScore, 7);
}

// Each 250 of rank is one level, with 10000 at level 1. So 10250 gives 2 and 20000 gives 41, while
// 9999 falls to 0, not 1.
TEST_F(StatusDisplay, LevelFromRank) {
    struct Case {
        double rank;
        const char* line;
    } cases[] = {{10000, "LEVEL  1"}, {10250, "LEVEL  2"}, {9999, "LEVEL  0"}, {20000, "LEVEL 41"}};
    for (const Case& c : cases) {
        g.play.Rank = c.rank;
        Pass();
        const PrintedText* p = Printed("LEVEL");
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->text, c.line) << c.rank;
        EXPECT_EQ(p->x, 5);
        EXPECT_EQ(p->y, 15);
    }
}

// The shield shows hp/20 percent, and its bar ends near 10 + hp/30, so 2000 ends at 77. Power
// shows points/20 percent truncated, so 1999 gives 99%, and its bar ends near 90 + points/33. At
// 1000 hp and below the shield bar is red, above it white, and at 2000 green.
TEST_F(StatusDisplay, ShieldAndPowerBars) {
    struct Case {
        double hp;
        int32_t points;
        uint32_t shieldColour;
        const char *shield, *power;
        int shieldEnd, powerEnd; // last pixel of each bar on row 235
    } cases[] = {
        {1000, 0, kRed, "SHIELD  50%", "POWER   0%", 43, 90},
        {1001, 660, kWhite, "SHIELD  50%", "POWER  33%", 43, 110},
        {2000, 1999, kGreen, "SHIELD 100%", "POWER  99%", 77, 151},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hp);
        // The bars are merged into the surface, so the surface is cleared before each case to keep
        // the earlier case's bars out of row 235.
        g.assets.canvas.Clear();
        SetPlayer(c.hp, c.points);
        Pass();
        ASSERT_NE(Printed("SHIELD"), nullptr);
        EXPECT_EQ(Printed("SHIELD")->text, c.shield);
        EXPECT_EQ(Printed("SHIELD")->x, 10);
        EXPECT_EQ(Printed("SHIELD")->y, 225);
        ASSERT_NE(Printed("POWER"), nullptr);
        EXPECT_EQ(Printed("POWER")->text, c.power);
        EXPECT_EQ(Printed("POWER")->x, 90);
        const Surface& s = g.assets.canvas.surface;
        EXPECT_EQ(s.Pixel(9, 235), kBlack);
        EXPECT_EQ(s.Pixel(10, 235), c.shieldColour);
        EXPECT_EQ(s.Pixel(c.shieldEnd, 235), c.shieldColour);
        EXPECT_EQ(s.Pixel(c.shieldEnd + 1, 235), kBlack);
        // Even with 0 points the power bar paints its first pixel.
        EXPECT_EQ(s.Pixel(90, 235), kBlue);
        EXPECT_EQ(s.Pixel(c.powerEnd, 235), kBlue);
        EXPECT_EQ(s.Pixel(c.powerEnd + 1, 235), kBlack);
        // Merge mode is left set after the pass, and the banner test below relies on that.
        EXPECT_EQ(g.assets.canvas.drawMode, DrawMode::Merge);
    }
}

// A player with no shield gets no texts, no bars and no banner, even with full power.
TEST_F(StatusDisplay, DestroyedPlayerShowsNoBars) {
    SetPlayer(0, 2000);
    Pass();
    EXPECT_EQ(Printed("SHIELD"), nullptr);
    EXPECT_EQ(Printed("POWER"), nullptr);
    EXPECT_EQ(Printed("M  A"), nullptr);
    for (int x = 0; x < 320; ++x) ASSERT_EQ(g.assets.canvas.surface.Pixel(x, 235), kBlack) << x;
    EXPECT_EQ(g.assets.canvas.drawMode, DrawMode::Merge);
}

// At 2000 shield and 2000 points the banner replaces the bar labels. Each pass then adds one to
// the score, and the banner's red line runs from 10 to 150.
TEST_F(StatusDisplay, MaximumBannerBlinksAndRaisesTheScore) {
    SetPlayer(2000, 2000);
    std::string colours;
    for (int pass = 0; pass < 22; ++pass) {
        Pass();
        const PrintedText* p = Printed("M  A  X  I  M  U  M");
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->x, 13);
        EXPECT_EQ(p->y, 223);
        EXPECT_EQ(p->points, 10);
        EXPECT_EQ(Printed("SHIELD"), nullptr);
        colours += p->rgb == kYellow ? 'Y' : p->rgb == kWhite ? 'W' : '?';
    }
    // The colour repeats every 11 passes: 5 yellow, then 6 white.
    EXPECT_EQ(colours, "YYYYYWWWWWWYYYYYWWWWWW");
    EXPECT_EQ(g.play.Score, 22);
    // The high score is updated when the line is printed, before the point is added, so it trails
    // the score by one.
    EXPECT_EQ(g.stored.HiScore, 21); // raised before this pass's point
    // The banner is drawn at 10 points, and the font size is back at 8 afterwards.
    EXPECT_EQ(g.assets.canvas.fontSize, 8);
    EXPECT_EQ(g.assets.canvas.surface.Pixel(10, 235), kRed);
    EXPECT_EQ(g.assets.canvas.surface.Pixel(150, 235), kRed);
    EXPECT_EQ(g.assets.canvas.surface.Pixel(151, 235), kBlack);
}

// The surface is not cleared between the two passes, so the banner's red is ORed onto the earlier
// bars. Green turns to yellow and blue to magenta. At x 140, past the blue bar's end near 120,
// only red shows.
TEST_F(StatusDisplay, BannerLineMergesOnceTheBarsHaveRun) {
    SetPlayer(2000, 1000); // green shield bar, blue power bar, merge mode left behind
    Pass();
    SetPlayer(2000, 2000);
    Pass();
    EXPECT_EQ(g.assets.canvas.surface.Pixel(20, 235), kGreen | kRed);
    EXPECT_EQ(g.assets.canvas.surface.Pixel(100, 235), kBlue | kRed);
    EXPECT_EQ(g.assets.canvas.surface.Pixel(140, 235), kRed);
}

// Adding the banner's point at the largest int32 value leaves the score there rather than wrapping
// it.
TEST_F(StatusDisplay, ScoreStopsAtTheLargestValue) {
    SetPlayer(2000, 2000);
    g.play.Score = std::numeric_limits<int32_t>::max();
    Pass();
    Pass();
    EXPECT_EQ(g.play.Score, std::numeric_limits<int32_t>::max());
    EXPECT_EQ(g.stored.HiScore, std::numeric_limits<int32_t>::max());
}

// The player is copied into a game drawn at another scale, with the fixture's font, so that
// `Printed` still reads its prints. A ship at (1500, 2200) moves the bottom display 160 pixels per
// unit of scale. Moving the ship to x 1600 or y 2080 leaves it in place.
TEST_F(StatusDisplay, BottomDisplayMovesAwayFromTheShip) {
    struct Case {
        int scale;
        double x, y;
        int shift;
    } cases[] = {
        {1, 1500, 2200, 160}, {1, 1600, 2200, 0}, {1, 1500, 2080, 0}, {2, 1500, 2200, 320}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.scale << " " << c.x << "," << c.y);
        TestGame other(c.scale);
        other.g.assets.canvas.font = &font;
        other.g.Player() = g.Player();
        other.g.Player().x = c.x;
        other.g.Player().y = c.y;
        font.printed.clear();
        DrawStatusDisplay(other.g);
        EXPECT_EQ(other.g.play.HudShift, c.shift);
        ASSERT_NE(Printed("SHIELD"), nullptr);
        EXPECT_EQ(Printed("SHIELD")->x, 10 * c.scale + c.shift);
        EXPECT_EQ(Printed("SHIELD")->y, 225 * c.scale);
        EXPECT_EQ(Printed("SHIELD")->points, 8 * c.scale);
        EXPECT_EQ(Printed("SCORE")->x, 5 * c.scale); // the top lines stay put
        EXPECT_EQ(other.g.assets.canvas.surface.Pixel(10 * c.scale + c.shift, 235 * c.scale), kRed);
    }
}

TEST_F(StatusDisplay, RendersWithTheGameFont) {
    // Unlike the other tests, this one draws real glyphs. The PNG is written only so the result
    // can be looked at.
    std::unique_ptr<Font> real = LoadFont(FindGameFont());
    g.assets.canvas.font = real.get();
    g.play.Score = 1234;
    g.stored.HiScore = 5000;
    g.play.Rank = 10250;
    SetPlayer(1500, 800);
    g.assets.canvas.Clear();
    DrawStatusDisplay(g);
    SavePng("/tmp/hud.png", g.assets.canvas.surface);

    const Surface& s = g.assets.canvas.surface;
    for (int x = 10; x <= 60; ++x) ASSERT_EQ(s.Pixel(x, 235), kWhite) << x; // 1500/30 + 10
    EXPECT_EQ(s.Pixel(61, 235), kBlack);
    for (int x = 90; x <= 114; ++x) ASSERT_EQ(s.Pixel(x, 235), kBlue) << x; // 800/33 + 90
    EXPECT_EQ(s.Pixel(115, 235), kBlack);
    // Text is white over a black shadow, in the score, level and bar label rows.
    auto lit = [&s](int y0, int y1, uint32_t colour) {
        int n = 0;
        for (int y = y0; y <= y1; ++y)
            for (int x = 0; x < s.Width(); ++x) n += s.Pixel(x, y) == colour;
        return n;
    };
    EXPECT_GT(lit(5, 16, kWhite), 0);
    EXPECT_GT(lit(15, 26, kWhite), 0);
    EXPECT_GT(lit(225, 234, kWhite), 0);
    // Between the top lines and the bars, the status display leaves the cleared surface untouched.
    EXPECT_EQ(lit(40, 220, kWhite), 0);
}
