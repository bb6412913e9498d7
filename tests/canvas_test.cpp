// The game form's drawing state: pen width and draw mode that persist, lines, ellipses, text.
#include "pixels/canvas.h"
#include "platform/font_path.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

using namespace velnor;

namespace {

// The colour checks below depend on these values: drawing kBgrBlue reads back as 0x0000FF and
// kBgrRed as 0xFF0000, so the canvas stores the colour bytes in the opposite order.
static_assert(kBgrBlue == 0xFF0000 && kBgrRed == 0x0000FF, "colours are blue-green-red");

// Each case gets a fresh Canvas with every surface pixel set to fill, so pen width and draw mode
// start from their defaults.
Canvas MakeCanvas(int w, int h, uint32_t fill = kBlack) {
    Canvas c;
    c.surface.Resize(w, h, fill);
    return c;
}

// Inclusive extent of the pixels that differ from the fill.
struct Extent {
    // The sentinels let the first differing pixel replace all four bounds; if nothing differs, x1
    // stays -1, which the Print test uses to mean nothing was drawn.
    int x0 = INT32_MAX, y0 = INT32_MAX, x1 = -1, y1 = -1;
    int Width() const { return x1 - x0 + 1; }
    int Height() const { return y1 - y0 + 1; }
};

// Scans every pixel and widens the box for each one unequal to fill; a one-pixel line at y=5 from
// x=2 to 27 gives y0 = y1 = 5, so Height() is 1.
Extent ExtentOf(const Surface& s, uint32_t fill = kBlack) {
    Extent e;
    for (int y = 0; y < s.Height(); ++y)
        for (int x = 0; x < s.Width(); ++x)
            if (s.Pixel(x, y) != fill) {
                e.x0 = std::min(e.x0, x), e.x1 = std::max(e.x1, x);
                e.y0 = std::min(e.y0, y), e.y1 = std::max(e.y1, y);
            }
    return e;
}

} // namespace

// On a green fill, Copy replaces the pixel with blue (0x0000FF), while Merge gives 0x00FFFF, the
// bitwise OR of 0x00FF00 and 0x0000FF.
TEST(Canvas, LineCopiesOrMergesTheColour) {
    struct Case {
        DrawMode mode;
        uint32_t expected;
    } cases[] = {{DrawMode::Copy, 0x0000FF}, {DrawMode::Merge, 0x00FFFF}};
    for (const Case& c : cases) {
        Canvas canvas = MakeCanvas(12, 5, 0x00FF00);
        canvas.drawMode = c.mode;
        canvas.Line(1, 2, 10, 2, kBgrBlue);
        EXPECT_EQ(canvas.surface.Pixel(5, 2), c.expected);
        EXPECT_EQ(canvas.surface.Pixel(5, 1), 0x00FF00u); // one pixel thick
        EXPECT_EQ(canvas.surface.Pixel(5, 3), 0x00FF00u);
    }
}

TEST(Canvas, PenWidthThickensLinesAndStays) {
    Canvas canvas = MakeCanvas(30, 30);
    canvas.Line(2, 5, 27, 5, kBgrRed);
    EXPECT_EQ(ExtentOf(canvas.surface).Height(), 1);
    EXPECT_EQ(canvas.surface.Pixel(10, 5), 0xFF0000u);

    canvas.Clear();
    // Set once: the vertical line on the next line relies on the width persisting between calls.
    canvas.penWidth = 3;
    canvas.Line(2, 5, 27, 5, kBgrRed);
    canvas.Line(15, 12, 15, 27, kBgrRed); // the width is still 3
    Extent across = ExtentOf(canvas.surface);
    // A width of 3 centred on y=5 covers rows 4 to 6, so the top is 4 and row 7 stays black; the
    // vertical line at x=15 likewise covers columns 14 to 16.
    EXPECT_EQ(across.y0, 4);
    for (int x : {14, 15, 16}) EXPECT_EQ(canvas.surface.Pixel(x, 20), 0xFF0000u) << x;
    EXPECT_EQ(canvas.surface.Pixel(17, 20), kBlack);
    EXPECT_EQ(canvas.surface.Pixel(10, 6), 0xFF0000u);
    EXPECT_EQ(canvas.surface.Pixel(10, 7), kBlack);
}

// A radius of 20 around x=30 spans columns 10 to 50, a width of 41; the aspect scales only the
// vertical radius, so 0.5 gives 10 and a height of 21.
TEST(Canvas, CircleAspectFlattensIt) {
    struct Case {
        double aspect;
        int height;
    } cases[] = {{1.0, 41}, {0.5, 21}};
    for (const Case& c : cases) {
        Canvas canvas = MakeCanvas(60, 60);
        canvas.Circle(30, 30, 20, kBgrBlue, c.aspect);
        Extent e = ExtentOf(canvas.surface);
        EXPECT_EQ(e.Width(), 41) << c.aspect;
        EXPECT_EQ(e.Height(), c.height) << c.aspect;
        EXPECT_EQ(e.y0 + e.y1, 60) << c.aspect; // centred
        EXPECT_EQ(canvas.surface.Pixel(30, 30), kBlack) << "an outline, not a disc";
        EXPECT_EQ(canvas.surface.Pixel(50, 30), 0x0000FFu);
    }
}

