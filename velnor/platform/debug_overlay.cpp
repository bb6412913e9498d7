// The developer's overlay over the presented picture: hit boxes with their kinds, live slots,
// pass number.
#include "debug_overlay.h"

#include "core/numbers.h"
#include "game/kinds.h"

#include <cmath>
#include <string>

namespace velnor {

namespace {

// The box's edges are drawn one pixel wide, so w and h must be at least 1, which the caller
// ensures.
void Outline(Surface& s, int x, int y, int w, int h, uint32_t rgb) {
    for (int i = 0; i < w; ++i) {
        s.SetPixel(x + i, y, rgb);
        s.SetPixel(x + i, y + h - 1, rgb);
    }
    for (int i = 0; i < h; ++i) {
        s.SetPixel(x, y + i, rgb);
        s.SetPixel(x + w - 1, y + i, rgb);
    }
}

// The ring is plotted as separate dots, 7 per pixel of radius with at least 8: r = 20 gives 140
// dots.
void Ring(Surface& s, double cx, double cy, double r, uint32_t rgb) {
    int steps = std::max(8, static_cast<int>(r * 7));
    for (int i = 0; i < steps; ++i) {
        double a = 2 * 3.14159265358979 * i / steps;
        s.SetPixel(static_cast<int>(std::lround(cx + r * std::cos(a))),
                   static_cast<int>(std::lround(cy + r * std::sin(a))), rgb);
    }
}

} // namespace

void DrawDebugOverlay(const Game& g, Surface& picture) {
    // At Scale 2, s = 0.2, so x = 1600 tenths lands on picture pixel 320.
    const double s = g.Scale / 10.0; // tenths of a logical pixel to picture pixels
    int live = 0;
    // Inactive slots are skipped. Active ones that are neither the player, harmful nor hittable
    // are counted but not drawn.
    for (int k = 0; k <= kLastSlot; ++k) {
        const Entity& e = g.entities[k];
        if (!e.active) continue;
        ++live;
        int x = static_cast<int>(std::lround(e.x * s)), y = static_cast<int>(std::lround(e.y * s));
        // Boxes smaller than a pixel still show as one pixel.
        int w = std::max(1, static_cast<int>(std::lround(e.hitW * s)));
        int h = std::max(1, static_cast<int>(std::lround(e.hitH * s)));
        if (k == kPlayerSlot) {
            Outline(picture, x, y, w, h, 0x00FFFF);
        } else if (e.hurtsPlayer) {
            // The circle the ship's hit test uses: the shot's size / 3 + 10 tenths.
            double radius = Val(e.textA) / 3 + 10;
            // The ring is centred on the hit box. For example, Val 30 gives 30 / 3 + 10 = 20
            // tenths, which is 4 pixels at Scale 2.
            Ring(picture, (e.x + e.hitW / 2.0) * s, (e.y + e.hitH / 2.0) * s, radius * s, 0xFF4040);
        } else if (e.hittable) {
            Outline(picture, x, y, w, h, 0x40FF40);
            // Without a font, the kind labels and the status line are skipped.
            if (g.canvas.font)
                g.canvas.font->Draw(picture, x, y - 7 * g.Scale, KindName(e.kind), 0x40FF40,
                                    6 * g.Scale, false);
        }
    }
    if (g.canvas.font)
        g.canvas.font->Draw(picture, 2 * g.Scale, picture.Height() - 34 * g.Scale,
                            "pass " + std::to_string(g.passNumber) + "  live " +
                                std::to_string(live),
                            0xFFFF00, 8 * g.Scale, false);
}

} // namespace velnor
