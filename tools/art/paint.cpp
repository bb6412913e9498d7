// Drawing primitives of the art generator: colours, seeded noise, shapes, sprite cells, pixel font.
#include "paint.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace art {

// Unpacks a 0xRRGGBB word into float channels on the 0..255 scale and ignores the top byte, e.g.
// 0x102030 gives {16, 32, 48}.
Rgb Hex(uint32_t rgb) {
    return {static_cast<float>((rgb >> 16) & 0xFF), static_cast<float>((rgb >> 8) & 0xFF),
            static_cast<float>(rgb & 0xFF)};
}

// Rounds each channel to the nearest integer and clamps it to 0..255, so light that overshoots
// saturates instead of spilling into the next byte: {300, -4, 127.6} packs to 0xFF0080.
uint32_t Pack(Rgb c) {
    auto ch = [](float v) {
        return static_cast<uint32_t>(std::clamp(static_cast<int>(std::lround(v)), 0, 255));
    };
    return (ch(c.r) << 16) | (ch(c.g) << 8) | ch(c.b);
}

// Plain per-channel linear interpolation; t is not clamped, so values outside 0..1 extrapolate
// past a or b.
Rgb Mix(Rgb a, Rgb b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}
Rgb operator*(Rgb c, float f) {
    return {c.r * f, c.g * f, c.b * f};
}
Rgb operator+(Rgb a, Rgb b) {
    return {a.r + b.r, a.g + b.g, a.b + b.b};
}

// t is clamped first, then each half of the range is stretched to a full Mix: t = 0.25 gives
// Mix(dark, mid, 0.5) and t = 0.75 gives Mix(mid, light, 0.5).
Rgb Ramp(Rgb dark, Rgb mid, Rgb light, float t) {
    t = Clamp01(t);
    return t < 0.5f ? Mix(dark, mid, t * 2) : Mix(mid, light, t * 2 - 1);
}

float Clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}

// Maps v linearly onto 0..1 between the edges, then applies the cubic 3t² - 2t³; with e0 = 0, e1 =
// 10 and v = 2.5, t = 0.25 and the result is 0.15625.
float SmoothStep(float e0, float e1, float v) {
    float t = Clamp01((v - e0) / (e1 - e0));
    return t * t * (3 - 2 * t);
}

// Seed, x and y are each multiplied by an odd constant and xored together, then alternating shifts
// and multiplies spread every input bit over the whole word; negative coordinates wrap through the
// unsigned cast, so they still hash.
uint32_t Hash(int x, int y, uint32_t seed) {
    uint32_t h = seed * 0x9E3779B9u ^ static_cast<uint32_t>(x) * 0x85EBCA6Bu ^
                 static_cast<uint32_t>(y) * 0xC2B2AE35u;
    h ^= h >> 16;
    h *= 0x7FEB352Du;
    h ^= h >> 15;
    h *= 0x846CA68Bu;
    h ^= h >> 16;
    return h;
}

float Rand01(int x, int y, uint32_t seed) {
    // Keeps the top 24 bits and divides by 2^24, giving a value in [0, 1) that never reaches 1 and
    // that a float holds exactly.
    return static_cast<float>(Hash(x, y, seed) >> 8) / static_cast<float>(1u << 24);
}