// With no font set, Print must leave the surface untouched.
TEST(Canvas, PrintUsesTheFontStateAndBgrColour) {
    Canvas canvas = MakeCanvas(100, 40);
    canvas.Print(5, 5, "SCORE", kBgrBlue);
    EXPECT_EQ(ExtentOf(canvas.surface).x1, -1) << "no font, no text";

    std::unique_ptr<Font> font = LoadFont(FindGameFont());
    canvas.font = font.get();
    canvas.Print(5, 5, "SCORE", kBgrBlue);
    Extent small = ExtentOf(canvas.surface);
    ASSERT_GE(small.x1, 0);
    // Only the low byte may be set anywhere, so the text carries nothing but the stored form of
    // kBgrBlue.
    for (uint32_t p : canvas.surface.Pixels()) EXPECT_EQ(p & 0xFFFF00u, 0u);

    canvas.Clear();
    canvas.fontSize = 16;
    canvas.Print(5, 5, "SCORE", kBgrBlue);
    // Raising fontSize to 16 must make the same text more than one and a half times wider than at
    // the default size.
    EXPECT_GT(ExtentOf(canvas.surface).Width(), small.Width() * 3 / 2);
}

namespace {

// Offsets from the centre, along one axis, of the pixels that differ from the fill.
std::vector<int> RayPixels(const Surface& s, int cx, int cy, int dx, int dy, int reach) {
    std::vector<int> out;
    // Samples from i = 0 to reach inclusive; from (50,50) with dx=1 and reach 49, that is columns
    // 50 to 99.
    for (int i = 0; i <= reach; ++i)
        if (s.Pixel(cx + i * dx, cy + i * dy) != kBlack) out.push_back(i);
    return out;
}

// Both ends are inclusive, so Range(19, 21) is {19, 20, 21}; it is empty when from is greater than
// to.
std::vector<int> Range(int from, int to) {
    std::vector<int> out;
    for (int i = from; i <= to; ++i) out.push_back(i);
    return out;
}

} // namespace

// The pen's width lies across the outline, half inside and half outside, on every side.
TEST(Canvas, WidePenCircleIsARingCentredOnTheRadius) {
    // Expected rays show how the width splits: 10 at radius 20 gives 15 to 24, five inside and
    // four outside, with any odd pixel inside. A zero radius gives a disc, and at radius 5 the
    // inner edge would fall below 0, so the ring fills in. Aspect scales the radius but not the
    // pen: 0.5 makes the vertical radius 10, covering 8 to 12, and 0.25 of 30 lands on 7.
    struct Case {
        double radius, aspect;
        int width;
        std::vector<int> across, down; // pixels right of and below the centre
    } cases[] = {
        {20, 1.0, 1, {20}, {20}},
        {20, 1.0, 2, {19, 20}, {19, 20}},
        {20, 1.0, 3, Range(19, 21), Range(19, 21)},
        {20, 1.0, 10, Range(15, 24), Range(15, 24)},
        {0, 1.0, 20, Range(0, 9), Range(0, 9)},    // a disc
        {5, 1.0, 20, Range(0, 14), Range(0, 14)},  // the hole is closed
        {20, 0.5, 5, Range(18, 22), Range(8, 12)}, // flattened: the pen is not
        {30, 0.25, 1, {30}, {7}},
    };
    for (const Case& c : cases) {
        Canvas canvas = MakeCanvas(100, 100);
        canvas.penWidth = c.width;
        canvas.Circle(50, 50, c.radius, kBgrWhite, c.aspect);
        const Surface& s = canvas.surface;
        SCOPED_TRACE(::testing::Message()
                     << "radius " << c.radius << " width " << c.width << " aspect " << c.aspect);
        // All four directions are checked, so the ring must be symmetric about the centre.
        EXPECT_EQ(RayPixels(s, 50, 50, 1, 0, 49), c.across);
        EXPECT_EQ(RayPixels(s, 50, 50, -1, 0, 49), c.across);
        EXPECT_EQ(RayPixels(s, 50, 50, 0, 1, 49), c.down);
        EXPECT_EQ(RayPixels(s, 50, 50, 0, -1, 49), c.down);
        EXPECT_EQ(canvas.penWidth, c.width) << "the pen stays as it was set";
    }
}

TEST(Canvas, WideRingMergesAndClips) {
    Canvas canvas = MakeCanvas(40, 30, 0x00FF00);
    canvas.drawMode = DrawMode::Merge;
    canvas.penWidth = 6;
    canvas.Circle(20, 15, 12, kBgrBlue);
    // Column 32 lies on radius 12, so the merged pixel is 0x00FFFF, while the centre keeps the
    // green fill.
    EXPECT_EQ(canvas.surface.Pixel(32, 15), 0x00FFFFu);
    EXPECT_EQ(canvas.surface.Pixel(20, 15), 0x00FF00u);
    // Centres far off the surface and rings far larger than it draw only what shows.
    canvas.surface.Fill({0, 0, 40, 30}, kBlack);
    canvas.penWidth = 4;
    // The right edge falls at x = -1000000 + 1000020 = 20; width 4 covers 20-2 to 20+1, so 18 to
    // 21.
    canvas.Circle(-1000000, 15, 1000020, kBgrBlue);
    EXPECT_EQ(RayPixels(canvas.surface, 0, 15, 1, 0, 39), Range(18, 21));
    canvas.Circle(20, 15, 1e12, kBgrBlue);
    canvas.Circle(20, 15, std::numeric_limits<double>::infinity(), kBgrBlue);
    canvas.Circle(20, 15, std::numeric_limits<double>::quiet_NaN(), kBgrBlue);
    canvas.Circle(20, 15, -3, kBgrBlue);
    EXPECT_EQ(RayPixels(canvas.surface, 0, 15, 1, 0, 39), Range(18, 21));
}
