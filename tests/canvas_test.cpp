// The game form's drawing state: pen width and draw mode that persist, lines, ellipses, text.
#include "core/canvas.h"
#include "platform/font_path.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

using namespace velnor;

namespace {

static_assert(kBgrBlue == 0xFF0000 && kBgrRed == 0x0000FF, "colours are blue-green-red");

Canvas MakeCanvas(int w, int h, uint32_t fill = kBlack) {
    Canvas c;
    c.surface.Resize(w, h, fill);
    return c;
}

// Inclusive extent of the pixels that differ from the fill.
struct Extent {
    int x0 = INT32_MAX, y0 = INT32_MAX, x1 = -1, y1 = -1;
    int Width() const { return x1 - x0 + 1; }
    int Height() const { return y1 - y0 + 1; }
};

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
    canvas.penWidth = 3;
    canvas.Line(2, 5, 27, 5, kBgrRed);
    canvas.Line(15, 12, 15, 27, kBgrRed); // the width is still 3
    Extent across = ExtentOf(canvas.surface);
    EXPECT_EQ(across.y0, 4);
    for (int x : {14, 15, 16}) EXPECT_EQ(canvas.surface.Pixel(x, 20), 0xFF0000u) << x;
    EXPECT_EQ(canvas.surface.Pixel(17, 20), kBlack);
    EXPECT_EQ(canvas.surface.Pixel(10, 6), 0xFF0000u);
    EXPECT_EQ(canvas.surface.Pixel(10, 7), kBlack);
}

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

TEST(Canvas, PrintUsesTheFontStateAndBgrColour) {
    Canvas canvas = MakeCanvas(100, 40);
    canvas.Print(5, 5, "SCORE", kBgrBlue);
    EXPECT_EQ(ExtentOf(canvas.surface).x1, -1) << "no font, no text";

    std::unique_ptr<Font> font = Font::Open(FindGameFont());
    canvas.font = font.get();
    canvas.Print(5, 5, "SCORE", kBgrBlue);
    Extent small = ExtentOf(canvas.surface);
    ASSERT_GE(small.x1, 0);
    for (uint32_t p : canvas.surface.Pixels()) EXPECT_EQ(p & 0xFFFF00u, 0u);

    canvas.Clear();
    canvas.fontSize = 16;
    canvas.Print(5, 5, "SCORE", kBgrBlue);
    EXPECT_GT(ExtentOf(canvas.surface).Width(), small.Width() * 3 / 2);
}
