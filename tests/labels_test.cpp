// The multiplier label (kind 11): shrinking text, lifetime, drift and unpresented passes; the
// simple label (kind 36) and its glyphs (kind 37).
#include "behaviours/labels.h"
#include "core/anim.h"
#include "core/kind_ids.h"
#include "core/spawn.h"
#include "game/update.h"
#include "recording_font.h"
#include "test_game.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

using namespace velnor;

namespace {

constexpr int kSlot = 7;

// A label as a kill with multiplier m leaves it, at (1600, 1200) tenths.
void SpawnLabel(Game& g, int m) {
    // Positions are in tenths of a pixel, so this label prints at 160, 120; hp serves as the
    // remaining lifetime and drops by one each pass.
    SpawnEntity(g, kSlot,
                {.active = true,
                 .hp = 100,
                 .points = 1,
                 .frame = 1,
                 .tick = 1,
                 .kind = kKindMultiplierLabel,
                 .x = 1600,
                 .y = 1200});
    MultiplierLabelView label{g.Slot(kSlot)};
    // For m = 37 the final size is 37 / 16 + 7 = 9 and the first print is 20 - 2 = 18; x100 starts
    // at 50 and shrinks by 3 towards 15.
    label.FinalSize() = m == 100 ? 15 : static_cast<int>(m / 16) + 7;
    label.StartSize() = m == 100 ? 50 : 20;
    label.Growth() = m == 100 ? -3 : -2;
    label.Italic() = m == 100 ? 1.0f : 0.0f;
    label.Text() = "x" + std::to_string(m);
    label.Age() = 0;
}

struct Label : ::testing::Test {
    RecordingFont font;

    // Runs the label on presented passes and gives the point size of each main print.
    std::vector<double> Sizes(TestGame& t, int passes) {
        t.g.assets.canvas.font = &font;
        std::vector<double> sizes;
        for (int i = 0; i < passes; ++i) {
            // A pass is presented when the skip counter equals FrameSkip, so setting it here makes
            // every pass print.
            t.g.play.SkipCounter = t.g.Choices().FrameSkip;
            font.printed.clear();
            UpdateMultiplierLabel(t.g, kSlot);
            // Each presented pass prints twice: a black shadow first, then the white text, whose
            // size is taken from the last print.
            EXPECT_EQ(font.printed.size(), 2u);
            sizes.push_back(font.printed.back().points);
        }
        return sizes;
    }
};

} // namespace

// Sizes step by the growth each pass until they reach the final size and then stay there; scale 2
// doubles every size.
TEST_F(Label, FontShrinksToItsFinalSize) {
    struct Case {
        int m, scale;
        std::vector<double> sizes;
        bool italic;
    } cases[] = {
        {37, 1, {18, 16, 14, 12, 10, 9, 9, 9}, false},
        {37, 2, {36, 32, 28, 24, 20, 18, 18, 18}, false},
        {100, 1, {47, 44, 41, 38, 35, 32, 29, 26, 23, 20, 17, 15, 15}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "x" << c.m << " scale " << c.scale);
        TestGame t(c.scale);
        SpawnLabel(t.g, c.m);
        EXPECT_EQ(Sizes(t, static_cast<int>(c.sizes.size())), c.sizes);
        // Sizes clears the recorded prints at the start of each pass, so style, text and colours
        // here come from the last pass only.
        EXPECT_EQ(font.printed.back().italic, c.italic);
        EXPECT_EQ(font.printed.back().text, "x" + std::to_string(c.m));
        EXPECT_EQ(font.printed.back().rgb, kWhite);
        EXPECT_EQ(font.printed.front().rgb, kBlack);
    }
}

TEST_F(Label, LivesHundredPassesDriftingDownAndLeft) {
    TestGame t;
    SpawnLabel(t.g, 37);
    // The first pass prints at the spawn position, 1600 and 1200 tenths, before the label moves.
    Sizes(t, 1);
    EXPECT_EQ(font.printed.back().x, 160);
    EXPECT_EQ(font.printed.back().y, 120);
    EXPECT_EQ(font.printed.front().x, 161); // shadow
    EXPECT_EQ(font.printed.front().y, 121);
    Sizes(t, 98);
    EXPECT_TRUE(t.g.Slot(kSlot).active);
    Sizes(t, 1); // the 100th pass still prints, then the label is gone
    EXPECT_FALSE(t.g.Slot(kSlot).active);
    EXPECT_EQ(font.printed.back().x, 110); // 1105 tenths: 110.5 rounds to even
    EXPECT_EQ(font.printed.back().y, 150); // 1497 tenths
    // Each of the 100 passes moves the label 5 tenths left and 3 down, but a pass prints from
    // where the label stood before its own move.
    EXPECT_EQ(t.g.Slot(kSlot).x, 1600 - 500);
    EXPECT_EQ(t.g.Slot(kSlot).y, 1200 + 300);
}

TEST_F(Label, DoublesItsPositionOnTheLargeScreen) {
    TestGame t(2);
    SpawnLabel(t.g, 5);
    Sizes(t, 1);
    // Scale 2 doubles the drawn position: 1600 tenths become 320 rather than 160.
    EXPECT_EQ(font.printed.back().x, 320);
    EXPECT_EQ(font.printed.back().y, 240);
}