// Finds the lattice square around (x, y), eases the fractional offsets with the same cubic as
// SmoothStep and blends the four corner values bilinearly.
float ValueNoise(float x, float y, int cell, int periodX, int periodY, uint32_t seed) {
    float fx = x / static_cast<float>(cell), fy = y / static_cast<float>(cell);
    int ix = static_cast<int>(std::floor(fx)), iy = static_cast<int>(std::floor(fy));
    float tx = fx - static_cast<float>(ix), ty = fy - static_cast<float>(iy);
    tx = tx * tx * (3 - 2 * tx);
    ty = ty * ty * (3 - 2 * ty);
    // The period is turned into lattice steps by integer division; with cell 16 and periodX 64, px
    // is 4, so lattice column 4 reuses column 0 and the noise at x = 64 equals that at x = 0.
    int px = periodX / cell, py = periodY / cell;
    // The double modulo folds negative indices into 0..p-1 (v = -1, p = 4 gives 3); a period of 0
    // leaves the index unwrapped.
    auto wrap = [](int v, int p) { return p > 0 ? ((v % p) + p) % p : v; };
    auto at = [&](int gx, int gy) { return Rand01(wrap(gx, px), wrap(gy, py), seed); };
    float a = at(ix, iy), b = at(ix + 1, iy), c = at(ix, iy + 1), d = at(ix + 1, iy + 1);
    // Interpolates along x on the top row (a, b) and the bottom row (c, d), then between those two
    // results along y.
    return (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * ty;
}

// Each octave gets its own seed (seed + o·101), so octaves are uncorrelated. Amplitudes run 0.5,
// 0.25, … and the sum is divided by their total to stay in ValueNoise's 0..1 range.
float Fbm(float x, float y, int cell, int octaves, int periodX, int periodY, uint32_t seed) {
    float sum = 0, amp = 0.5f, total = 0;
    // The loop also stops once cell drops below 1, since ValueNoise divides by it: cell 4 with 5
    // octaves runs only cells 4, 2 and 1.
    for (int o = 0; o < octaves && cell >= 1; ++o) {
        sum +=
            ValueNoise(x, y, cell, periodX, periodY, seed + static_cast<uint32_t>(o) * 101u) * amp;
        total += amp;
        amp *= 0.5f;
        cell /= 2;
    }
    return sum / total;
}

// Scans the bounding box and tests each pixel centre (x + 0.5) in radius-normalised coordinates.
// Centre (2, 2) with radii 1 covers exactly pixels (1..2, 1..2); a non-positive radius draws
// nothing.
void ForEllipse(float cx, float cy, float rx, float ry,
                const std::function<void(int x, int y, float u, float v)>& fn) {
    if (rx <= 0 || ry <= 0) return;
    int x0 = static_cast<int>(std::floor(cx - rx)), x1 = static_cast<int>(std::ceil(cx + rx));
    int y0 = static_cast<int>(std::floor(cy - ry)), y1 = static_cast<int>(std::ceil(cy + ry));
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            float u = (static_cast<float>(x) + 0.5f - cx) / rx;
            float v = (static_cast<float>(y) + 0.5f - cy) / ry;
            if (u * u + v * v <= 1.0f) fn(x, y, u, v);
        }
}

// Fills by scanlines sampled at pixel-centre height y + 0.5; the closing edge comes from the
// modulo on the index, and fewer than three points draw nothing.
void ForPolygon(const std::vector<Vec>& pts, const std::function<void(int x, int y)>& fn) {
    if (pts.size() < 3) return;
    float ymin = pts[0].y, ymax = pts[0].y;
    for (const Vec& p : pts) ymin = std::min(ymin, p.y), ymax = std::max(ymax, p.y);
    std::vector<float> xs;
    for (int y = static_cast<int>(std::floor(ymin)); y <= static_cast<int>(std::ceil(ymax)); ++y) {
        float sy = static_cast<float>(y) + 0.5f;
        xs.clear();
        for (size_t i = 0; i < pts.size(); ++i) {
            Vec a = pts[i], b = pts[(i + 1) % pts.size()];
            // Each edge is treated as half-open in y, so a vertex lying exactly on the scanline
            // counts once. Horizontal edges never match, which also keeps b.y - a.y from being
            // zero in the division.
            if ((a.y <= sy && b.y > sy) || (b.y <= sy && a.y > sy))
                xs.push_back(a.x + (sy - a.y) / (b.y - a.y) * (b.x - a.x));
        }
        std::sort(xs.begin(), xs.end());
        // Sorted crossings are taken in pairs (even-odd). A span covers the pixels whose centres
        // lie between the two crossings: crossings 1.2 and 4.8 give pixels 1..4.
        for (size_t i = 0; i + 1 < xs.size(); i += 2) {
            int xa = static_cast<int>(std::ceil(xs[i] - 0.5f));
            int xb = static_cast<int>(std::floor(xs[i + 1] - 0.5f));
            for (int x = xa; x <= xb; ++x) fn(x, y);
        }
    }
}

