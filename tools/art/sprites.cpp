// The sprite and mask sheets: every row of the animation table drawn into its cells.
#include "art.h"
#include "effects.h"
#include "paint.h"
#include "palette.h"

#include <cmath>
#include <functional>

namespace art {
namespace {

using palette::kInk;
using palette::kOlive;
using palette::kPlum;
using palette::kRust;
using palette::kShipHull;
using palette::kSteel;
using palette::kWhite;
using palette::Metal;

// Only pixels that are already Solid are rescaled. Any other kind of pixel is left as it is, so
// stripes and seams follow the silhouette drawn so far instead of filling a rectangle. A factor
// above 1 brightens, as Crystal's 1.25 ridge does.
void Shade(Cell& c, int x, int y, float f) {
    if (c.Kind(x, y) == Cell::Px::Solid) c.Solid(x, y, c.Colour(x, y) * f);
}

// Each point is reflected across the vertical line x = cx, and the input is walked backwards. A
// reflection alone would flip the winding direction, and the reversal restores it. For example,
// {16,8},{3,16},{3,20},{16,18} mirrored about 16 becomes {16,18},{29,20},{29,16},{16,8}.
std::vector<Vec> MirrorX(const std::vector<Vec>& pts, float cx) {
    std::vector<Vec> out;
    for (auto it = pts.rbegin(); it != pts.rend(); ++it) out.push_back({2 * cx - it->x, it->y});
    return out;
}

// This is a standard rotation by a radians about centre. Because y grows downwards, positive a
// turns clockwise on screen. For example, (16,14) turned by kPi/2 about (16,16) has dx 0 and dy
// -2, so it lands at (18,16): from above the centre to its right.
Vec Rotate(Vec p, Vec centre, float a) {
    float dx = p.x - centre.x, dy = p.y - centre.y;
    return {centre.x + dx * std::cos(a) - dy * std::sin(a),
            centre.y + dx * std::sin(a) + dy * std::cos(a)};
}

// A body symmetric about cx, lit like a cylinder; halfWidth(t) for t from 0 (y0) to 1 (y1).
void Hull(Cell& c, float cx, float y0, float y1, const std::function<float(float)>& halfWidth,
          const Metal& m) {
    // The rows cover y0 to y1 after truncation, and t is measured at each pixel's centre. With y0
    // 0.5 and y1 21.5, row 0 gets t = 0 and row 21 gets t = 1. Any row whose centre falls outside
    // that range is skipped by the t test.
    for (int y = static_cast<int>(y0); y <= static_cast<int>(y1); ++y) {
        float t = (static_cast<float>(y) + 0.5f - y0) / (y1 - y0);
        if (t < 0 || t > 1) continue;
        // halfWidth decides the outline. A half width of 0.3 or less leaves the whole row blank
        // rather than drawing a stray pixel.
        float hw = halfWidth(t);
        if (hw <= 0.3f) continue;
        // The scan runs one pixel past each edge because the int conversion truncates. The |u| > 1
        // test then trims the row back to the exact width.
        for (int x = static_cast<int>(cx - hw - 1); x <= static_cast<int>(cx + hw + 1); ++x) {
            // u is -1 at the left edge, 0 on the axis and 1 at the right edge.
            float u = (static_cast<float>(x) + 0.5f - cx) / hw;
            if (std::fabs(u) > 1) continue;
            float shine = 0;
            // Light depends on u only, with v fixed at -0.1, so every row gets the same
            // left-to-right profile, like a cylinder. That light is mapped to 0.12 to 0.92 of the
            // metal ramp, and the shine SphereLight writes through the pointer adds up to 35%
            // white.
            float l = SphereLight(u * 0.97f, -0.1f, &shine);
            c.Solid(x, y,
                    Ramp(m.dark, m.mid, m.light, 0.12f + 0.8f * l) + kWhite * (shine * 0.35f));
        }
    }
}

// A flat plate lit from the upper left: lighter towards its top-left corner.
void Plate(Cell& c, const std::vector<Vec>& pts, const Metal& m, float base = 0.5f) {
    // This is the bounding box of the points. pts[0] is read, so pts must not be empty.
    float x0 = pts[0].x, x1 = pts[0].x, y0 = pts[0].y, y1 = pts[0].y;
    for (const Vec& p : pts)
        x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y),
        y1 = std::max(y1, p.y);
    c.FillPolygon(pts, [&](int x, int y) {
        // The std::max(1, ...) keeps a zero-width or zero-height box from dividing by zero.
        float tx = (static_cast<float>(x) - x0) / std::max(1.0f, x1 - x0);
        float ty = (static_cast<float>(y) - y0) / std::max(1.0f, y1 - y0);
        // The ramp position falls from base + 0.25 at the top-left corner of the box to base -
        // 0.25 at the bottom-right. For base 0.5 it runs from 0.75 through 0.5 at the centre down
        // to 0.25.
        return Ramp(m.dark, m.mid, m.light, base + 0.25f - 0.25f * tx - 0.25f * ty);
    });
}

// Horizontal seams across the solid pixels of a band, every `step` rows.
void Seams(Cell& c, int x0, int x1, int y0, int y1, int step, float f = 0.7f) {
    // The rows shaded are y0, y0 + step and so on, up to y1 inclusive. Mine's call with 13 to 19
    // and step 6 shades rows 13 and 19 only.
    for (int y = y0; y <= y1; y += step)
        for (int x = x0; x <= x1; ++x) Shade(c, x, y, f);
}

// A small light: a bright pixel with a glow around it.
void Lamp(Cell& c, float x, float y, Rgb colour, float radius = 2.5f) {
    c.GlowDisc(x, y, radius, colour * 0.8f, 1.6f);
    // The centre pixel is half way between the colour and white and is drawn after the glow. The
    // int conversion truncates, so x 3.5 lands on column 3.
    c.Solid(static_cast<int>(x), static_cast<int>(y), Mix(colour, kWhite, 0.5f));
}

// A gun turret seen from above: a lit dome with a barrel along angle a (0 = right, y down).
void Turret(Cell& c, float cx, float cy, float r, float a, const Metal& m) {
    // The barrel reaches 1.9 radii from the centre along a.
    Vec tip{cx + std::cos(a) * r * 1.9f, cy + std::sin(a) * r * 1.9f};
    c.Segment({cx, cy}, tip, r * 0.32f + 0.4f, m.dark);
    // A thinner mid-tone line, nudged 0.3 pixel off the dark barrel, gives the barrel a highlight.
    c.Segment({cx, cy}, {tip.x - std::sin(a) * 0.3f, tip.y - 0.3f}, r * 0.16f, m.mid);
    // The dome is drawn last, so it covers the root of the barrel.
    c.ShadedEllipse(cx, cy, r, r, m.dark, m.mid, m.light);
}

// Exhaust flame pointing up from (x, y): used by enemies flying down the screen.
void FlameUp(Cell& c, float x, float y, float len, float width) {
    // The outer orange glow runs the full length upwards (y shrinks), and a pale core covers the
    // first half.
    c.GlowSegment({x, y}, {x, y - len}, width, Rgb{255, 130, 40}, 1.2f);
    c.GlowSegment({x, y}, {x, y - len * 0.5f}, width * 0.5f, Rgb{255, 240, 190}, 1.0f);
}

// ---- Player ship -------------------------------------------------------------------------

// The ship fills the top 22 rows of its cell and its engines' flames the rows below, so that
// at the bottom of the screen, where only the top rows show, the whole ship still does.
void PlayerShip(Cell& c, int frame, int bank) {
    // Rolling towards a side shortens that wing and shifts the body and its light.
    float left = bank < 0 ? 0.5f : 1.0f, right = bank > 0 ? 0.5f : 1.0f;
    // The body's centre line moves 0.7 pixel per bank step: 7.3 for bank -1, 8 when level and 8.7
    // for bank 1.
    float body = 8.0f + static_cast<float>(bank) * 0.7f;
    auto wing = [&](float side, float span) {
        // A span of 1 puts the tip 7.5 pixels out and a shortened span of 0.5 puts it 4.5 out.
        // Level at body 8, the tips sit at 0.5 and 15.5, inside 16 columns.
        float tip = body + side * (1.5f + 6.0f * span);
        std::vector<Vec> w{{body + side * 1.0f, 5},
                           {tip, 13},
                           {tip, 18},
                           {body + side * 3.0f, 16.5f},
                           {body + side * 1.0f, 19.5f}};
        // The left wing is lit when bank is 0 or less, and the right wing only when bank is
        // positive. A level ship is therefore lit from the left.
        bool lit = (side < 0) == (bank <= 0);
        Plate(c, w, kShipHull, lit ? 0.62f : 0.32f);
        // These two red pixels sit 0.6 pixel inwards from the wing tip, on rows 13 and 14, for
        // either side.
        c.Solid(static_cast<int>(tip - side * 0.6f), 13, Rgb{240, 70, 60});
        c.Solid(static_cast<int>(tip - side * 0.6f), 14, Rgb{170, 30, 30});
    };
    // The wings are painted before the hull, so the hull covers their roots.
    wing(-1, left);
    wing(1, right);
    Hull(
        c, body, 0.5f, 21.5f,
        [](float t) {
            // The half width grows as a square root from 0.5 at the nose to 2.4 at t = 0.35, then
            // narrows linearly to 2.01 at the tail.
            return t < 0.35f ? 0.5f + 1.9f * std::sqrt(t / 0.35f) : 2.4f - 0.6f * (t - 0.35f);
        },
        kShipHull);
    c.ShadedEllipse(body, 7, 1.3f, 2.5f, Rgb{0, 40, 90}, Rgb{40, 170, 230}, Rgb{220, 255, 255});
    // This darkens a seam down the body's centre column, rows 11 to 19. Shade leaves any non-solid
    // pixel untouched.
    for (int y = 11; y < 20; ++y) Shade(c, static_cast<int>(body), y, 0.82f);
    c.Outline(Rgb{10, 14, 34});
    // Engine flicker.
    static const float kLen[] = {5.0f, 3.6f, 5.8f, 4.2f};
    // frame % 4 accepts any frame number. Frames cycle through lengths 5, 3.6, 5.8 and 4.2.
    float len = kLen[frame % 4];
    for (float ex : {body - 1.2f, body + 1.2f}) {
        // The flames start at 22.5, just below the 22 ship rows, one engine 1.2 pixels to each
        // side of the body line.
        c.GlowSegment({ex, 22.5f}, {ex, 22.5f + len}, 1.6f, Rgb{255, 140, 50}, 1.0f);
        c.GlowSegment({ex, 22.5f}, {ex, 22.5f + len * 0.5f}, 0.9f, Rgb{255, 250, 210}, 0.8f);
    }
}

// ---- Enemies -----------------------------------------------------------------------------

void SmallDrone(Cell& c, int f) {
    c.ShadedEllipse(8, 7.5f, 6.5f, 5.5f, kOlive.dark, kOlive.mid, kOlive.light);
    c.ShadedEllipse(8, 7.5f, 3.4f, 2.8f, kSteel.dark, kSteel.mid, kSteel.light);
    c.Outline(kInk);
    // Each frame turns the four lights, 90 degrees apart, by a sixteenth of a turn. Only light k =
    // 0 is bright, so the bright one appears to travel round the rim.
    float a = static_cast<float>(f) * kPi / 8;
    for (int k = 0; k < 4; ++k) {
        float b = a + static_cast<float>(k) * kPi / 2;
        // Subtracting 0.5 before rounding turns a point on the ellipse into the pixel whose centre
        // is nearest to it.
        int x = static_cast<int>(std::lround(8 + std::cos(b) * 5.2f - 0.5f));
        int y = static_cast<int>(std::lround(7.5f + std::sin(b) * 4.3f - 0.5f));
        c.Solid(x, y, k == 0 ? Rgb{255, 220, 90} : Rgb{60, 70, 40});
    }
    // The eye alternates between two colours on odd and even frames. Its lower pair of pixels is
    // 70% as bright.
    Rgb eye = f % 2 ? Rgb{255, 80, 50} : Rgb{255, 170, 90};
    c.Solid(7, 7, eye);
    c.Solid(8, 7, eye);
    c.Solid(7, 8, eye * 0.7f);
    c.Solid(8, 8, eye * 0.7f);
}

// Five directions: frame 0 faces left, 2 down, 4 right.
void GroundTurret(Cell& c, int f) {
    std::vector<Vec> base;
    for (int k = 0; k < 8; ++k) {
        // The vertices sit at odd multiples of kPi/8 (22.5, 67.5 degrees and so on). The octagon's
        // flat sides therefore face straight left, right, up and down.
        float a = (static_cast<float>(k) + 0.5f) * kPi / 4;
        base.push_back({16 + std::cos(a) * 13.5f, 16 + std::sin(a) * 13.5f});
    }
    Plate(c, base, kSteel, 0.45f);
    c.ShadedEllipse(16, 16, 10, 10, kSteel.dark, kSteel.mid * 0.8f, kSteel.mid);
    for (int k = 0; k < 8; ++k) {
        // Eight dark rivets sit at radius 11.8 on the multiples of kPi/4, just outside the
        // radius-10 disc.
        float a = static_cast<float>(k) * kPi / 4;
        c.Solid(static_cast<int>(16 + std::cos(a) * 11.8f),
                static_cast<int>(16 + std::sin(a) * 11.8f), Rgb{40, 44, 56});
    }
    // Frame 0 gives kPi (left), frame 2 gives kPi/2 (down, since y grows downwards) and frame 4
    // gives 0 (right). These are 45-degree steps.
    float a = kPi - static_cast<float>(f) * kPi / 4;
    Turret(c, 16, 16, 6.5f, a, kOlive);
    c.Outline(kInk);
    // The lamp sits at (14,14), on the upper-left of the dome.
    Lamp(c, 16 - 2, 16 - 2, Rgb{255, 90, 60}, 1.8f);
}

void Fighter(Cell& c, int f) {
    std::vector<Vec> wing{{16, 8}, {3, 16}, {3, 20}, {16, 18}};
    // The left wing gets base 0.55 and its mirror 0.35, so the light side stays on the left.
    Plate(c, wing, kRust, 0.55f);
    Plate(c, MirrorX(wing, 16), kRust, 0.35f);
    std::vector<Vec> tail{{16, 3}, {9, 6}, {9, 8}, {16, 8}};
    Plate(c, tail, kRust, 0.5f);
    Plate(c, MirrorX(tail, 16), kRust, 0.3f);
    Hull(
        c, 16, 2, 30, [](float t) { return t < 0.75f ? 3.8f : 3.8f * (1 - t) / 0.25f + 0.5f; },
        kOlive);
    c.ShadedEllipse(16, 22, 1.8f, 3, Rgb{80, 10, 10}, Rgb{230, 70, 40}, Rgb{255, 220, 160});
    c.Outline(kInk);
    // Using f % 2 for one flame and (f + 1) % 2 for the other makes them alternate between lengths
    // 2.5 and 4.
    FlameUp(c, 14.5f, 2, 2.5f + static_cast<float>(f % 2) * 1.5f, 1.5f);
    FlameUp(c, 17.5f, 2, 2.5f + static_cast<float>((f + 1) % 2) * 1.5f, 1.5f);
    // Frames 0 and 1 light the left lamp and frames 2 and 3 the right. Each frame, one of the pair
    // is bright and the other dim.
    Lamp(c, 3.5f, 17.5f, f < 2 ? Rgb{255, 60, 40} : Rgb{90, 20, 20}, 1.5f);
    Lamp(c, 28.5f, 17.5f, f < 2 ? Rgb{90, 20, 20} : Rgb{255, 60, 40}, 1.5f);
}

void Gyro(Cell& c, int f) {
    // Each frame turns the three blades, 120 degrees apart, by 30 degrees.
    float a0 = static_cast<float>(f) * kPi / 6;
    for (int k = 0; k < 3; ++k) {
        float a = a0 + static_cast<float>(k) * 2 * kPi / 3;
        Vec centre{16, 16};
        // Each blade is a 4-pixel-wide strip from the centre out to x = 30, rotated as a whole.
        std::vector<Vec> blade{Rotate({16, 14}, centre, a), Rotate({30, 13}, centre, a),
                               Rotate({30, 17}, centre, a), Rotate({16, 18}, centre, a)};
        // The base shade rises by 0.1 per blade, so the three blades stay distinguishable as they
        // turn.
        Plate(c, blade, kSteel, 0.35f + 0.1f * static_cast<float>(k));
    }
    c.ShadedEllipse(16, 16, 7, 7, kPlum.dark, kPlum.mid, kPlum.light);
    c.Outline(kInk);
    // The core glow is 0.6 strength on even frames and 0.8 on odd ones.
    c.GlowDisc(16, 16, 5, Rgb{255, 60, 200} * (0.6f + 0.2f * static_cast<float>(f % 2)), 1.4f);
    c.Solid(15, 15, Rgb{255, 220, 250});
}

void Mine(Cell& c, int f) {
    for (int k = 0; k < 8; ++k) {
        // There are eight spikes at odd multiples of kPi/8, from radius 8 to 13. Each spike's mix
        // weight is set by its angle, from 0.1 to 0.9.
        float a = static_cast<float>(k) * kPi / 4 + kPi / 8;
        c.Segment({16 + std::cos(a) * 8, 16 + std::sin(a) * 8},
                  {16 + std::cos(a) * 13, 16 + std::sin(a) * 13}, 1.2f,
                  Mix(kSteel.mid, kSteel.light, 0.5f - 0.4f * std::cos(a + 0.8f)));
    }
    c.ShadedEllipse(16, 16, 9.5f, 9.5f, kRust.dark, kRust.mid, kRust.light);
    // These seams fall on rows 13 and 19. Shade touches only pixels that are solid.
    Seams(c, 6, 26, 13, 19, 6, 0.72f);
    c.Outline(kInk);
    // Over frames 0 to 3 the pulse grows 0.4, 0.6, 0.8, 1.0.
    float pulse = 0.4f + 0.2f * static_cast<float>(f);
    c.GlowDisc(16, 16, 6, Rgb{255, 200, 60} * pulse, 1.2f);
    c.Solid(16, 16, Rgb{255, 250, 200});
}

void TallGunship(Cell& c, const Metal& hull, const Metal& wings, bool twin) {
    const float cx = 16;
    // twin picks one of two layouts. It gives a crossbar carrying two narrow hulls at x 9 and 23,
    // each hull drawn over the bar.
    if (twin) {
        std::vector<Vec> bar{{4, 22}, {28, 22}, {28, 34}, {4, 34}};
        Plate(c, bar, wings, 0.5f);
        for (float hx : {9.0f, 23.0f})
            Hull(
                c, hx, 4, 60,
                [](float t) { return t < 0.85f ? 4.2f : 4.2f * (1 - t) / 0.15f + 0.4f; }, hull);
        Seams(c, 4, 28, 10, 52, 8);
        // The central turret points straight down the screen.
        Turret(c, cx, 28, 4, kPi / 2, hull);
        c.Outline(kInk);
        for (float hx : {9.0f, 23.0f}) {
            FlameUp(c, hx, 4, 4, 2.2f);
            Lamp(c, hx, 57, Rgb{255, 70, 40});
        }
        // The return keeps the single-hull layout below from painting over the twin one.
        return;
    }
    std::vector<Vec> wing{{cx - 4, 14}, {2, 27}, {2, 36}, {cx - 4, 38}};
    Plate(c, wing, wings, 0.6f);
    Plate(c, MirrorX(wing, cx), wings, 0.38f);
    Hull(
        c, cx, 3, 62,
        [](float t) {
            // The half width swells from 5.5 to 7.5 at t = 0.4 and is back to 5.5 at t = 0.8. From
            // there it tapers to 0.8, and both pieces meet at t = 0.8.
            return t < 0.8f ? 5.5f + 2.0f * std::sin(kPi * t / 0.8f) : 5.5f * (1 - t) / 0.2f + 0.8f;
        },
        hull);
    Seams(c, 8, 24, 9, 45, 6);
    c.ShadedEllipse(cx, 50, 2.4f, 4.2f, Rgb{70, 8, 8}, Rgb{220, 60, 40}, Rgb{255, 220, 170});
    Turret(c, 4, 33, 2.6f, kPi / 2, hull);
    Turret(c, 28, 33, 2.6f, kPi / 2, hull);
    c.Outline(kInk);
    FlameUp(c, cx - 3, 3, 3.5f, 2);
    FlameUp(c, cx + 3, 3, 3.5f, 2);
    // The red lamp sits on the left wing tip and the green one on the right, as on WideBomber,
    // Carrier and Battleship.
    Lamp(c, 2.5f, 28, Rgb{255, 60, 40}, 1.8f);
    Lamp(c, 29.5f, 28, Rgb{60, 255, 120}, 1.8f);
}

void WideBomber(Cell& c) {
    // This is the left half of the wing, from the centre line x = 32 out to x = 2, mirrored for
    // the right half.
    std::vector<Vec> wing{{32, 30}, {32, 10}, {10, 4}, {2, 7}, {3, 12}};
    Plate(c, wing, kOlive, 0.55f);
    Plate(c, MirrorX(wing, 32), kOlive, 0.35f);
    // This shades vertical stripes on columns 6, 13, ..., 55 over rows 6 to 27. Only solid pixels
    // change.
    for (int x = 6; x < 58; x += 7)
        for (int y = 6; y < 28; ++y) Shade(c, x, y, 0.78f);
    Hull(
        c, 32, 2, 31, [](float t) { return t < 0.7f ? 6.0f : 6.0f * (1 - t) / 0.3f + 0.5f; },
        kSteel);
    c.ShadedEllipse(32, 23, 2.5f, 3.5f, Rgb{70, 8, 8}, Rgb{220, 60, 40}, Rgb{255, 220, 170});
    Turret(c, 18, 13, 3, kPi / 2, kSteel);
    Turret(c, 46, 13, 3, kPi / 2, kSteel);
    c.Outline(kInk);
    for (float ex : {27.0f, 37.0f}) FlameUp(c, ex, 3, 3, 2);
    Lamp(c, 3.5f, 9, Rgb{255, 60, 40}, 1.8f);
    Lamp(c, 60.5f, 9, Rgb{60, 255, 120}, 1.8f);
}

void PodCruiser(Cell& c) {
    std::vector<Vec> bar{{10, 12}, {54, 12}, {50, 20}, {14, 20}};
    Plate(c, bar, kSteel, 0.5f);
    for (float px : {11.0f, 53.0f}) {
        // The pods are blunt at both ends (0.5) and widest at mid-length, 5. The square root of
        // the sine keeps the width near its maximum for longer than a plain sine.
        Hull(
            c, px, 2, 30, [](float t) { return 4.5f * std::sqrt(std::sin(kPi * t)) + 0.5f; },
            kRust);
    }
    Hull(
        c, 32, 3, 30, [](float t) { return t < 0.75f ? 7.0f : 7.0f * (1 - t) / 0.25f + 1; },
        kSteel);
    // The seams are 5 rows apart and run across the pods, bar and hull alike.
    Seams(c, 2, 62, 7, 27, 5);
    c.ShadedEllipse(32, 14, 4, 4, kRust.dark, kRust.mid, kRust.light);
    c.Outline(kInk);
    for (float px : {11.0f, 53.0f}) {
        FlameUp(c, px, 3, 3, 2.5f);
        Lamp(c, px, 26, Rgb{255, 200, 60}, 2);
    }
    c.GlowDisc(32, 14, 3, Rgb{255, 80, 40}, 1.2f);
}

void Carrier(Cell& c) {
    const float cx = 48;
    std::vector<Vec> wing{{cx, 14}, {4, 30}, {4, 46}, {cx, 42}};
    Plate(c, wing, kSteel, 0.55f);
    Plate(c, MirrorX(wing, cx), kSteel, 0.35f);
    Hull(
        c, cx, 2, 62,
        [](float t) {
            // The half width swells from 12 to 15 at t = 0.4, back to 12 at t = 0.8, then tapers
            // to 2.
            return t < 0.8f ? 12 + 3 * std::sin(kPi * t / 0.8f) : 12 * (1 - t) / 0.2f + 2;
        },
        kOlive);
    // Deck: a darker strip with landing marks.
    for (int y = 10; y < 50; ++y)
        for (int x = 44; x <= 52; ++x) Shade(c, x, y, 0.6f);
    // The landing marks sit on the centre column at rows 12, 18, ..., 42, on top of the darkened
    // deck.
    for (int y = 12; y < 48; y += 6) c.Solid(48, y, Rgb{230, 210, 120});
    Seams(c, 4, 92, 8, 58, 8, 0.75f);
    Turret(c, 20, 36, 4, kPi / 2, kRust);
    Turret(c, 76, 36, 4, kPi / 2, kRust);
    Turret(c, cx, 54, 3.5f, kPi / 2, kRust);
    c.Outline(kInk);
    for (float ex : {40.0f, 56.0f}) FlameUp(c, ex, 3, 3, 3);
    Lamp(c, 5, 38, Rgb{255, 60, 40}, 2);
    Lamp(c, 91, 38, Rgb{60, 255, 120}, 2);
    // Four lamps sit at x 34, 43.5, 53 and 62.5.
    for (int k = 0; k < 4; ++k)
        Lamp(c, 34 + 9.5f * static_cast<float>(k), 45, Rgb{255, 200, 80}, 1.5f);
}

void Battleship(Cell& c) {
    const float cx = 64;
    std::vector<Vec> armour{{cx, 8}, {16, 24}, {6, 56}, {22, 78}, {cx, 92}};
    Plate(c, armour, kSteel, 0.55f);
    Plate(c, MirrorX(armour, cx), kSteel, 0.35f);
    std::vector<Vec> fin{{24, 30}, {2, 40}, {2, 52}, {18, 50}};
    Plate(c, fin, kRust, 0.55f);
    Plate(c, MirrorX(fin, cx), kRust, 0.35f);
    Hull(
        c, cx, 4, 94, [](float t) { return 14 + 8 * std::sin(kPi * t); }, kOlive);
    Seams(c, 8, 120, 14, 86, 9, 0.74f);
    // Bridge block.
    std::vector<Vec> bridge{{cx - 8, 40}, {cx + 8, 40}, {cx + 8, 58}, {cx - 8, 58}};
    Plate(c, bridge, kSteel, 0.6f);
    // The bridge windows are single pixels on row 54 at x 58, 61, 64, 67 and 70.
    for (int x = static_cast<int>(cx) - 6; x <= static_cast<int>(cx) + 6; x += 3)
        c.Solid(x, 54, Rgb{120, 230, 255});
    Turret(c, cx, 72, 6, kPi / 2, kRust);
    Turret(c, cx, 26, 5, kPi / 2, kRust);
    // The two side turrets are turned 0.3 radian outwards: the left one down-left, the right one
    // down-right.
    Turret(c, 34, 50, 4.5f, kPi / 2 + 0.3f, kRust);
    Turret(c, 94, 50, 4.5f, kPi / 2 - 0.3f, kRust);
    c.Outline(kInk);
    for (float ex : {52.0f, 64.0f, 76.0f}) FlameUp(c, ex, 6, 5, 3);
    Lamp(c, 3, 45, Rgb{255, 60, 40}, 2);
    Lamp(c, 125, 45, Rgb{60, 255, 120}, 2);
    for (int k = 0; k < 5; ++k)
        Lamp(c, 30 + 17 * static_cast<float>(k), 84 - std::fabs(2 - static_cast<float>(k)) * 6,
             Rgb{255, 200, 80}, 1.5f);
}

void Fortress(Cell& c) {
    const float cx = 128, cy = 128;
    // Eight armoured arms.
    for (int k = 0; k < 8; ++k) {
        // The arms sit at odd multiples of kPi/8. Each quad runs from radius 60 to 124 and narrows
        // from 32 to 20 pixels wide.
        float a = static_cast<float>(k) * kPi / 4 + kPi / 8;
        Vec centre{cx, cy};
        std::vector<Vec> arm{
            Rotate({cx + 60, cy - 16}, centre, a), Rotate({cx + 124, cy - 10}, centre, a),
            Rotate({cx + 124, cy + 10}, centre, a), Rotate({cx + 60, cy + 16}, centre, a)};
        // The arms alternate between the two metals, and their base shade varies with their angle.
        Plate(c, arm, k % 2 ? kSteel : kRust, 0.5f - 0.15f * std::sin(a + 0.8f));
    }
    // Main disc with panel texture.
    ForEllipse(cx, cy, 92, 92, [&](int x, int y, float u, float v) {
        float l = SphereLight(u * 0.8f, v * 0.8f);
        float panel = Fbm(static_cast<float>(x), static_cast<float>(y), 16, 2, 0, 0, 77);
        Rgb col = Ramp(kSteel.dark, kSteel.mid, kSteel.light, 0.1f + 0.75f * l);
        // The noise value scales the lit colour. A panel value of 0 leaves 82% of the colour.
        col = col * (0.82f + 0.3f * panel);
        float r = std::sqrt(u * u + v * v);
        // r is compared against 0.74 and 0.44. Pixels within 0.02 of either are darkened, giving
        // two grooves round the disc.
        if (std::fabs(r - 0.74f) < 0.02f || std::fabs(r - 0.44f) < 0.02f) col = col * 0.6f;
        float ang = std::atan2(v, u);
        // Outside the outer groove, std::remainder folds the angle into ±kPi/16. Angles within
        // 0.02 radian of a multiple of kPi/8 give 16 radial lines.
        if (r > 0.74f && std::fabs(std::remainder(ang, kPi / 8)) < 0.02f) col = col * 0.65f;
        c.Solid(x, y, col);
    });
    c.ShadedEllipse(cx, cy, 40, 40, kPlum.dark, kPlum.mid, kPlum.light);
    for (int k = 0; k < 8; ++k) {
        float a = static_cast<float>(k) * kPi / 4;
        // Eight large turrets sit at radius 80, each facing outwards along its own angle.
        Turret(c, cx + std::cos(a) * 80, cy + std::sin(a) * 80, 7, a, kOlive);
        // Eight smaller turrets sit at radius 56, offset half a step (kPi/8) from the large ones.
        Turret(c, cx + std::cos(a + kPi / 8) * 56, cy + std::sin(a + kPi / 8) * 56, 5, a + kPi / 8,
               kRust);
    }
    c.ShadedEllipse(cx, cy, 18, 18, Rgb{60, 0, 10}, Rgb{200, 20, 40}, Rgb{255, 170, 150});
    c.Outline(kInk);
    c.GlowDisc(cx, cy, 26, Rgb{255, 40, 80} * 0.8f, 1.5f);
    for (int k = 0; k < 16; ++k) {
        // Sixteen lamps sit at radius 66, offset kPi/16 so they fall between the turret angles.
        // Their colours alternate with k.
        float a = static_cast<float>(k) * kPi / 8 + kPi / 16;
        Lamp(c, cx + std::cos(a) * 66, cy + std::sin(a) * 66,
             k % 2 ? Rgb{255, 200, 80} : Rgb{90, 220, 255}, 2.2f);
    }
}

void Crystal(Cell& c, int f) {
    // For frames 0 to 3, spin is 1, 0.71, 0 and -0.71. The half width 3 + 8|spin| is therefore 11,
    // 8.7, 3 and 8.7.
    float spin = std::cos(static_cast<float>(f) * kPi / 4);
    float hw = 3 + 8 * std::fabs(spin);
    std::vector<Vec> left{{16, 3}, {16 - hw, 14}, {16, 29}};
    std::vector<Vec> right{{16, 3}, {16 + hw, 14}, {16, 29}};
    Metal gem{{10, 40, 90}, {40, 150, 230}, {220, 250, 255}};
    // The sign of spin decides which face is bright. Frame 2, with spin exactly 0, already uses
    // the second pairing.
    Plate(c, left, gem, spin > 0 ? 0.75f : 0.45f);
    Plate(c, right, gem, spin > 0 ? 0.4f : 0.7f);
    // A factor above 1 brightens the centre ridge where the two faces meet.
    for (int y = 4; y < 29; ++y) Shade(c, 16, y, 1.25f);
    c.Outline(Rgb{6, 20, 50});
    c.GlowDisc(16, 16, 15, Rgb{40, 120, 255} * 0.45f, 2);
    // The sparkle moves down one row per frame, from (14,9) to (14,12).
    c.Solid(14, 9 + f, kWhite);
}

// ---- Sheets -----------------------------------------------------------------------------

void PaintEffects(Sheets& s) {
    // 1: spinning crystal.
    Row(s, 0, 0, 32, 32, 4, Crystal);
    // 26: a cloud drifting over the ground; its bottom row stays clear for row 27.
    Row(s, 0, 337, 80, 48, 1, [](Cell& c, int) {
        // Each puff is {x, y, radius}.
        const float puffs[][3] = {{22, 28, 12}, {38, 22, 15}, {55, 27, 12}, {30, 34, 10},
                                  {48, 34, 11}, {64, 33, 8},  {14, 34, 7}};
        // All halos are drawn first, 5 pixels larger than the puffs. The solid puffs follow, so no
        // halo covers a puff.
        for (const auto& p : puffs)
            c.GlowDisc(p[0], p[1], p[2] + 5, Rgb{170, 180, 200} * 0.45f, 1.3f);
        for (const auto& p : puffs)
            ForEllipse(p[0], p[1], p[2], p[2] * 0.85f, [&](int x, int y, float u, float v) {
                float l = SphereLight(u, v);
                c.Solid(x, y, Ramp(Rgb{120, 130, 160}, Rgb{200, 208, 226}, Rgb{255, 255, 255}, l));
            });
        // Blanking row 47 after drawing keeps the cloud's bottom row empty whatever the halos
        // spread into it.
        for (int x = 0; x < 80; ++x) c.Erase(x, 47);
    });
}

void PaintEnemies(Sheets& s) {
    Row(s, 40, 192, 16, 16, 4, SmallDrone);
    Row(s, 0, 384, 32, 32, 4, [](Cell& c, int f) {
        Fighter(c, f);
        // The upward flames start at row 2 and reach 2.5 to 4 pixels higher. The loop blanks row 0
        // after they are painted.
        for (int x = 0; x < 32; ++x) c.Erase(x, 0);
    });
    Row(s, 0, 416, 32, 32, 4, Gyro);
    Row(s, 128, 416, 32, 32, 4, Mine);
    Row(s, 0, 448, 32, 32, 5, GroundTurret);
    // Both gunship designs come from one function: olive hull with steel wings and one hull, or
    // steel hull with rust wings and twin hulls.
    Row(s, 0, 512, 32, 64, 1, [](Cell& c, int) { TallGunship(c, kOlive, kSteel, false); });
    Row(s, 32, 512, 32, 64, 1, [](Cell& c, int) { TallGunship(c, kSteel, kRust, true); });
    Row(s, 64, 512, 64, 32, 1, [](Cell& c, int) { WideBomber(c); });
    Row(s, 64, 544, 64, 32, 1, [](Cell& c, int) { PodCruiser(c); });
    Row(s, 0, 576, 96, 64, 1, [](Cell& c, int) { Carrier(c); });
    Row(s, 0, 640, 128, 96, 1, [](Cell& c, int) { Battleship(c); });
    Row(s, 0, 768, 256, 256, 1, [](Cell& c, int) { Fortress(c); });
}

void PaintPlayer(Sheets& s) {
    // These give three rows of four flicker frames, level, banked to -1 and banked to 1.
    Row(s, 128, 0, 16, 32, 4, [](Cell& c, int f) { PlayerShip(c, f, 0); });
    Row(s, 192, 0, 16, 32, 4, [](Cell& c, int f) { PlayerShip(c, f, -1); });
    Row(s, 256, 0, 16, 32, 4, [](Cell& c, int f) { PlayerShip(c, f, 1); });

    const Rgb cyan{80, 200, 255}, blue{40, 90, 255};
    // 90: narrow shot, a single bolt.
    Row(s, 240, 176, 16, 16, 1, [&](Cell& c, int) {
        // The bolt is layered from wide to narrow: a blue glow, a cyan glow, then a near-white
        // solid core.
        c.GlowSegment({8, 3}, {8, 14}, 4, blue, 1.4f);
        c.GlowSegment({8, 2}, {8, 14}, 2.2f, cyan, 1);
        c.Segment({8, 4}, {8, 11}, 0.9f, Rgb{230, 250, 255});
    });
    // 91: wide shot, a crescent of light bowed forward.
    auto crescent = [](Cell& c, Rgb outer, Rgb inner) {
        ForEllipse(16, 13, 15, 11, [&](int x, int y, float u, float v) {
            // d is the pixel's distance from the ellipse centre in the same units that ForEllipse
            // passes as u and v.
            float d = std::sqrt(u * u + v * v);
            // Only pixels above v = 0.15 are kept, so the arc bows towards the top of the cell.
            if (v > 0.15f) return;
            // band peaks at 1 on d = 0.74 and falls to 0 at d = 0.48 and d = 1.
            float band = 1 - std::fabs(d - 0.74f) / 0.26f;
            float side = 1 - std::fabs(u) * 0.4f;
            if (band <= 0) return;
            // The middle of the band is solid, mixed towards white by band - 0.4, from 0.05 to
            // 0.6. The edges and the tips (|u| of 0.9 or more) only glow, and side dims the glow
            // to 60% at |u| = 1.
            if (band > 0.45f && std::fabs(u) < 0.9f)
                c.Solid(x, y, Mix(inner, kWhite, band - 0.4f));
            else
                c.Glow(x, y, outer * (band * side));
        });
    };
    Row(s, 208, 176, 32, 16, 1, [&](Cell& c, int) { crescent(c, cyan, Rgb{150, 230, 255}); });
    // 93 (and 92, which shares its lower half): a green variant of the wide shot.
    Row(s, 72, 176, 32, 16, 1, [&](Cell& c, int) {
        crescent(c, Rgb{90, 255, 140}, Rgb{190, 255, 200});
    });
    // 94: needles; 97: the thick needle, whose left three columns are 94's second cell.
    auto needle = [](Cell& c, int x, int core) {
        for (int y = 1; y < 16; ++y) {
            // Rows 1, 2 and 3 mix 25%, 50% and 75% towards white. From row 4 on the core is fully
            // white.
            float k = y < 4 ? static_cast<float>(y) / 4 : 1;
            c.Solid(x + core, y, Mix(Rgb{120, 200, 255}, kWhite, k));
            // The side glows start at row 3, so the tip stays one pixel wide.
            if (y > 2) {
                c.Glow(x + core - 1, y, Rgb{40, 110, 255} * (0.9f * k));
                c.Glow(x + core + 1, y, Rgb{40, 110, 255} * (0.9f * k));
            }
        }
    };
    // The core sits in column 1 and the glows in columns 0 and 2.
    Row(s, 64, 176, 3, 16, 1, [&](Cell& c, int) { needle(c, 0, 1); });
    Row(s, 67, 176, 5, 16, 1, [&](Cell& c, int) {
        needle(c, 0, 1);
        // The second needle's core lands in column 3. Column 2 is then overwritten by a solid pale
        // stripe from row 3 down, so the cores merge into one thick needle.
        needle(c, 2, 1);
        for (int y = 3; y < 16; ++y) c.Solid(2, y, Rgb{170, 220, 255});
    });
    // 95, 96: the arrow's heavy shots, golden bolts. 96's first cell is the top of 95's second.
    auto arrow = [](Cell& c, float flicker, int trail) {
        const Rgb gold{255, 190, 50}, hot{255, 250, 200};
        // The trail glow runs from y = 6 down to trail. flicker (0 or 1) raises the glow's
        // strength by 0.1.
        c.GlowSegment({16, 6}, {16, static_cast<float>(trail)}, 6, gold * (0.55f + 0.1f * flicker),
                      1.5f);
        // The arrowhead points up at (16,1), with barbs reaching row 14 and a notch at row 9.
        std::vector<Vec> head{{16, 1}, {26, 14}, {21, 14}, {16, 9}, {11, 14}, {6, 14}};
        c.FillPolygon(head, [&](int x, int y) {
            // The weight grows downwards and away from the axis, and Clamp01 keeps it in 0 to 1.
            // At the tip (16,1) it is about 0.07, nearly hot. At a barb corner (26,14) it is 1.5
            // and clamps to pure gold.
            return Mix(hot, gold, Clamp01(static_cast<float>(y) / 14 + std::fabs(x - 16.0f) / 20));
        });
        // The core line ends at 60% of trail, for example 27.6 for trail 46.
        c.Segment({16, 8}, {16, static_cast<float>(trail) * 0.6f}, 1.3f, hot);
        c.GlowDisc(16, 8, 9, gold * (0.4f + 0.2f * flicker), 2);
    };
    Row(s, 104, 176, 32, 64, 1, [&](Cell& c, int) {
        arrow(c, 1, 46);
        // The trails end at row 46 or 40, but the glows can spread further. Blanking rows 48 to 63
        // afterwards keeps the lower 16 rows empty.
        for (int y = 48; y < 64; ++y)
            for (int x = 0; x < 32; ++x) c.Erase(x, y);
    });
    Row(s, 136, 176, 32, 64, 1, [&](Cell& c, int) {
        arrow(c, 0, 40);
        for (int y = 48; y < 64; ++y)
            for (int x = 0; x < 32; ++x) c.Erase(x, y);
    });
    Row(s, 168, 176, 32, 32, 1, [&](Cell& c, int) { arrow(c, 1, 30); });
    // 87..89: the sword beam, a column of light 16 pixels wide; the body tiles vertically.
    auto column = [](Cell& c, int f, int y0, int y1) {
        for (int y = y0; y < y1; ++y) {
            // The sine of y·kPi/8 repeats every 16 rows, the height of a body tile, so tiles join
            // seamlessly. Each frame shifts it by 4 rows, a quarter period.
            float wave =
                0.5f +
                0.5f * std::sin((static_cast<float>(y) + 4 * static_cast<float>(f)) * kPi / 8);
            // The beam's half width ranges from 5 to 6.2, plus 0.6 on odd frames.
            float w = 5.0f + 1.2f * wave + (f % 2 ? 0.6f : 0);
            for (int x = 0; x < 16; ++x) {
                // d is the distance from the centre line at x = 8 divided by the half width. Up to
                // 0.3 the pixel is solid, grading from white to pale blue. From 0.3 to 1 it only
                // glows, and the (1.1 - d) factor fades it from 0.8 to 0.1.
                float d = std::fabs(static_cast<float>(x) + 0.5f - 8) / w;
                if (d < 0.3f)
                    c.Solid(x, y, Mix(kWhite, Rgb{170, 230, 255}, d / 0.3f));
                else if (d < 1)
                    c.Glow(x, y, Mix(Rgb{120, 220, 255}, Rgb{30, 60, 255}, d) * (1.1f - d));
            }
        }
    };
    Row(s, 192, 160, 16, 16, 4, [&](Cell& c, int f) { column(c, f, 0, 16); });
    // The beam's lower end is a 12-row column ending in a glowing orb centred on row 11.
    Row(s, 128, 160, 16, 16, 4, [&](Cell& c, int f) {
        column(c, f, 0, 12);
        c.GlowDisc(8, 11, 6.5f + static_cast<float>(f % 2), Rgb{120, 220, 255}, 1.3f);
        c.ShadedEllipse(8, 11, 3, 3, Rgb{120, 200, 255}, Rgb{220, 245, 255}, kWhite);
    });
    Row(s, 256, 160, 16, 21, 4, [&](Cell& c, int f) {
        // The beam's head has the column from row 9 down with a starburst above it.
        column(c, f, 9, 21);
        float r = 6.5f + static_cast<float>(f % 2) * 1.2f;
        c.GlowDisc(8, 7, r + 1.5f, Rgb{150, 230, 255}, 1.2f);
        for (int k = 0; k < 5; ++k) {
            // The five rays run from angle kPi to 2·kPi in quarter steps. Because y grows
            // downwards, they fan from left through straight up to right, and each frame turns
            // them by 0.3 radian.
            float a = kPi + static_cast<float>(k) * kPi / 4 + static_cast<float>(f) * 0.3f;
            c.GlowSegment({8, 7}, {8 + std::cos(a) * 7.5f, 7 + std::sin(a) * 6.5f}, 1.2f,
                          Rgb{200, 240, 255}, 1);
        }
        c.ShadedEllipse(8, 8, 2.6f, 2.2f, Rgb{150, 220, 255}, Rgb{230, 250, 255}, kWhite);
    });
}

void PaintLabels(Sheets& s) {
    // 78: the small digits 0-9 and the multiplication sign, 5 x 7 each.
    const std::string glyphs = "0123456789x";
    Row(s, 320, 0, 5, 7, 11, [&](Cell& c, int f) {
        // The frame number indexes the glyph string: frames 0 to 9 are the digits and frame 10 is
        // the 'x'.
        Glyphs g = RenderText(std::string(1, glyphs[static_cast<size_t>(f)]), 1, 1);
        for (int y = 0; y < 7; ++y)
            for (int x = 0; x < 5; ++x)
                if (g.At(x, y))
                    c.Solid(x, y,
                            Mix(Rgb{255, 255, 210}, Rgb{255, 150, 40}, static_cast<float>(y) / 6));
    });
    // 79: "x100" in bold outlined lettering.
    Row(s, 376, 0, 34, 16, 1, [](Cell& c, int) {
        Glyphs g = RenderText("x100", 1, 2, true);
        // ox centres the text horizontally. With an odd leftover width, the extra pixel goes to
        // the right.
        int ox = (34 - g.w) / 2, oy = 1;
        for (int y = 0; y < g.h; ++y)
            for (int x = 0; x < g.w; ++x) {
                if (!g.At(x, y)) continue;
                Rgb col = Mix(Rgb{255, 250, 200}, Rgb{255, 120, 30}, static_cast<float>(y) / 13);
                // A lit pixel with an empty pixel above it is mixed half way to white, which picks
                // out the top edge of each stroke.
                if (!g.At(x, y - 1)) col = Mix(col, kWhite, 0.5f);
                c.Solid(ox + x, oy + y, col);
            }
        c.Outline(Rgb{80, 10, 10}, true);
    });
    // 86: the selection frame, 256 x 48, open in the middle.
    Row(s, 928, 0, 256, 48, 1, [](Cell& c, int) {
        // inRound tests whether a pixel's centre lies in the 256 by 48 rounded rectangle shrunk by
        // inset on every side. qx and qy are zero along the straight edges and measure how far
        // into a corner the pixel sits. Because r is 7 - inset, every corner arc is centred 7
        // pixels from the cell edges. For example, pixel (0,0) at inset 0 has qx = qy = 6.5, and
        // 84.5 is more than 49, so it lies outside.
        auto inRound = [](int x, int y, float inset) {
            float r = 7 - inset;
            float fx = static_cast<float>(x) + 0.5f, fy = static_cast<float>(y) + 0.5f;
            float qx = std::max({inset + r - fx, fx - (256 - inset - r), 0.0f});
            float qy = std::max({inset + r - fy, fy - (48 - inset - r), 0.0f});
            return fx >= inset && fy >= inset && fx <= 256 - inset && fy <= 48 - inset &&
                   qx * qx + qy * qy <= r * r;
        };
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 256; ++x) {
                // Each inset is tested from the outside in. The first four one-pixel rings are
                // dark, pale, cyan and deep blue, then a faint glow band four pixels wide follows.
                // Pixels inside inset 8 are left untouched, so the middle stays open.
                if (!inRound(x, y, 0)) continue;
                if (!inRound(x, y, 1))
                    c.Solid(x, y, Rgb{10, 30, 60});
                else if (!inRound(x, y, 2))
                    c.Solid(x, y, Rgb{200, 250, 255});
                else if (!inRound(x, y, 3))
                    c.Solid(x, y, Rgb{60, 190, 255});
                else if (!inRound(x, y, 4))
                    c.Solid(x, y, Rgb{20, 70, 150});
                else if (!inRound(x, y, 8))
                    c.Glow(x, y, Rgb{30, 110, 200} * 0.35f);
            }
        // Corner brackets.
        for (int k = 0; k < 4; ++k) {
            // k % 2 picks the right side and k / 2 the bottom. Each horizontal bar is 14 by 2
            // pixels, 5 pixels in from the cell edges.
            int x0 = k % 2 ? 256 - 5 - 14 : 5, y0 = k / 2 ? 48 - 5 - 2 : 5;
            for (int i = 0; i < 14; ++i)
                for (int j = 0; j < 2; ++j) c.Solid(x0 + i, y0 + j, Rgb{255, 230, 120});
            // Each vertical bar is 2 by 10 pixels and starts from the same corner as the
            // horizontal bar, forming an L.
            int vx = k % 2 ? 256 - 5 - 2 : 5, vy = k / 2 ? 48 - 5 - 10 : 5;
            for (int i = 0; i < 10; ++i)
                for (int j = 0; j < 2; ++j) c.Solid(vx + j, vy + i, Rgb{255, 230, 120});
        }
    });
}

} // namespace

void PaintSheets(Surface& chip, Surface& msk) {
    // Both surfaces are wrapped in one Sheets value, which each painter below receives in turn.
    Sheets s{chip, msk};
    PaintEffects(s);
    PaintFireAndSmoke(s);
    PaintEnemyFire(s);
    PaintEnemies(s);
    PaintPlayer(s);
    PaintLabels(s);
}

} // namespace art