TEST_F(Label, UnpresentedPassPrintsNothingButMovesAndAges) {
    TestGame t({.FrameSkip = 2});
    t.g.assets.canvas.font = &font;
    SpawnLabel(t.g, 37);
    t.g.play.SkipCounter = 1;
    UpdateMultiplierLabel(t.g, kSlot);
    EXPECT_TRUE(font.printed.empty());
    const Entity& e = t.g.Slot(kSlot);
    // Lifetime and drift advance on a pass that draws nothing.
    EXPECT_EQ(e.hp, 99);
    EXPECT_EQ(e.x, 1595);
    EXPECT_EQ(e.y, 1203);
    EXPECT_EQ(t.g.assets.canvas.fontSize, 18); // the form's font is still set for later text
    t.g.play.SkipCounter = 2;
    UpdateMultiplierLabel(t.g, kSlot);
    ASSERT_EQ(font.printed.size(), 2u);
    // The size also stepped on the unpresented pass, to 18, so the first visible print is already
    // 16.
    EXPECT_EQ(font.printed.back().points, 16);
    EXPECT_EQ(font.printed.back().x, 160); // 1595 tenths: 159.5 rounds to even
}

namespace {

// Equality and stream output let whole glyph lists be compared and shown when they differ.
struct Glyph {
    int anim, frame;
    double x, y;
    bool operator==(const Glyph&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Glyph& g) {
    return out << "{" << g.anim << ", " << g.frame << ", " << g.x << ", " << g.y << "}";
}

std::vector<int> LiveOfKind(const Game& g, int kind) {
    std::vector<int> out;
    // Slot 0 is not searched; slots come out in rising order, which fixes the order of the glyphs
    // compared below.
    for (int k = 1; k <= kLastSlot; ++k)
        if (g.play.entities[k].active && g.play.entities[k].kind == kind) out.push_back(k);
    return out;
}

} // namespace

// A kill with multiplier m under the simple display: the label becomes glyphs at once.
TEST(SimpleMultiplier, GlyphsSixPixelsApart) {
    // Per the cases, the leading x is frame 11 and each digit d is frame d + 1 of anim 78, placed
    // 60 tenths apart; x100 is a single glyph, anim 79 frame 1.
    struct Case {
        int m;
        std::vector<Glyph> glyphs; // relative to the wreck's centre (1080, 580)
    } cases[] = {
        {7, {{78, 11, 0, 0}, {78, 8, 60, 0}}},
        {42, {{78, 11, 0, 0}, {78, 5, 60, 0}, {78, 3, 120, 0}}},
        {100, {{79, 1, 0, 0}}},
    };
    for (const Case& c : cases) {
        TestGame t({.SimpleMultiplier = true});
        SpawnPlayer(t.g);
        SpawnEntity(t.g, 10,
                    {.active = true,
                     .hp = 1,
                     .anim = 2,
                     .hittable = true,
                     .kind = kKindMover,
                     .x = 1000,
                     .y = 500});
        // The mover's age sets the kill's multiplier: 101 - m gives m, and 5 is used for the x100
        // case.
        t.g.Slot(10).age = c.m == 100 ? 5 : 101 - c.m;
        // With hp at 0 the update handles the mover as killed, which leaves the simple label.
        t.g.Slot(10).hp = 0;
        UpdateEntity(t.g, 10);
        std::vector<int> labels = LiveOfKind(t.g, kKindSimpleLabel);
        ASSERT_EQ(labels.size(), 1u) << c.m;
        UpdateSimpleMultiplier(t.g, labels[0]);
        EXPECT_FALSE(t.g.Slot(labels[0]).active);
        std::vector<Glyph> seen;
        for (int k : LiveOfKind(t.g, kKindGlyph)) {
            const Entity& e = t.g.Slot(k);
            seen.push_back({e.anim, e.frame, e.x - 1080, e.y - 580});
            EXPECT_EQ(e.hp, 100);
            EXPECT_EQ(e.tick, 0);
            EXPECT_FALSE(e.animLoop);
        }
        EXPECT_EQ(seen, c.glyphs) << "x" << c.m;
    }
}

TEST(SimpleMultiplier, GlyphKeepsItsCellAndDriftsForItsLife) {
    TestGame t;
    SpawnEntity(t.g, 3,
                {.active = true,
                 .hp = 100,
                 .anim = 78,
                 .frame = 4,
                 .tick = 0,
                 .kind = kKindGlyph,
                 .x = 1000,
                 .y = 500});
    int passes = 0;
    while (t.g.Slot(3).active) {
        UpdateMultiplierGlyph(t.g, 3);
        DrawEntity(t.g, 3);
        ++passes;
        ASSERT_EQ(t.g.Slot(3).frame, 4);
    }
    // Over 100 passes at 5 tenths left and 3 down each, the glyph ends at 500, 800.
    EXPECT_EQ(passes, 100);
    EXPECT_EQ(t.g.Slot(3).x, 500);
    EXPECT_EQ(t.g.Slot(3).y, 800);
}

TEST(SimpleMultiplier, NoFreeSlotDropsOnlyThatGlyph) {
    TestGame t;
    // Kind 30 has no table entry, so these fillers only occupy every slot.
    for (int k = 1; k <= kLastSlot; ++k) SpawnEntity(t.g, k, {.active = true, .kind = 30});
    // Slot 1400 is left as the only free slot; the label itself sits in 1500.
    t.g.Slot(1400).active = false;
    SpawnEntity(t.g, 1500,
                {.active = true, .hp = 100, .kind = kKindSimpleLabel, .x = 100, .y = 100});
    MultiplierLabelView{t.g.Slot(1500)}.Text() = "x42";
    UpdateSimpleMultiplier(t.g, 1500);
    EXPECT_EQ(t.g.Slot(1400).kind, kKindGlyph);
    EXPECT_EQ(t.g.Slot(1400).frame, 11);
    // Only the x glyph, frame 11, is placed; the two digits find no free slot and are dropped
    // without disturbing it.
    EXPECT_EQ(LiveOfKind(t.g, kKindGlyph).size(), 1u);
}