// The box is the segment's bounds grown by the radius. Each pixel centre is projected onto the
// segment, and t is clamped to 0..1, which gives the round end caps.
void ForSegment(Vec a, Vec b, float radius,
                const std::function<void(int x, int y, float t, float d)>& fn) {
    int x0 = static_cast<int>(std::floor(std::min(a.x, b.x) - radius));
    int x1 = static_cast<int>(std::ceil(std::max(a.x, b.x) + radius));
    int y0 = static_cast<int>(std::floor(std::min(a.y, b.y) - radius));
    int y1 = static_cast<int>(std::ceil(std::max(a.y, b.y) + radius));
    float dx = b.x - a.x, dy = b.y - a.y, len2 = dx * dx + dy * dy;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            float px = static_cast<float>(x) + 0.5f - a.x, py = static_cast<float>(y) + 0.5f - a.y;
            // A zero-length segment gets t = 0, so the shape becomes a disc around a. With a =
            // (0,0), b = (10,0) and radius 2, pixel (12, 0) has t = 1 and d ≈ 2.55, so it is left
            // out.
            float t = len2 > 0 ? Clamp01((px * dx + py * dy) / len2) : 0;
            float ex = px - dx * t, ey = py - dy * t;
            float d = std::sqrt(ex * ex + ey * ey);
            if (d <= radius) fn(x, y, t, d);
        }
}

// Divides the dot product by the normal's length, so any scale works. A zero normal returns 0
// instead of dividing by zero, and faces turned away clamp to 0.
float SurfaceLight(float nx, float ny, float nz) {
    float len = std::sqrt(nx * nx + ny * ny + nz * nz);
    if (len <= 0) return 0;
    return std::max(0.0f, (nx * kLightX + ny * kLightY + nz * kLightZ) / len);
}

float SphereLight(float u, float v, float* specular) {
    // Rebuilds the outward normal of a unit hemisphere from u and v; the max guards pixel centres
    // just outside the rim.
    float z = std::sqrt(std::max(0.0f, 1 - u * u - v * v));
    float d = std::max(0.0f, u * kLightX + v * kLightY + z * kLightZ);
    if (specular) {
        // Reflection of the light about the normal, seen from straight above.
        float rz = 2 * d * z - kLightZ;
        *specular = std::pow(std::max(0.0f, rz), 24.0f);
    }
    // At the centre (u = v = 0), z = 1, d = 0.675 and rz = 0.675, so the exponent 24 leaves almost
    // no specular there.
    return d;
}

// Both arrays hold w·h pixels, all starting empty with zero colour.
Cell::Cell(int w, int h)
    : w_(w), h_(h), rgb_(static_cast<size_t>(w) * h), kind_(static_cast<size_t>(w) * h, Px::Empty) {
}

// Overwrites any kind, glow and veil included. Coordinates outside the cell are dropped, so shapes
// may spill past the edges.
void Cell::Solid(int x, int y, Rgb c) {
    if (!Inside(x, y)) return;
    rgb_[Index(x, y)] = c;
    kind_[Index(x, y)] = Px::Solid;
}

void Cell::Glow(int x, int y, Rgb c) {
    if (!Inside(x, y)) return;
    size_t i = Index(x, y);
    // On an empty or veil pixel the light replaces it, and any veil density is lost. On solid or
    // glow it adds, letting channels exceed 255 until Pack clamps them.
    if (kind_[i] == Px::Empty || kind_[i] == Px::Veil) {
        rgb_[i] = c;
        kind_[i] = Px::Glow;
    } else {
        rgb_[i] = rgb_[i] + c;
    }
}

void Cell::Veil(int x, int y, float density) {
    if (!Inside(x, y) || density <= 0) return;
    size_t i = Index(x, y);
    // The density lives in the r channel. A pixel only moves to a thicker veil; solid and glow
    // pixels are never changed.
    if (kind_[i] == Px::Empty || (kind_[i] == Px::Veil && rgb_[i].r < density)) {
        rgb_[i] = {Clamp01(density), 0, 0};
        kind_[i] = Px::Veil;
    }
}

// Resetting to empty makes Commit leave the sheets untouched at this pixel.
void Cell::Erase(int x, int y) {
    if (!Inside(x, y)) return;
    rgb_[Index(x, y)] = {};
    kind_[Index(x, y)] = Px::Empty;
}

