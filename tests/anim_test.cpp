// Animation stepping, sprite placement through the mask, and the hit flash.
#include "core/anim.h"
#include "core/spawn.h"
#include "test_game.h"

#include <gtest/gtest.h>

#include <vector>

using namespace velnor;

namespace {

std::vector<int> FramesOver(Game& g, int anim, bool loop, int passes) {
    SpawnEntity(g, 1, {.active = true, .anim = anim, .animLoop = loop, .frame = 1, .tick = 1});
    std::vector<int> frames;
    for (int i = 0; i < passes; ++i) {
        frames.push_back(g.Slot(1).frame);
        DrawEntity(g, 1);
    }
    return frames;
}

// Paints row 2 (16 × 16 at 40,192) red with a fully opaque mask, then re-scales the sheets.
void RedSmallEnemy(Game& g) {
    g.chip.Fill({40, 192, 64, 16}, 0xFF0000);
    g.msk.Fill({40, 192, 64, 16}, kBlack);
    PrepareWorkSheets(g);
}

} // namespace

TEST(Animation, StepsByDelayLoopingOrHolding) {
    TestGame t;
    Game& g = t.g;
    g.SkipCounter = 0; // an undrawn pass: animations advance all the same
    EXPECT_EQ(FramesOver(g, 100, true, 10), (std::vector<int>{1, 1, 2, 2, 3, 3, 4, 4, 1, 1}));
    std::vector<int> explosion = FramesOver(g, 9, false, 40); // 10 cells of 3 passes
    EXPECT_EQ(explosion[27], 10);
    EXPECT_EQ(explosion.back(), 10);
    DefineAnim(g, 50, 0, 3, 8, 8, 0, 0); // delay 0 behaves like delay 1
    EXPECT_EQ(FramesOver(g, 50, true, 5), (std::vector<int>{1, 2, 3, 1, 2}));
}

TEST(DrawEntity, RoundsThePositionAtBothScales) {
    for (int scale : {1, 2}) {
        TestGame t(scale);
        Game& g = t.g;
        RedSmallEnemy(g);
        g.SkipCounter = 1;
        SpawnEntity(g, 1, {.active = true, .anim = 2, .frame = 1, .tick = 1, .x = 1234, .y = 0});
        DrawEntity(g, 1);
        int left = scale == 1 ? 123 : 247; // CLng(123.4 × scale)
        EXPECT_EQ(g.canvas.surface.Pixel(left - 1, 0), kBlack) << "scale " << scale;
        EXPECT_EQ(g.canvas.surface.Pixel(left, 0), 0xFF0000u) << "scale " << scale;
        EXPECT_EQ(g.canvas.surface.Pixel(left + 16 * scale - 1, 16 * scale - 1), 0xFF0000u);
        EXPECT_EQ(g.canvas.surface.Pixel(left + 16 * scale, 0), kBlack);
    }
}

TEST(DrawEntity, MaskKeepsTheBackgroundWhereTransparent) {
    TestGame t;
    Game& g = t.g;
    g.chip.Fill({40, 192, 16, 16}, 0x00FF00);
    g.msk.Fill({40, 192, 16, 16}, kBlack);
    g.msk.SetPixel(40, 192, kWhite); // one transparent corner
    g.chip.SetPixel(40, 192, kBlack);
    PrepareWorkSheets(g);
    g.canvas.surface.Fill({0, 0, 320, 240}, 0x123456);
    g.SkipCounter = 1;
    SpawnEntity(g, 1, {.active = true, .anim = 2, .frame = 1, .tick = 1});
    DrawEntity(g, 1);
    EXPECT_EQ(g.canvas.surface.Pixel(0, 0), 0x123456u);
    EXPECT_EQ(g.canvas.surface.Pixel(1, 0), 0x00FF00u);
}

TEST(DrawEntity, FlashShowsOnceThenCoolsDownOnDrawnPassesOnly) {
    TestGame t;
    Game& g = t.g;
    RedSmallEnemy(g);
    g.FrameSkip = 2;
    SpawnEntity(g, 1, {.active = true, .anim = 2, .frame = 1, .tick = 1});
    g.Slot(1).flash = 1;
    g.SkipCounter = 1; // not presented: nothing drawn, flash waits
    DrawEntity(g, 1);
    EXPECT_EQ(g.Slot(1).flash, 1);
    g.SkipCounter = 2;
    DrawEntity(g, 1);
    EXPECT_EQ(g.canvas.surface.Pixel(0, 0), kWhite); // white silhouette
    EXPECT_EQ(g.Slot(1).flash, -5);
    std::vector<int> after;
    for (int i = 0; i < 6; ++i) {
        DrawEntity(g, 1);
        after.push_back(g.Slot(1).flash);
    }
    EXPECT_EQ(after, (std::vector<int>{-4, -3, -2, -1, 0, 0}));
    EXPECT_EQ(g.canvas.surface.Pixel(0, 0), 0xFF0000u);
}

TEST(DrawMap, CopiesTheWindowAndScrollsInSinglePrecision) {
    TestGame t;
    Game& g = t.g;
    g.wkPicture.Resize(322, 4002, kBlack);
    g.wkPicture.Fill({0, 3760, 320, 1}, 0x0000FF);
    g.ScrollPos = 3760;
    g.ScrollSpeed = 0.5f;
    g.SkipCounter = 1;
    DrawMap(g);
    EXPECT_EQ(g.canvas.surface.Pixel(0, 0), 0x0000FFu);
    EXPECT_EQ(g.ScrollPos, 3759.5f);
    g.ScrollPos = 0.2f;
    DrawMap(g);
    EXPECT_LT(g.ScrollPos, 0.0f);
    float stopped = g.ScrollPos;
    DrawMap(g);
    EXPECT_EQ(g.ScrollPos, stopped);
}
