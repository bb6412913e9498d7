// The generated art: sheet cells match their masks, nothing stray lies outside them, sizes fit,
// and enemy fire reads over every part of the stage map.
#include "core/anim.h"
#include "core/game.h"
#include "platform/png_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

using namespace velnor;

namespace {

Surface Load(const std::string& name) {
    return LoadPng(std::string(VELNOR_DATA_DIR) + "/" + name);
}

struct Colour {
    double r = 0, g = 0, b = 0; // 0..255
};

Colour Unpack(uint32_t rgb) {
    return {static_cast<double>((rgb >> 16) & 0xFF), static_cast<double>((rgb >> 8) & 0xFF),
            static_cast<double>(rgb & 0xFF)};
}

// Relative luminance of an sRGB colour, and the contrast ratio of two luminances.
double Luminance(Colour c) {
    auto linear = [](double v) {
        v /= 255;
        return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(c.r) + 0.7152 * linear(c.g) + 0.0722 * linear(c.b);
}

double Contrast(double l1, double l2) {
    return (std::max(l1, l2) + 0.05) / (std::min(l1, l2) + 0.05);
}

double Hue(Colour c) {
    double mx = std::max({c.r, c.g, c.b}), mn = std::min({c.r, c.g, c.b});
    if (mx == mn) return 0;
    double h = mx == c.r   ? (c.g - c.b) / (mx - mn)
               : mx == c.g ? 2 + (c.b - c.r) / (mx - mn)
                           : 4 + (c.r - c.g) / (mx - mn);
    return std::fmod(h * 60 + 360, 360);
}

struct MeanColour {
    Colour sum;
    int n = 0;
    void Add(uint32_t rgb) {
        Colour c = Unpack(rgb);
        sum.r += c.r, sum.g += c.g, sum.b += c.b, ++n;
    }
    Colour Mean() const { return {sum.r / n, sum.g / n, sum.b / n}; }
};

// The rows enemy guns, ring turrets and the aimed routines fire: bullets, balls, needles.
constexpr int kEnemyShotRows[] = {14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25};
// The player's shots, beam and arrows.
constexpr int kPlayerShotRows[] = {87, 88, 89, 90, 91, 92, 93, 94, 95, 96, 97};

struct SheetFixture : ::testing::Test {
    static void SetUpTestSuite() {
        game = std::make_unique<Game>();
        DefineAnimationTable(*game);
        chip = Load("chip.png");
        msk = Load("msk.png");
    }
    static void TearDownTestSuite() { game.reset(); }
    static inline std::unique_ptr<Game> game;
    static inline Surface chip, msk;
};

} // namespace

TEST_F(SheetFixture, SheetsHaveTheTableSize) {
    EXPECT_EQ(chip.Width(), 1280);
    EXPECT_EQ(chip.Height(), 1024);
    EXPECT_EQ(msk.Width(), 1280);
    EXPECT_EQ(msk.Height(), 1024);
}

// The mask is ANDed first and the sprite ORed on top: where the mask keeps the background whole,
// any sprite colour would leak onto it. Every cell must also show something.
TEST_F(SheetFixture, EveryCellIsOpaqueSomewhereAndCleanWhereTransparent) {
    ASSERT_EQ(chip.Width(), 1280);
    for (int id = 1; id < kAnimRows; ++id) {
        const AnimDef& r = game->assets.anims[static_cast<size_t>(id)];
        if (r.frames == 0) continue;
        for (int f = 0; f < r.frames; ++f) {
            int x0 = r.srcX + f * r.w, y0 = r.srcY;
            int opaque = 0, leaks = 0;
            for (int y = y0; y < y0 + r.h; ++y)
                for (int x = x0; x < x0 + r.w; ++x) {
                    uint32_t m = msk.Pixel(x, y);
                    if (m != kWhite)
                        ++opaque;
                    else if (chip.Pixel(x, y) != kBlack)
                        ++leaks;
                }
            EXPECT_GT(opaque, 0) << "row " << id << " cell " << f + 1 << " is empty";
            EXPECT_EQ(leaks, 0) << "row " << id << " cell " << f + 1 << " colours a clear pixel";
        }
    }
}

TEST_F(SheetFixture, NothingOutsideTheCells) {
    ASSERT_EQ(chip.Width(), 1280);
    std::vector<uint8_t> used(static_cast<size_t>(1280) * 1024, 0);
    for (const AnimDef& r : game->assets.anims)
        for (int y = r.srcY; y < r.srcY + r.h; ++y)
            for (int x = r.srcX; x < r.srcX + r.w * r.frames; ++x)
                if (x < 1280 && y < 1024) used[static_cast<size_t>(y) * 1280 + x] = 1;
    int stray = 0;
    for (int y = 0; y < 1024; ++y)
        for (int x = 0; x < 1280; ++x)
            if (!used[static_cast<size_t>(y) * 1280 + x] &&
                (chip.Pixel(x, y) != kBlack || msk.Pixel(x, y) != kWhite))
                ++stray;
    EXPECT_EQ(stray, 0);
}

TEST(Art, MapsAndBackdropHaveTheirSizes) {
    struct Case {
        const char* file;
        int w, h;
    } cases[] = {{"map00.png", 320, 240},
                 {"map01.png", 320, 4000},
                 {"map99.png", 320, 720},
                 {"backdrop.png", 640, 480}};
    for (const Case& c : cases) {
        Surface s = Load(c.file);
        EXPECT_EQ(s.Width(), c.w) << c.file;
        EXPECT_EQ(s.Height(), c.h) << c.file;
    }
}

// Stage 1 jumps from row 0 back to row 3760 when its scroll runs out: both windows must match.
TEST(Art, StageOneMapWrapsWithoutASeam) {
    Surface s = Load("map01.png");
    ASSERT_EQ(s.Height(), 4000);
    for (int y = 0; y < 240; ++y)
        for (int x = 0; x < 320; ++x)
            ASSERT_EQ(s.Pixel(x, y), s.Pixel(x, y + 3760)) << x << "," << y;
}

namespace {

// An enemy shot as the player sees it: the opaque pixels that touch the clear background, even
// at a corner (its rim), and those inside (its core).
struct ShotLook {
    int row, cell;
    Colour rim, core;
};

std::vector<ShotLook> EnemyShotLooks(const Game& game, const Surface& chip, const Surface& msk) {
    std::vector<ShotLook> out;
    for (int id : kEnemyShotRows) {
        const AnimDef& r = game.assets.anims[static_cast<size_t>(id)];
        for (int f = 0; f < r.frames; ++f) {
            int x0 = r.srcX + f * r.w, y0 = r.srcY;
            auto opaque = [&](int x, int y) {
                return x >= x0 && y >= y0 && x < x0 + r.w && y < y0 + r.h &&
                       msk.Pixel(x, y) == kBlack;
            };
            MeanColour rim, core;
            for (int y = y0; y < y0 + r.h; ++y)
                for (int x = x0; x < x0 + r.w; ++x) {
                    if (!opaque(x, y)) continue;
                    bool edge = false;
                    for (int dy = -1; dy <= 1; ++dy)
                        for (int dx = -1; dx <= 1; ++dx) edge = edge || !opaque(x + dx, y + dy);
                    (edge ? rim : core).Add(chip.Pixel(x, y));
                }
            EXPECT_GT(rim.n, 0) << "row " << id << " cell " << f + 1 << " has no rim";
            EXPECT_GT(core.n, 0) << "row " << id << " cell " << f + 1 << " has no core";
            if (rim.n > 0 && core.n > 0) out.push_back({id, f + 1, rim.Mean(), core.Mean()});
        }
    }
    return out;
}

} // namespace

// Reading the enemy's fire is the game: over the mean colour of every 16 x 16 tile of the stage
// map, each enemy shot keeps a contrast ratio of 3:1 or more with its dark rim or its bright core.
TEST_F(SheetFixture, EnemyShotsStandOutOverEveryTileOfTheStageMap) {
    Surface map = Load("map01.png");
    ASSERT_EQ(map.Height(), 4000);
    std::vector<ShotLook> shots = EnemyShotLooks(*game, chip, msk);
    ASSERT_FALSE(shots.empty());
    double worst = 1e9;
    int worstX = 0, worstY = 0;
    const ShotLook* worstShot = nullptr;
    for (int ty = 0; ty + 16 <= map.Height(); ty += 16)
        for (int tx = 0; tx + 16 <= map.Width(); tx += 16) {
            MeanColour tile;
            for (int y = ty; y < ty + 16; ++y)
                for (int x = tx; x < tx + 16; ++x) tile.Add(map.Pixel(x, y));
            double ground = Luminance(tile.Mean());
            for (const ShotLook& s : shots) {
                double ratio = std::max(Contrast(ground, Luminance(s.rim)),
                                        Contrast(ground, Luminance(s.core)));
                if (ratio < worst) worst = ratio, worstX = tx, worstY = ty, worstShot = &s;
            }
        }
    std::printf("worst contrast %.2f: row %d cell %d over the tile at (%d, %d)\n", worst,
                worstShot->row, worstShot->cell, worstX, worstY);
    EXPECT_GE(worst, 3.0) << "row " << worstShot->row << " cell " << worstShot->cell
                          << " over the tile at (" << worstX << ", " << worstY << ")";
}

// The player tells his own fire from the enemy's by its colour: the hue of every enemy shot's
// core lies well away from the hue of every player shot.
TEST_F(SheetFixture, EnemyShotsDifferInHueFromPlayerShots) {
    std::vector<ShotLook> shots = EnemyShotLooks(*game, chip, msk);
    for (int id : kPlayerShotRows) {
        const AnimDef& r = game->assets.anims[static_cast<size_t>(id)];
        MeanColour shown;
        for (int y = r.srcY; y < r.srcY + r.h; ++y)
            for (int x = r.srcX; x < r.srcX + r.w * r.frames; ++x)
                if (msk.Pixel(x, y) != kWhite) shown.Add(chip.Pixel(x, y));
        ASSERT_GT(shown.n, 0) << "row " << id;
        double player = Hue(shown.Mean());
        for (const ShotLook& s : shots) {
            double apart = std::fabs(Hue(s.core) - player);
            apart = std::min(apart, 360 - apart);
            EXPECT_GE(apart, 40) << "enemy row " << s.row << " cell " << s.cell
                                 << " and player row " << id;
        }
    }
}