void Cell::Outline(Rgb c, bool diagonals) {
    // Targets are gathered first and painted after the scan. Otherwise pixels outlined earlier
    // would count as solid neighbours and the outline would creep across the cell. Glow and veil
    // pixels next to a solid are replaced as well.
    std::vector<size_t> add;
    for (int y = 0; y < h_; ++y)
        for (int x = 0; x < w_; ++x) {
            if (kind_[Index(x, y)] == Px::Solid) continue;
            bool near = false;
            for (int dy = -1; dy <= 1 && !near; ++dy)
                for (int dx = -1; dx <= 1 && !near; ++dx) {
                    // Skips the centre and, without diagonals, the four corners, leaving a
                    // 4-neighbourhood. Kind reports Empty outside the cell, so border pixels need
                    // no special case.
                    if ((dx == 0 && dy == 0) || (!diagonals && dx != 0 && dy != 0)) continue;
                    near = Kind(x + dx, y + dy) == Px::Solid;
                }
            if (near) add.push_back(Index(x, y));
        }
    for (size_t i : add) {
        rgb_[i] = c;
        kind_[i] = Px::Solid;
    }
}

void Cell::ShadedEllipse(float cx, float cy, float rx, float ry, Rgb dark, Rgb mid, Rgb light) {
    ForEllipse(cx, cy, rx, ry, [&](int x, int y, float u, float v) {
        float shine = 0;
        float l = SphereLight(u, v, &shine);
        // The ellipse is shaded as a hemisphere: the light picks the ramp colour and the specular
        // adds up to 0.6·255 of white, which Pack later clamps.
        Solid(x, y, Ramp(dark, mid, light, l) + Rgb{255, 255, 255} * (shine * 0.6f));
    });
}

void Cell::FillPolygon(const std::vector<Vec>& pts,
                       const std::function<Rgb(int x, int y)>& colour) {
    // The colour callback is asked once per covered pixel, so gradients and textures can be
    // computed per pixel.
    ForPolygon(pts, [&](int x, int y) { Solid(x, y, colour(x, y)); });
}

void Cell::FillPolygon(const std::vector<Vec>& pts, Rgb c) {
    ForPolygon(pts, [&](int x, int y) { Solid(x, y, c); });
}

void Cell::GlowDisc(float cx, float cy, float radius, Rgb c, float power) {
    ForEllipse(cx, cy, radius, radius, [&](int x, int y, float u, float v) {
        // r runs from 0 at the centre to 1 at the rim, so the light fades to nothing there. With
        // power 1.5 at r = 0.75 the strength is 0.25^1.5 = 0.125.
        float r = std::sqrt(u * u + v * v);
        Glow(x, y, c * std::pow(1 - r, power));
    });
}

void Cell::GlowRing(float cx, float cy, float r, float hw, Rgb c) {
    // The enclosing circle has radius r + hw. Multiplying the normalised radius by outer recovers
    // the pixel distance, and d measures the offset from the ring in half-widths.
    float outer = r + hw;
    ForEllipse(cx, cy, outer, outer, [&](int x, int y, float u, float v) {
        float d = std::fabs(std::sqrt(u * u + v * v) * outer - r) / hw;
        // Quadratic falloff: with r = 10 and hw = 2, a pixel at distance 11 has d = 0.5 and gets
        // strength 0.25. Pixels nearer than r - hw have d ≥ 1 and are skipped.
        if (d < 1) Glow(x, y, c * ((1 - d) * (1 - d)));
    });
}

void Cell::Segment(Vec a, Vec b, float radius, Rgb c) {
    ForSegment(a, b, radius, [&](int x, int y, float, float) { Solid(x, y, c); });
}

void Cell::GlowSegment(Vec a, Vec b, float radius, Rgb c, float power) {
    ForSegment(a, b, radius, [&](int x, int y, float, float d) {
        // d / radius runs from 0 on the axis to 1 at the edge, so the strength fades to 0 at the
        // rim.
        Glow(x, y, c * std::pow(1 - d / radius, power));
    });
}

