// The developer's overlay over the presented picture: hit boxes with their kinds, live slots,
// pass number.
#include "debug_overlay.h"

#include "core/numbers.h"
#include "game/kinds.h"
#include "game/player_hit.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace velnor {

namespace {

// Entities may sit anywhere a script or a behaviour puts them; the overlay works in a range
// around the picture where every sum below stays well inside an int.
constexpr double kReach = 1 << 20;

int ToPixel(double v) {
    if (!(v > -kReach)) return static_cast<int>(-kReach);
    if (!(v < kReach)) return static_cast<int>(kReach);
    return static_cast<int>(std::lround(v));
}

void Outline(Surface& s, int x, int y, int w, int h, uint32_t rgb) {
    // Only the part of the box that can reach the picture is walked.
    const int x0 = std::max(x, -1), x1 = std::min(x + w, s.Width() + 1);
    const int y0 = std::max(y, -1), y1 = std::min(y + h, s.Height() + 1);
    for (int i = x0; i < x1; ++i) {
        s.SetPixel(i, y, rgb);
        s.SetPixel(i, y + h - 1, rgb);
    }
    for (int i = y0; i < y1; ++i) {
        s.SetPixel(x, i, rgb);
        s.SetPixel(x + w - 1, i, rgb);
    }
}

// A ring wider than the picture, or centred far off it, is not drawn: it cannot show and its
// size comes from an entity's text, which may hold any number.
void Ring(Surface& s, double cx, double cy, double r, uint32_t rgb) {
    const double span = s.Width() + s.Height();
    if (!(r >= 0 && r <= span) || !(std::fabs(cx) <= 2 * span && std::fabs(cy) <= 2 * span)) return;
    const int steps = std::max(8, static_cast<int>(r * 7));
    for (int i = 0; i < steps; ++i) {
        double a = 2 * 3.14159265358979 * i / steps;
        s.SetPixel(ToPixel(cx + r * std::cos(a)), ToPixel(cy + r * std::sin(a)), rgb);
    }
}

} // namespace

void DrawDebugOverlay(const Game& g, Surface& picture) {
    const double s = g.play.Scale / 10.0; // tenths of a logical pixel to picture pixels
    int live = 0;
    for (int k = 0; k <= kLastSlot; ++k) {
        const Entity& e = g.play.entities[k];
        if (!e.active) continue;
        ++live;
        int x = ToPixel(e.x * s), y = ToPixel(e.y * s);
        int w = std::max(1, ToPixel(e.hitW * s)), h = std::max(1, ToPixel(e.hitH * s));
        if (k == kPlayerSlot) {
            Outline(picture, x, y, w, h, 0x00FFFF);
        } else if (e.hurtsPlayer) {
            // The circle the ship's hit test uses.
            if (auto radius = EnemyShotHitRadius(e))
                Ring(picture, (e.x + e.hitW / 2.0) * s, (e.y + e.hitH / 2.0) * s, *radius * s,
                     0xFF4040);
        } else if (e.hittable) {
            Outline(picture, x, y, w, h, 0x40FF40);
            if (g.assets.canvas.font)
                g.assets.canvas.font->Draw(picture, x, y - 7 * g.play.Scale, KindName(e.kind),
                                           0x40FF40, 6 * g.play.Scale, false);
        }
    }
    if (g.assets.canvas.font)
        g.assets.canvas.font->Draw(picture, 2 * g.play.Scale, picture.Height() - 34 * g.play.Scale,
                                   "pass " + std::to_string(g.play.passNumber) + "  live " +
                                       std::to_string(live),
                                   0xFFFF00, 8 * g.play.Scale, false);
}

} // namespace velnor
