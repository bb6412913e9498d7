// The game form's drawing operations: text through the font, lines and circles with the pen.
#include "canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace velnor {

void Canvas::Clear() {
    surface.Fill({0, 0, surface.Width(), surface.Height()}, kBlack);
    MarkRows(0, surface.Height());
}

void Canvas::MarkRows(int y, int h) {
    const int rows = surface.Height();
    ++lastMark_;
    if (marks_.size() != static_cast<size_t>(rows)) {
        marks_.assign(static_cast<size_t>(rows), lastMark_);
        return;
    }
    const int first = std::clamp(y, 0, rows);
    const int last = std::clamp(static_cast<int64_t>(y) + h, int64_t{first}, int64_t{rows});
    std::fill(marks_.begin() + first, marks_.begin() + last, lastMark_);
}

void Canvas::PrintShadowed(int x, int y, std::string_view text, int32_t bgr, int32_t shadowBgr) {
    Print(x + 1, y + 1, text, shadowBgr);
    Print(x, y, text, bgr);
}

void Canvas::Print(int x, int y, std::string_view text, int32_t bgr) {
    if (font && !surface.Empty()) {
        const Rows rows = font->Draw(surface, x, y, text, RgbFromBgr(bgr), fontSize, italic);
        MarkRows(rows.first, rows.last - rows.first);
    }
}

void Canvas::Plot(int x, int y, uint32_t rgb) {
    if (!surface.Contains(x, y)) return;
    MarkRows(y, 1);
    uint32_t& p = surface.Row(y)[x];
    p = drawMode == DrawMode::Merge ? (p | rgb) : rgb;
}

// The round pen of diameter penWidth as one column range per row, worked out once for each
// width the game uses.
const std::vector<Canvas::PenRow>& Canvas::Pen() {
    const size_t w = static_cast<size_t>(penWidth);
    if (pens_.size() <= w) pens_.resize(w + 1);
    std::vector<PenRow>& rows = pens_[w];
    if (!rows.empty()) return rows;
    const double r = penWidth / 2.0, centre = penWidth % 2 ? 0.0 : 0.5;
    const int lo = -(penWidth / 2), hi = lo + penWidth - 1;
    for (int dy = lo; dy <= hi; ++dy) {
        int first = hi + 1, last = lo - 1;
        for (int dx = lo; dx <= hi; ++dx) {
            double cx = dx + centre, cy = dy + centre;
            if (cx * cx + cy * cy <= r * r + 0.25) {
                first = std::min(first, dx);
                last = dx;
            }
        }
        if (first <= last) rows.push_back({dy, first, last});
    }
    return rows;
}

void Canvas::Line(int x1, int y1, int x2, int y2, int32_t bgr) {
    if (surface.Empty()) return;
    uint32_t rgb = RgbFromBgr(bgr);
    const std::vector<PenRow>* pen = penWidth > 1 ? &Pen() : nullptr;
    // One stamp of the pen at every step; merge mode ORs, so stamping twice changes nothing.
    auto stamp = [&](int x, int y) {
        if (!pen) {
            Plot(x, y, rgb);
            return;
        }
        for (const PenRow& row : *pen) {
            int py = y + row.dy;
            if (py >= 0 && py < surface.Height())
                Span(py, static_cast<int64_t>(x) + row.first, static_cast<int64_t>(x) + row.last,
                     rgb);
        }
    };
    int dx = std::abs(x2 - x1), dy = -std::abs(y2 - y1);
    int sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1;
    int err = dx + dy;
    for (;;) {
        stamp(x1, y1);
        if (x1 == x2 && y1 == y2) break;
        int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x1 += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y1 += sy;
        }
    }
}

namespace {

// Smallest whole number at or above v, for 0 ≤ v ≤ 1e9.
int64_t CeilOf(double v) {
    auto t = static_cast<int64_t>(v);
    return t < v ? t + 1 : t;
}

// Half the width of the row dy of an ellipse with half-axes a and b; negative when the row
// misses it. squash is (a / b)², exactly 1 for a circle so that whole radii stay exact.
double HalfSpan(double a, double squash, double dy) {
    if (a <= 0) return -1;
    double t = a * a - dy * dy * squash;
    return t > 0 ? std::sqrt(t) : -1;
}

} // namespace

void Canvas::Span(int y, int64_t x0, int64_t x1, uint32_t rgb) {
    x0 = std::max<int64_t>(x0, 0);
    x1 = std::min<int64_t>(x1, surface.Width() - 1);
    if (x0 > x1) return;
    MarkRows(y, 1);
    uint32_t* row = surface.Row(y);
    if (drawMode == DrawMode::Merge)
        for (int64_t x = x0; x <= x1; ++x) row[x] |= rgb;
    else
        std::fill(row + x0, row + x1 + 1, rgb);
}

void Canvas::WideLine(int x1, int y1, int x2, int y2, int width, int32_t bgr) {
    penWidth = width;
    Line(x1, y1, x2, y2, bgr);
    penWidth = 1;
}

void Canvas::Circle(int cx, int cy, double radius, int32_t bgr, double aspect) {
    if (surface.Empty()) return;
    // The pen's width is laid across the outline, half inside and half outside: a pixel
    // belongs to the ring when its centre lies inside the outer ellipse (border excluded)
    // and not inside the inner one (border included).
    uint32_t rgb = RgbFromBgr(bgr);
    double half = std::max(penWidth, 1) / 2.0;
    double rx = radius, ry = radius * (aspect > 0 ? aspect : 1.0);
    double outerX = rx + half, outerY = ry + half, innerX = rx - half, innerY = ry - half;
    if (!(radius >= 0) || !std::isfinite(outerX) || !std::isfinite(outerY)) return;
    const double outerSquash = outerX == outerY ? 1.0 : (outerX / outerY) * (outerX / outerY);
    const double innerSquash = innerX == innerY ? 1.0 : (innerX / innerY) * (innerX / innerY);
    // Only the rows on the surface are visited, however large the ring, and the rows above
    // and below the centre share their spans.
    const int64_t reach = CeilOf(std::min(outerY, 1e9));
    const int64_t top = std::max<int64_t>(cy - reach, 0);
    const int64_t bottom = std::min<int64_t>(cy + reach, surface.Height() - 1);
    if (top > bottom) return;
    const int64_t nearest = cy < top ? top - cy : cy > bottom ? cy - bottom : 0;
    const int64_t farthest = std::max(cy - top, bottom - cy);
    for (int64_t d = nearest; d <= farthest; ++d) {
        double outer = HalfSpan(outerX, outerSquash, static_cast<double>(d));
        if (outer <= 0) continue;
        int64_t lastIn = CeilOf(std::min(outer, 1e9)) - 1; // last column strictly inside
        double inner = innerY > 0 ? HalfSpan(innerX, innerSquash, static_cast<double>(d)) : -1;
        int64_t firstOut = inner < 0 ? 0 : CeilOf(std::min(inner, 1e9)); // first one outside
        if (firstOut > lastIn) continue;
        auto row = [&](int64_t y) {
            if (y < top || y > bottom) return;
            if (firstOut == 0) {
                Span(static_cast<int>(y), cx - lastIn, cx + lastIn, rgb);
            } else {
                Span(static_cast<int>(y), cx - lastIn, cx - firstOut, rgb);
                Span(static_cast<int>(y), cx + firstOut, cx + lastIn, rgb);
            }
        };
        row(cy + d);
        if (d > 0) row(cy - d);
    }
}

} // namespace velnor
