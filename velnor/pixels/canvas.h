// The game form's drawing surface with the state that persists between drawing calls.
#pragma once

#include "font.h"
#include "surface.h"

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace velnor {

// The game's colours as the drawing calls take them: blue-green-red (&HFF0000 is blue).
constexpr int32_t kBgrWhite = 0xFFFFFF;
constexpr int32_t kBgrBlack = 0x000000;
constexpr int32_t kBgrRed = 0x0000FF;
constexpr int32_t kBgrGreen = 0x00FF00;
constexpr int32_t kBgrYellow = 0x00FFFF;
constexpr int32_t kBgrBlue = 0xFF0000;
constexpr int32_t kBgrCyan = 0xFFFF00;

enum class DrawMode {
    Copy,  // the pen colour replaces the pixel
    Merge, // the pen colour is ORed into the pixel
};

// What the form offers: text, line, circle and clear, with the pen width, draw mode, font
// size and italic flag staying as the last caller left them. A form without pixels (state-only
// runs) takes every call as a no-op.
class Canvas {
  public:
    Surface surface;
    Font* font = nullptr; // not owned; without a font, text draws nothing
    int penWidth = 1;
    DrawMode drawMode = DrawMode::Copy;
    double fontSize = 8; // points
    bool italic = false;

    // The form's surface becomes its black background.
    void Clear();
    // Prints text with its top-left corner at (x, y) in the colour given as blue-green-red.
    void Print(int x, int y, std::string_view text, int32_t bgr);
    // Prints text with a one-pixel shadow: the shadow at (x + 1, y + 1), then the text at (x, y).
    void PrintShadowed(int x, int y, std::string_view text, int32_t bgr, int32_t shadowBgr);
    // Straight line with the current pen width and draw mode.
    void Line(int x1, int y1, int x2, int y2, int32_t bgr);
    // A line `width` pixels wide; the pen is one pixel wide again afterwards.
    void WideLine(int x1, int y1, int x2, int y2, int width, int32_t bgr);
    // Circle outline as a ring of the pen's width centred on the radius; an aspect below 1
    // flattens it to an ellipse whose vertical half-axis is radius × aspect.
    void Circle(int cx, int cy, double radius, int32_t bgr, double aspect = 1.0);

    // Everything that draws on the surface marks the rows it drew on, each time with a number
    // above all before it. What keeps pixels drawn from the surface (the map under the drawing,
    // the window's picture) notes LastMark() when it brings them up to date, and later need look
    // again only at the rows marked above that number.
    void MarkRows(int y, int h);
    uint64_t LastMark() const { return lastMark_; }
    // The mark of each row of the surface. Once the surface has a new size, its rows are all
    // marked anew at the next mark; till then the marks have the old size.
    std::span<const uint64_t> RowMarks() const { return marks_; }

  private:
    struct PenRow {
        int dy, first, last;
    };
    std::vector<std::vector<PenRow>> pens_; // by width
    std::vector<uint64_t> marks_;
    uint64_t lastMark_ = 0;

    const std::vector<PenRow>& Pen();
    void Plot(int x, int y, uint32_t rgb);
    void Span(int y, int64_t x0, int64_t x1, uint32_t rgb); // one row, clipped
};

} // namespace velnor
