// Animation stepping, sprite placement through the mask, and the hit flash.
#include "core/anim.h"
#include "core/numbers.h"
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
    g.assets.chip.Fill({40, 192, 64, 16}, 0xFF0000);
    g.assets.msk.Fill({40, 192, 64, 16}, kBlack);
    PrepareWorkSheets(g);
}

} // namespace

TEST(Animation, StepsByDelayLoopingOrHolding) {
    TestGame t;
    Game& g = t.g;
    // Each call spawns into slot 1 at frame 1, tick 1 and records the frame before each
    // DrawEntity, so entry i is the frame shown on pass i and entry 0 is always 1.
    g.play.SkipCounter = 0; // an undrawn pass: animations advance all the same
    // Each of four frames lasts two passes, and the loop wraps from 4 back to 1:
    // 1,1,2,2,3,3,4,4,1,1.
    EXPECT_EQ(FramesOver(g, 100, true, 10), (std::vector<int>{1, 1, 2, 2, 3, 3, 4, 4, 1, 1}));
    // Ten cells of three passes each: entry 27 (9 × 3) is the first pass on cell 10. Without
    // looping it stays there through entry 39.
    std::vector<int> explosion = FramesOver(g, 9, false, 40); // 10 cells of 3 passes
    EXPECT_EQ(explosion[27], 10);
    EXPECT_EQ(explosion.back(), 10);
    DefineAnim(g, 50, 0, 3, 8, 8, 0, 0); // delay 0 behaves like delay 1
    // Three cells advancing every pass, wrapping after 3: 1,2,3,1,2.
    EXPECT_EQ(FramesOver(g, 50, true, 5), (std::vector<int>{1, 2, 3, 1, 2}));
}

TEST(DrawEntity, RoundsThePositionAtBothScales) {
    for (int scale : {1, 2}) {
        TestGame t(scale);
        Game& g = t.g;
        RedSmallEnemy(g);
        g.play.SkipCounter = 1;
        // x is in tenths of a game pixel: 1234 is 123.4, which rounds to 123 at scale 1 and 246.8
        // → 247 at scale 2.
        SpawnEntity(g, 1, {.active = true, .anim = 2, .frame = 1, .tick = 1, .x = 1234, .y = 0});
        DrawEntity(g, 1);
        int left = scale == 1 ? 123 : 247; // CLng(123.4 × scale)
        // A black pixel on each side and red at both opposite corners show the sprite covers
        // exactly 16 × scale pixels from the rounded left edge.
        EXPECT_EQ(g.assets.canvas.surface.Pixel(left - 1, 0), kBlack) << "scale " << scale;
        EXPECT_EQ(g.assets.canvas.surface.Pixel(left, 0), 0xFF0000u) << "scale " << scale;
        EXPECT_EQ(g.assets.canvas.surface.Pixel(left + 16 * scale - 1, 16 * scale - 1), 0xFF0000u);
        EXPECT_EQ(g.assets.canvas.surface.Pixel(left + 16 * scale, 0), kBlack);
    }
}

TEST(DrawEntity, MaskKeepsTheBackgroundWhereTransparent) {
    TestGame t;
    Game& g = t.g;
    g.assets.chip.Fill({40, 192, 16, 16}, 0x00FF00);
    g.assets.msk.Fill({40, 192, 16, 16}, kBlack);
    g.assets.msk.SetPixel(40, 192, kWhite); // one transparent corner
    // White in the mask with black in the chip makes the corner transparent, so the 0x123456
    // background must survive at (0,0) while its neighbour turns green.
    g.assets.chip.SetPixel(40, 192, kBlack);
    PrepareWorkSheets(g);
    g.assets.canvas.surface.Fill({0, 0, 320, 240}, 0x123456);
    g.play.SkipCounter = 1;
    SpawnEntity(g, 1, {.active = true, .anim = 2, .frame = 1, .tick = 1});
    DrawEntity(g, 1);
    EXPECT_EQ(g.assets.canvas.surface.Pixel(0, 0), 0x123456u);
    EXPECT_EQ(g.assets.canvas.surface.Pixel(1, 0), 0x00FF00u);
}

TEST(DrawEntity, FlashShowsOnceThenCoolsDownOnDrawnPassesOnly) {
    TestGame t({.FrameSkip = 2});
    Game& g = t.g;
    RedSmallEnemy(g);
    SpawnEntity(g, 1, {.active = true, .anim = 2, .frame = 1, .tick = 1});
    // With FrameSkip 2, SkipCounter 1 is an unpresented pass and 2 a presented one, so the flash
    // can be watched waiting and then showing.
    g.Slot(1).flash = 1;
    g.play.SkipCounter = 1; // not presented: nothing drawn, flash waits
    DrawEntity(g, 1);
    EXPECT_EQ(g.Slot(1).flash, 1);
    g.play.SkipCounter = 2;
    DrawEntity(g, 1);
    EXPECT_EQ(g.assets.canvas.surface.Pixel(0, 0), kWhite); // white silhouette
    // Once shown, the flash drops to -5 and counts up by one on each drawn pass, stopping at 0.
    EXPECT_EQ(g.Slot(1).flash, -5);
    std::vector<int> after;
    for (int i = 0; i < 6; ++i) {
        DrawEntity(g, 1);
        after.push_back(g.Slot(1).flash);
    }
    EXPECT_EQ(after, (std::vector<int>{-4, -3, -2, -1, 0, 0}));
    // After cooling down, the sprite draws in its own red again.
    EXPECT_EQ(g.assets.canvas.surface.Pixel(0, 0), 0xFF0000u);
}