void Commit(Surface& chip, Surface& msk, const Cell& cell, int x, int y) {
    for (int cy = 0; cy < cell.H(); ++cy)
        for (int cx = 0; cx < cell.W(); ++cx) {
            Cell::Px kind = cell.Kind(cx, cy);
            if (kind == Cell::Px::Empty) continue;
            if (kind == Cell::Px::Veil) {
                // Density 0 clears 2 low bits and density 1 clears 7. At 0.6, cleared is 5 and the
                // mask byte is 0xE0; multiplying by 0x010101 copies the byte into all three
                // channels.
                int cleared = 2 + static_cast<int>(std::lround(cell.Density(cx, cy) * 5));
                chip.SetPixel(x + cx, y + cy, velnor::kBlack);
                msk.SetPixel(x + cx, y + cy, ((0xFFu << cleared) & 0xFFu) * 0x010101u);
                continue;
            }
            uint32_t c = Pack(cell.Colour(cx, cy));
            if (kind == Cell::Px::Solid) {
                chip.SetPixel(x + cx, y + cy, c);
                msk.SetPixel(x + cx, y + cy, velnor::kBlack);
                continue;
            }
            // A glow pixel is sized by its brightest channel, and a zero light leaves the sheets
            // alone.
            uint32_t m = std::max({(c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF});
            if (m == 0) continue;
            int bits = 0;
            while ((1u << bits) <= m) ++bits;
            uint32_t keep = (0xFFu << bits) & 0xFFu;
            chip.SetPixel(x + cx, y + cy, c);
            msk.SetPixel(x + cx, y + cy, keep * 0x010101u);
        }
}

void Row(Sheets& s, int x, int y, int w, int h, int frames,
         const std::function<void(Cell&, int)>& paint) {
    // Every frame paints a fresh empty cell, so nothing carries over between frames; frame f lands
    // w·f pixels to the right of x.
    for (int f = 0; f < frames; ++f) {
        Cell c(w, h);
        paint(c, f);
        Commit(s.chip, s.msk, c, x + f * w, y);
    }
}

void Blend(Surface& s, int x, int y, Rgb c, float alpha) {
    if (!s.Contains(x, y)) return;
    // Drops points outside the surface, reads the current pixel back as Rgb and mixes toward c by
    // the clamped alpha.
    s.SetPixel(x, y, Pack(Mix(Get(s, x, y), c, Clamp01(alpha))));
}

void AddLight(Surface& s, int x, int y, Rgb c) {
    if (!s.Contains(x, y)) return;
    // The sum is clamped per channel by Pack, so repeated light saturates at 255.
    s.SetPixel(x, y, Pack(Get(s, x, y) + c));
}

Rgb Get(const Surface& s, int x, int y) {
    return Hex(s.Pixel(x, y));
}

namespace {

// Seven rows of five characters each, where '#' marks an inked font pixel.
struct Glyph {
    char ch;
    std::array<const char*, 7> rows;
};

// clang-format off
constexpr Glyph kFont[] = {
    {'A', {".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
    {'B', {"####.", "#...#", "#...#", "####.", "#...#", "#...#", "####."}},
    {'C', {".###.", "#...#", "#....", "#....", "#....", "#...#", ".###."}},
    {'D', {"####.", "#...#", "#...#", "#...#", "#...#", "#...#", "####."}},
    {'E', {"#####", "#....", "#....", "####.", "#....", "#....", "#####"}},
    {'F', {"#####", "#....", "#....", "####.", "#....", "#....", "#...."}},
    {'G', {".###.", "#...#", "#....", "#.###", "#...#", "#...#", ".####"}},
    {'H', {"#...#", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
    {'I', {".###.", "..#..", "..#..", "..#..", "..#..", "..#..", ".###."}},
    {'J', {"..###", "...#.", "...#.", "...#.", "#..#.", "#..#.", ".##.."}},
    {'K', {"#...#", "#..#.", "#.#..", "##...", "#.#..", "#..#.", "#...#"}},
    {'L', {"#....", "#....", "#....", "#....", "#....", "#....", "#####"}},
    {'M', {"#...#", "##.##", "#.#.#", "#.#.#", "#...#", "#...#", "#...#"}},
    {'N', {"#...#", "#...#", "##..#", "#.#.#", "#..##", "#...#", "#...#"}},
    {'O', {".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
    {'P', {"####.", "#...#", "#...#", "####.", "#....", "#....", "#...."}},
    {'Q', {".###.", "#...#", "#...#", "#...#", "#.#.#", "#..#.", ".##.#"}},
    {'R', {"####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"}},
    {'S', {".####", "#....", "#....", ".###.", "....#", "....#", "####."}},
    {'T', {"#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."}},
    {'U', {"#...#", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
    {'V', {"#...#", "#...#", "#...#", "#...#", "#...#", ".#.#.", "..#.."}},
    {'W', {"#...#", "#...#", "#...#", "#.#.#", "#.#.#", "#.#.#", ".#.#."}},
    {'X', {"#...#", "#...#", ".#.#.", "..#..", ".#.#.", "#...#", "#...#"}},
    {'Y', {"#...#", "#...#", ".#.#.", "..#..", "..#..", "..#..", "..#.."}},
    {'Z', {"#####", "....#", "...#.", "..#..", ".#...", "#....", "#####"}},
    {'0', {".###.", "#...#", "#..##", "#.#.#", "##..#", "#...#", ".###."}},
    {'1', {"..#..", ".##..", "..#..", "..#..", "..#..", "..#..", ".###."}},
    {'2', {".###.", "#...#", "....#", "...#.", "..#..", ".#...", "#####"}},
    {'3', {"#####", "...#.", "..#..", "...#.", "....#", "#...#", ".###."}},
    {'4', {"...#.", "..##.", ".#.#.", "#..#.", "#####", "...#.", "...#."}},
    {'5', {"#####", "#....", "####.", "....#", "....#", "#...#", ".###."}},
    {'6', {"..##.", ".#...", "#....", "####.", "#...#", "#...#", ".###."}},
    {'7', {"#####", "....#", "...#.", "..#..", ".#...", ".#...", ".#..."}},
    {'8', {".###.", "#...#", "#...#", ".###.", "#...#", "#...#", ".###."}},
    {'9', {".###.", "#...#", "#...#", ".####", "....#", "...#.", ".##.."}},
    {'x', {".....", ".....", "#...#", ".#.#.", "..#..", ".#.#.", "#...#"}},
    {'-', {".....", ".....", ".....", ".###.", ".....", ".....", "....."}},
    {'.', {".....", ".....", ".....", ".....", ".....", ".....", "..#.."}},
    {':', {".....", "..#..", ".....", ".....", ".....", "..#..", "....."}},
    {'!', {"..#..", "..#..", "..#..", "..#..", "..#..", ".....", "..#.."}},
    {'/', {"....#", "....#", "...#.", "..#..", ".#...", "#....", "#...."}},
    {' ', {".....", ".....", ".....", ".....", ".....", ".....", "....."}},
};
// clang-format on

const Glyph& Find(char c) {
    // Linear search. Any character not in the table gets the last entry, the blank space, so
    // lowercase letters other than 'x' draw nothing.
    for (const Glyph& g : kFont)
        if (g.ch == c) return g;
    return kFont[std::size(kFont) - 1];
}

} // namespace

// A negative spacing means one font pixel (sx). The advance is 5·sx, plus the bold pixel, plus the
// spacing; the total width drops the trailing spacing but keeps the bold column. "AB" at sx = 2
// gives an advance of 12, w = 22 and h = 14.
Glyphs RenderText(const std::string& text, int sx, int sy, bool bold, int spacing) {
    if (spacing < 0) spacing = sx;
    int extra = bold ? 1 : 0;
    int adv = 5 * sx + extra + spacing;
    Glyphs g;
    g.w = text.empty() ? 0 : static_cast<int>(text.size()) * adv - spacing;
    g.h = 7 * sy;
    g.on.assign(static_cast<size_t>(g.w) * g.h, 0);
    for (size_t i = 0; i < text.size(); ++i) {
        const Glyph& gl = Find(text[i]);
        int ox = static_cast<int>(i) * adv;
        for (int r = 0; r < 7; ++r)
            for (int c = 0; c < 5; ++c) {
                if (gl.rows[static_cast<size_t>(r)][c] != '#') continue;
                // Each inked font pixel becomes an sy by (sx + extra) block; in bold, the extra
                // column overlaps the next font pixel or lands in the space kept for it.
                for (int y = 0; y < sy; ++y)
                    for (int x = 0; x < sx + extra; ++x)
                        g.on[static_cast<size_t>(r * sy + y) * g.w + ox + c * sx + x] = 1;
            }
    }
    return g;
}

Glyphs Smooth2x(const Glyphs& g) {
    Glyphs out;
    out.w = g.w * 2;
    out.h = g.h * 2;
    out.on.assign(static_cast<size_t>(out.w) * out.h, 0);
    for (int y = 0; y < g.h; ++y)
        for (int x = 0; x < g.w; ++x) {
            // a is above, b right, c left and d below, and At returns false outside the grid. q
            // holds the top-left, top-right, bottom-left and bottom-right sub-pixels, placed with
            // k / 2 as the row and k % 2 as the column.
            bool p = g.At(x, y), a = g.At(x, y - 1), b = g.At(x + 1, y), c = g.At(x - 1, y),
                 d = g.At(x, y + 1);
            bool q[4] = {p, p, p, p};
            if (c == a && c != d && a != b) q[0] = a;
            if (a == b && a != c && b != d) q[1] = b;
            if (d == c && d != b && c != a) q[2] = c;
            if (b == d && b != a && d != c) q[3] = d;
            for (int k = 0; k < 4; ++k)
                out.on[static_cast<size_t>(y * 2 + k / 2) * out.w + x * 2 + k % 2] = q[k];
        }
    return out;
}

Glyphs Enlarge(const Glyphs& g, int factor) {
    Glyphs out;
    out.w = g.w * factor;
    out.h = g.h * factor;
    out.on.assign(static_cast<size_t>(out.w) * out.h, 0);
    // Each output pixel reads the source at integer-divided coordinates; with factor 3, output
    // columns 0..2 all copy source column 0.
    for (int y = 0; y < out.h; ++y)
        for (int x = 0; x < out.w; ++x)
            out.on[static_cast<size_t>(y) * out.w + x] = g.At(x / factor, y / factor);
    return out;
}

void DrawText(Surface& s, int x, int y, const Glyphs& g, const TextStyle& st) {
    int o = st.outlineWidth;
    // Tests the square of side 2o + 1 around a pixel, so the outline also fills diagonal corners.
    // The loops below run o pixels past every edge to leave room for it.
    auto outlined = [&](int gx, int gy) {
        for (int dy = -o; dy <= o; ++dy)
            for (int dx = -o; dx <= o; ++dx)
                if (g.At(gx + dx, gy + dy)) return true;
        return false;
    };
    // The shadow goes down first and is blended, offset on both axes, over the whole outlined
    // silhouette; the face and outline are then written over it opaquely.
    if (st.shadow > 0)
        for (int gy = -o; gy < g.h + o; ++gy)
            for (int gx = -o; gx < g.w + o; ++gx)
                if (outlined(gx, gy))
                    Blend(s, x + gx + st.shadow, y + gy + st.shadow, Rgb{0, 0, 8}, st.shadowAlpha);
    for (int gy = -o; gy < g.h + o; ++gy)
        for (int gx = -o; gx < g.w + o; ++gx) {
            if (!g.At(gx, gy)) {
                if (o > 0 && outlined(gx, gy)) s.SetPixel(x + gx, y + gy, Pack(st.outline));
                continue;
            }
            // t runs from 0 on the top row to 1 on the bottom row, and a one-row grid uses 0 to
            // avoid dividing by zero.
            float t = g.h > 1 ? static_cast<float>(gy) / static_cast<float>(g.h - 1) : 0;
            Rgb c = Mix(st.top, st.bottom, t);
            // Top edges brighten most and left edges less; bottom edges darken most and right
            // edges less, matching the upper-left light direction.
            if (st.bevel) {
                if (!g.At(gx, gy - 1))
                    c = Mix(c, Rgb{255, 255, 255}, 0.55f);
                else if (!g.At(gx - 1, gy))
                    c = Mix(c, Rgb{255, 255, 255}, 0.25f);
                if (!g.At(gx, gy + 1))
                    c = c * 0.6f;
                else if (!g.At(gx + 1, gy))
                    c = c * 0.78f;
            }
            s.SetPixel(x + gx, y + gy, Pack(c));
        }
}

void DrawTextCentred(Surface& s, int cx, int y, const std::string& text, int scale,
                     const TextStyle& style, bool bold) {
    // With the default spacing and x = cx - w / 2, a 23-pixel-wide text at cx = 100 starts at 89
    // and ends at 111, with pixel 100 in the middle.
    Glyphs g = RenderText(text, scale, scale, bold);
    DrawText(s, cx - g.w / 2, y, g, style);
}

} // namespace art
