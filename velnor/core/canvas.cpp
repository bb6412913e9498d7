// The game form's drawing operations: text through the font, lines and circles with the pen.
#include "canvas.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <numbers>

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

void Canvas::Circle(int cx, int cy, double radius, int32_t bgr, double aspect) {
    if (radius < 0) return;
    uint32_t rgb = RgbFromBgr(bgr);
    double rx = radius, ry = radius * (aspect > 0 ? aspect : 1.0);
    // Walk the outline finely enough that neighbouring points touch, stamping the pen.
    int steps = std::max(8, static_cast<int>(std::ceil(2 * std::numbers::pi * std::max(rx, ry))));
    int lastX = INT_MIN, lastY = INT_MIN;
    for (int i = 0; i < steps; ++i) {
        double a = 2 * std::numbers::pi * i / steps;
        int px = cx + static_cast<int>(std::lround(rx * std::cos(a)));
        int py = cy + static_cast<int>(std::lround(ry * std::sin(a)));
        if (px == lastX && py == lastY) continue;
        // Copy mode would not notice a double stamp, but merge mode must stay idempotent too.
        Dot(px, py, rgb);
        lastX = px;
        lastY = py;
    }
}

} // namespace velnor