TEST(DrawEntity, DrawsWhatTheWholeSheetsHoldEvenOffTheCells) {
    // Sheets of scattered pixels and a mask of black, white and grey.
    uint32_t seed = 12345;
    // A fixed-seed linear congruential sequence, so the scattered sheets are the same on every run
    // and at both scales.
    auto next = [&seed] { return seed = seed * 1103515245u + 12345u; };
    struct Case {
        int anim, frame, x, y; // x, y in tenths of a game pixel
        bool flash;
    };
    const Case cases[] = {
        {2, 1, 1000, 800, false},    {2, 4, 1005, 805, false},  {2, 0, 1000, 800, false},
        {2, 5, -75, -42, false},     {1, 0, 3100, 2300, false}, {86, 2, 2000, 1000, false},
        {13, 12, 3170, -300, false}, {2, 1, 1000, 800, true},   {1, 0, -155, 2350, true},
        {86, 2, 2905, 1000, true},
    };
    for (int scale : {1, 2}) {
        TestGame t(scale);
        Game& g = t.g;
        for (int y = 0; y < 1024; ++y)
            for (int x = 0; x < 1280; ++x) {
                g.assets.chip.SetPixel(x, y, next() >> 8 & 0xFFFFFF);
                // Half the mask pixels are white, a quarter black and a quarter grey, so the
                // drawing is also checked where the mask is neither black nor white.
                const uint32_t m[] = {kWhite, kWhite, kBlack, 0xF0F0F0};
                g.assets.msk.SetPixel(x, y, m[next() >> 16 & 3]);
            }
        PrepareWorkSheets(g);
        DefineAnimationTable(g);
        g.play.SkipCounter = 1;
        const int s = scale, zoom = scale;
        for (const Case& c : cases) {
            // Copied before each case, so the expected picture starts from whatever the previous
            // cases left on the canvas.
            const Surface background = g.assets.canvas.surface;
            SpawnEntity(g, 1,
                        {.active = true,
                         .anim = c.anim,
                         .frame = c.frame,
                         .tick = 1,
                         .x = static_cast<double>(c.x),
                         .y = static_cast<double>(c.y)});
            g.Slot(1).flash = c.flash ? 1 : 0;
            DrawEntity(g, 1);
            // The meaning: the copy straight from sheets enlarged to the drawing scale.
            Surface want = background;
            const AnimDef& r = g.Anim(c.anim);
            // The reference placement: tenths divided by 10, scaled, then rounded with CLng; the
            // source cell is the frame's offset along the row from srcX, enlarged by the same
            // scale.
            const int x = CLng(c.x / 10.0 * s), y = CLng(c.y / 10.0 * s), w = r.w * s, h = r.h * s;
            const int sx = ((c.frame - 1) * r.w + r.srcX) * s, sy = r.srcY * s;
            // A flashing sprite is compared against two plain blits, the mask with MergePaint and
            // then the chip with SrcPaint, rather than the masked copy.
            if (c.flash) {
                ZoomBlt(want, x, y, w, h, g.assets.msk, zoom, sx, sy, Rop::MergePaint);
                ZoomBlt(want, x, y, w, h, g.assets.chip, zoom, sx, sy, Rop::SrcPaint);
            } else {
                ZoomMaskedBlt(want, x, y, w, h, g.assets.msk, g.assets.chip, zoom, sx, sy);
            }
            EXPECT_TRUE(g.assets.canvas.surface.Pixels() == want.Pixels())
                << "scale " << scale << ", row " << c.anim << " frame " << c.frame << " at " << c.x
                << "," << c.y << (c.flash ? ", flashing" : "");
        }
    }
}

TEST(DrawMap, CopiesTheWindowAndScrollsInSinglePrecision) {
    TestGame t;
    Game& g = t.g;
    Surface map(320, 4000, kBlack);
    // A single blue row at 3760, so with ScrollPos 3760 the window's top row must come out blue.
    map.Fill({0, 3760, 320, 1}, 0x0000FF);
    g.assets.wkPicture.Show(std::make_shared<const PackedPicture>(map), 322, 4002, 4000, 241);
    g.play.ScrollPos = 3760;
    g.play.ScrollSpeed = 0.5f;
    g.play.SkipCounter = 1;
    DrawMap(g);
    EXPECT_EQ(g.assets.canvas.surface.Pixel(0, 0), 0x0000FFu);
    // DrawMap subtracts ScrollSpeed once per call: 3760 − 0.5 = 3759.5, exact in float.
    EXPECT_EQ(g.play.ScrollPos, 3759.5f);
    g.play.ScrollPos = 0.2f;
    DrawMap(g);
    // 0.2 − 0.5 goes below zero, and the next call leaves the position where it is, so scrolling
    // stops there.
    EXPECT_LT(g.play.ScrollPos, 0.0f);
    float stopped = g.play.ScrollPos;
    DrawMap(g);
    EXPECT_EQ(g.play.ScrollPos, stopped);
}
