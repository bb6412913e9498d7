// The generated art: sheet cells match their masks, nothing stray lies outside them, sizes fit.
#include "core/anim.h"
#include "core/game.h"
#include "platform/png_file.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace velnor;

namespace {

Surface Load(const std::string& name) {
    return LoadPng(std::string(VELNOR_DATA_DIR) + "/" + name);
}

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
        const AnimDef& r = game->anims[static_cast<size_t>(id)];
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
    for (const AnimDef& r : game->anims)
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
