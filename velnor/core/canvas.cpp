// The game form's drawing operations: text through the font, lines and circles with the pen.
#include "canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace velnor {

void Canvas::Clear() {
    surface.Fill({0, 0, surface.Width(), surface.Height()}, kBlack);
}

void Canvas::PrintShadowed(int x, int y, std::string_view text, int32_t bgr, int32_t shadowBgr) {
    Print(x + 1, y + 1, text, shadowBgr);
    Print(x, y, text, bgr);
}

void Canvas::Print(int x, int y, std::string_view text, int32_t bgr) {
    if (font) font->Draw(surface, x, y, text, RgbFromBgr(bgr), fontSize, italic);
}

void Canvas::Plot(int x, int y, uint32_t rgb) {
    if (!surface.Contains(x, y)) return;
    uint32_t& p = surface.Row(y)[x];
    p = drawMode == DrawMode::Merge ? (p | rgb) : rgb;
}

void Canvas::Dot(int x, int y, uint32_t rgb) {
    if (penWidth <= 1) {
        Plot(x, y, rgb);
        return;
    }
    // A round pen of diameter penWidth centred on the point.
    double r = penWidth / 2.0;
    int lo = -(penWidth / 2), hi = lo + penWidth - 1;
    for (int dy = lo; dy <= hi; ++dy)
        for (int dx = lo; dx <= hi; ++dx) {
            double cx = dx + (penWidth % 2 ? 0.0 : 0.5), cy = dy + (penWidth % 2 ? 0.0 : 0.5);
            if (cx * cx + cy * cy <= r * r + 0.25) Plot(x + dx, y + dy, rgb);
        }
}

void Canvas::Line(int x1, int y1, int x2, int y2, int32_t bgr) {
    uint32_t rgb = RgbFromBgr(bgr);
    int dx = std::abs(x2 - x1), dy = -std::abs(y2 - y1);
    int sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1;
    int err = dx + dy;
    // Merge mode ORs, so stamping a wide pen twice on one pixel changes nothing.
    for (;;) {
        Dot(x1, y1, rgb);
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

// Half the width of the row dy of an ellipse with half-axes a and b; negative when the row
// misses it. A circle is computed without the division so that whole radii stay exact.
double HalfSpan(double a, double b, double dy) {
    if (a <= 0 || b <= 0) return -1;
    double t = a == b ? a * a - dy * dy : a * a * (1 - (dy / b) * (dy / b));
    return t > 0 ? std::sqrt(t) : -1;
}

} // namespace

void Canvas::Span(int y, int64_t x0, int64_t x1, uint32_t rgb) {
    x0 = std::max<int64_t>(x0, 0);
    x1 = std::min<int64_t>(x1, surface.Width() - 1);
    if (x0 > x1) return;
    uint32_t* row = surface.Row(y);
    if (drawMode == DrawMode::Merge)
        for (int64_t x = x0; x <= x1; ++x) row[x] |= rgb;
    else
        std::fill(row + x0, row + x1 + 1, rgb);
}

void Canvas::Circle(int cx, int cy, double radius, int32_t bgr, double aspect) {
    // The pen's width is laid across the outline, half inside and half outside: a pixel
    // belongs to the ring when its centre lies inside the outer ellipse (border excluded)
    // and not inside the inner one (border included).
    uint32_t rgb = RgbFromBgr(bgr);
    double half = std::max(penWidth, 1) / 2.0;
    double rx = radius, ry = radius * (aspect > 0 ? aspect : 1.0);
    double outerX = rx + half, outerY = ry + half, innerX = rx - half, innerY = ry - half;
    if (!(radius >= 0) || !std::isfinite(outerX) || !std::isfinite(outerY)) return;
    // Only the rows on the surface are visited, however large the ring.
    double reach = std::ceil(outerY);
    int top = static_cast<int>(std::max(cy - reach, 0.0));
    int bottom = static_cast<int>(std::min(cy + reach, surface.Height() - 1.0));
    for (int y = top; y <= bottom; ++y) {
        double dy = y - cy;
        double outer = HalfSpan(outerX, outerY, dy);
        if (outer <= 0) continue;
        auto lastIn = static_cast<int64_t>(std::min(std::ceil(outer) - 1, 1e9));
        double inner = HalfSpan(innerX, innerY, dy);
        auto firstOut = inner < 0 ? 0 : static_cast<int64_t>(std::min(std::ceil(inner), 1e9));
        if (firstOut > lastIn) continue;
        if (firstOut == 0) {
            Span(y, cx - lastIn, cx + lastIn, rgb);
        } else {
            Span(y, cx - lastIn, cx - firstOut, rgb);
            Span(y, cx + firstOut, cx + lastIn, rgb);
        }
    }
}

} // namespace velnor
