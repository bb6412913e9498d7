// The stage maps (title, stage 1, selection pages) and the backdrop around a small game screen.
#include "art.h"
#include "paint.h"
#include "palette.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace art {
namespace {

using palette::kWhite;

// Casts an int to float, which the pixel maths below needs for nearly every coordinate.
float F(int v) {
    return static_cast<float>(v);
}

// ---- Space ---------------------------------------------------------------------------------

// Deep-space gradient, faint nebula and stars over the whole surface.
void Space(Surface& s, uint32_t seed, float nebula) {
    // The gradient and nebula cover every pixel first and the stars follow in a second pass,
    // because a star's arms light the pixels to its right and below, and the first pass would
    // paint over them if both ran in one loop.
    for (int y = 0; y < s.Height(); ++y)
        for (int x = 0; x < s.Width(); ++x) {
            float t = F(y) / F(s.Height());
            Rgb c = Ramp(Rgb{4, 4, 20}, Rgb{14, 8, 38}, Rgb{4, 6, 18}, t);
            // n decides where the nebula lies and m decides its hue between purple and blue; the
            // offset of 500 and the different seed keep the two patterns apart.
            float n = Fbm(F(x), F(y), 64, 5, 0, 0, seed);
            float m = Fbm(F(x) + 500, F(y), 32, 4, 0, 0, seed + 7);
            // Zero wherever n is at most 0.45, full at 0.8, then scaled by `nebula`, so a nebula
            // of 0 leaves only the gradient.
            float cloud = SmoothStep(0.45f, 0.8f, n) * nebula;
            c = c + Mix(Rgb{90, 20, 110}, Rgb{20, 70, 140}, m) * (cloud * 0.7f);
            s.SetPixel(x, y, Pack(c));
        }
    for (int y = 0; y < s.Height(); ++y)
        for (int x = 0; x < s.Width(); ++x) {
            // Only pixels whose Rand01 value passes 0.9965 become stars. b spreads that top band
            // over 0..1: r = 0.99825 gives b = 0.5 and a brightness of 0.35 + 0.325 = 0.675 times
            // the tint.
            float r = Rand01(x, y, seed + 99);
            if (r > 0.9965f) {
                float b = (r - 0.9965f) / 0.0035f;
                Rgb tint = Mix(Rgb{170, 190, 255}, Rgb{255, 230, 200}, Rand01(x, y, seed + 5));
                AddLight(s, x, y, tint * (0.35f + 0.65f * b));
                // Only the brightest stars get a cross, with arms 1 and 2 pixels out at 0.45 and
                // 0.225 of the tint.
                if (b > 0.93f) {
                    for (int k = 1; k <= 2; ++k) {
                        Rgb arm = tint * (0.45f / F(k));
                        AddLight(s, x + k, y, arm);
                        AddLight(s, x - k, y, arm);
                        AddLight(s, x, y + k, arm);
                        AddLight(s, x, y - k, arm);
                    }
                }
            }
        }
}

// A planet lit from the direction (lx, ly), with continents, clouds and a glowing rim.
void Planet(Surface& s, float cx, float cy, float r, float lx, float ly, uint32_t seed) {
    // lz completes a unit light vector from lx and ly; the max keeps the root from going negative
    // when lx² + ly² exceeds 1. For the title planet, lx = 0.62 and ly = -0.55 give lz ≈ 0.56.
    float lz = std::sqrt(std::max(0.0f, 1 - lx * lx - ly * ly));
    // The ellipse reaches 6 pixels past the planet to hold the glow ring. d turns ForEllipse's u,
    // v back into pixels by the r + 6 radius they were taken over.
    ForEllipse(cx, cy, r + 6, r + 6, [&](int x, int y, float u, float v) {
        float d = std::sqrt(u * u + v * v) * (r + 6);
        float nx = (F(x) + 0.5f - cx) / r, ny = (F(y) + 0.5f - cy) / r;
        // Past the surface, glow falls from 1 at the edge to 0 six pixels out, and it is squared.
        // nx and ny pass 1 here, and `lit` has 0.6 added to the light term, so the ring still
        // shows faintly on the unlit side.
        if (d > r) {
            float glow = 1 - (d - r) / 6;
            float lit = Clamp01(0.3f + nx * lx + ny * ly + 0.3f);
            Blend(s, x, y, Rgb{90, 170, 255}, glow * glow * 0.8f * lit);
            return;
        }
        float nz = std::sqrt(std::max(0.0f, 1 - nx * nx - ny * ny));
        // A Lambert term: the dot product of the sphere normal and the light, clamped at zero on
        // the night side.
        float light = std::max(0.0f, nx * lx + ny * ly + nz * lz);
        // Surface coordinates that bend round the sphere.
        float sx = nx / (nz + 0.35f) * 140, sy = ny / (nz + 0.35f) * 140;
        // After the bend, sx ≈ 104 nx at the centre (nz = 1) but 400 nx at the limb (nz = 0), so
        // continents crowd toward the edge as on a globe.
        float land = Fbm(sx, sy, 48, 5, 0, 0, seed);
        float cloud = Fbm(sx * 1.6f + 90, sy * 3.0f, 40, 4, 0, 0, seed + 3);
        // Noise above 0.53 is land, shading from green to tan with height. Below it is ocean,
        // brighter toward the coast as land / 0.53 nears 1.
        Rgb c = land > 0.53f
                    ? Mix(Rgb{60, 110, 50}, Rgb{170, 150, 100}, SmoothStep(0.53f, 0.7f, land))
                    : Mix(Rgb{10, 40, 110}, Rgb{30, 90, 170}, land / 0.53f);
        // The cloud field is stretched 1.6 times across and 3 times down, which draws it into
        // bands, and it covers at most 90 percent where it passes 0.55.
        c = Mix(c, Rgb{240, 245, 255}, SmoothStep(0.55f, 0.75f, cloud) * 0.9f);
        // rim is 0 at the centre and 1 at the limb. The blue atmosphere term keeps 0.2 of it even
        // where light is 0, and the 0.06 floor keeps the night side from going fully black.
        float rim = std::pow(1 - nz, 3.0f);
        c = c * (0.06f + 0.94f * light) + Rgb{60, 140, 255} * (rim * (0.2f + light));
        s.SetPixel(x, y, Pack(c));
    });
}

// The light comes from the upper left: negative u and v raise l. The crater seed is fixed, so
// every moon takes its texture from the same noise.
void Moon(Surface& s, float cx, float cy, float r) {
    ForEllipse(cx, cy, r, r, [&](int x, int y, float u, float v) {
        float l = std::max(0.0f, -u * 0.7f - v * 0.4f +
                                     std::sqrt(std::max(0.0f, 1 - u * u - v * v)) * 0.6f);
        float crater = Fbm(F(x) * 3, F(y) * 3, 16, 3, 0, 0, 404);
        Rgb c = Mix(Rgb{90, 88, 96}, Rgb{200, 196, 190}, crater) * (0.08f + 0.92f * l);
        s.SetPixel(x, y, Pack(c));
    });
}

// Additive light falling from c at the centre to nothing at the edge as (1 - d)^2.2. The title
// screen stacks a wide dim spot and a small hot one for a sun.
void GlowSpot(Surface& s, float cx, float cy, float r, Rgb c) {
    ForEllipse(cx, cy, r, r, [&](int x, int y, float u, float v) {
        float d = std::sqrt(u * u + v * v);
        AddLight(s, x, y, c * std::pow(1 - d, 2.2f));
    });
}

// ---- Stage 1 terrain ----------------------------------------------------------------------

constexpr int kLoop = 3760; // rows before the map repeats: the wrap shows the same 240 rows

// Weight of a region centred on row `at` of the loop, reaching `half` rows each way.
float Region(int y, float at, float half) {
    // Distance is measured both ways round the loop, so the sea centred on row 40 also weighs rows
    // near kLoop and the wrap has no seam. The weight is 1 within 0.6 * half and 0 from half on:
    // Region(y, 40, 360) is full for d below 216 and zero from 360.
    float d = std::fabs(F(y) - at);
    d = std::min(d, F(kLoop) - d);
    return 1 - SmoothStep(half * 0.6f, half, d);
}

// Columns clamp to the edge, so filters repeat the border pixel. Rows wrap, with the double modulo
// so that negatives wrap too: y = -1 becomes row 3759.
size_t LoopIndex(int x, int y) {
    x = std::clamp(x, 0, 319);
    y = ((y % kLoop) + kLoop) % kLoop;
    return static_cast<size_t>(y) * 320 + static_cast<size_t>(x);
}

// Both grids hold 320 * kLoop values, row-major, indexed through LoopIndex.
struct Terrain {
    std::vector<float> elev;   // 0..1; water below 0.5
    std::vector<float> smooth; // the same without its finest detail, for the depth of water
    float At(int x, int y) const { return elev[LoopIndex(x, y)]; }
    float SmoothAt(int x, int y) const { return smooth[LoopIndex(x, y)]; }
};

// Three passes of a box blur of the given radius, across the columns and along the loop.
std::vector<float> Blurred(const std::vector<float>& src, int radius) {
    // Three box passes come close to a Gaussian. Each pass blurs a into b across the columns, then
    // b back into a along the rows, so the result ends in a. Rows wrap and columns clamp, so the
    // blur has no seam at the loop. With radius 4, each sample averages 9 values.
    std::vector<float> a = src, b(src.size());
    const float n = static_cast<float>(2 * radius + 1);
    for (int pass = 0; pass < 3; ++pass) {
        for (int y = 0; y < kLoop; ++y)
            for (int x = 0; x < 320; ++x) {
                float sum = 0;
                for (int k = -radius; k <= radius; ++k) sum += a[LoopIndex(x + k, y)];
                b[LoopIndex(x, y)] = sum / n;
            }
        for (int y = 0; y < kLoop; ++y)
            for (int x = 0; x < 320; ++x) {
                float sum = 0;
                for (int k = -radius; k <= radius; ++k) sum += b[LoopIndex(x, y + k)];
                a[LoopIndex(x, y)] = sum / n;
            }
    }
    return a;
}

// t makes one full turn over the loop, and the sines have whole-number frequencies of 4 and 11, so
// they meet themselves at the wrap. The centre line ranges about 150 ± 110, roughly columns 40 to
// 260.
float RiverXAt(int y) {
    float t = F(y) * 2 * kPi / F(kLoop);
    return 150 + 70 * std::sin(t * 4) + 25 * std::sin(t * 11 + 1.3f) +
           30 * (ValueNoise(0, F(y), 40, 0, kLoop, 71) - 0.5f);
}

struct Weights {
    float sea, forest, farm, base, desert;
};

// Region centres: sea at row 40, forest at 900 and again at 3250 (next to the sea across the
// wrap), farmland at 1600, base at 2200, desert at 2800.
Weights WeightsAt(int y) {
    Weights w{};
    w.sea = Region(y, 40, 360);
    w.forest = std::max(Region(y, 900, 420), Region(y, 3250, 330));
    w.farm = Region(y, 1600, 330);
    w.base = Region(y, 2200, 330);
    w.desert = Region(y, 2800, 330);
    return w;
}

// The river runs from the northern coast through the forest and the farmland into a lake, and
// from a lake in the southern forest back to the sea.
float RiverAmount(int y) {
    // span rises over the 10 rows before a and falls over the 10 rows after b. The two spans end
    // at 1790 and begin near 2970, next to the lakes drawn at rows 1812 and 2960.
    auto span = [y](float a, float b) {
        return SmoothStep(a - 10, a, F(y)) * (1 - SmoothStep(b, b + 10, F(y)));
    };
    return std::max(span(330, 1790), span(2980, 3460));
}

Terrain BuildTerrain() {
    Terrain t;
    t.elev.resize(static_cast<size_t>(320) * kLoop);
    for (int y = 0; y < kLoop; ++y) {
        Weights w = WeightsAt(y);
        for (int x = 0; x < 320; ++x) {
            // Noise in the range 0..kLoop on y, the same range passed to ValueNoise and Fbm
            // throughout this file.
            float n = Fbm(F(x), F(y), 80, 6, 0, kLoop, 11);
            // The coast bends: the sea reaches further inland on some columns.
            int bend = static_cast<int>(70 * std::sin(F(x) * 0.018f + 0.7f) +
                                        90 * (ValueNoise(F(x), F(y), 80, 0, kLoop, 12) - 0.5f));
            // The per-column bend shifts the row used for the sea weight by roughly ±115 rows,
            // which makes the coastline ragged instead of straight across.
            float sea = Region(y + bend, 40, 360);
            // Inland with n = 0.5, e = 0.65; on full sea, 0.28. Inland water needs n below 0.3125.
            // The base and desert add 0.12, which lifts them further from water.
            float e = 0.5f + (n - 0.5f) * 0.8f + 0.15f - 0.37f * sea + 0.12f * (w.base + w.desert);
            t.elev[static_cast<size_t>(y) * 320 + x] = e;
        }
    }
    // Lakes where the rivers end.
    for (const Vec& lake : {Vec{RiverXAt(1800), 1812}, Vec{RiverXAt(2970), 2960}})
        ForEllipse(lake.x, lake.y, 34, 24, [&](int x, int y, float u, float v) {
            // The column check keeps writes within the 320 columns; for these two centres the rows
            // stay inside the loop.
            if (x < 0 || x >= 320) return;
            float wob = 0.15f * (ValueNoise(F(x), F(y), 10, 0, 0, 13) - 0.5f);
            float d = std::sqrt(u * u + v * v) + wob;
            float& e = t.elev[static_cast<size_t>(y) * 320 + x];
            // The floor is 0.38 at the centre, and 0.38 + 0.2d stays below 0.5 for d under about
            // 0.6, so that part is water. The min only lowers ground and never fills water that is
            // already there.
            e = std::min(e, 0.38f + 0.2f * d);
        });
    // The smooth copy is taken after the lakes are cut, so their depth shading follows them too.
    t.smooth = Blurred(t.elev, 4);
    return t;
}

constexpr int kSwellCrests = 300; // crests along the loop: one every 12.5 rows, and no seam

// Swells roll in from the open sea as long crests. The side of a crest that faces the light
// shines, the side behind it lies in shade, and calm patches break the crests into waves.
struct Swell {
    float body, shine, shade, whitecap;
};

// There are 300 crests over the loop, so the phase at row kLoop is a whole number of turns and the
// swells join at the wrap. bend moves a crest by up to about 2.5 crest spacings, and `waves` fades
// it in calm patches.
Swell SwellAt(int x, int y) {
    float fx = F(x), fy = F(y);
    float bend = 2.5f * Fbm(fx, fy, 80, 3, 0, kLoop, 33) + 0.35f * std::sin(fx * 0.045f);
    float phase = 2 * kPi * (fy * kSwellCrests / F(kLoop) + bend);
    float waves = SmoothStep(0.35f, 0.6f, ValueNoise(fx * 0.5f, fy, 20, 0, kLoop, 34));
    float caps = SmoothStep(0.72f, 0.85f, ValueNoise(fx * 0.7f, fy, 10, 0, kLoop, 35));
    Swell s;
    s.body = std::sin(phase + 0.5f) * waves;
    // The 7th power keeps shine to a thin line at each crest top. shade uses a phase 1.3 radians
    // behind it, so it falls on the back of the crest. Whitecaps appear only where shine and the
    // caps noise, above 0.72, meet.
    s.shine = std::pow(std::max(0.0f, s.body), 7.0f);
    s.shade = std::pow(std::max(0.0f, std::sin(phase - 0.8f)), 4.0f) * waves;
    s.whitecap = s.shine * caps;
    return s;
}

// Water by its depth below the shore line: turquoise over the shallows, deep blue further out,
// swells (as strong as `swell`) and bands of surf along the shore. `smoothDepth` is the depth
// without its finest detail, which the colour and the surf follow.
Rgb WaterColour(int x, int y, float depth, float smoothDepth, float swell) {
    using namespace palette;
    // Colour follows the smoothed depth, so fine elevation noise does not speckle it: shallows
    // turn to sea over depths 0 to 0.09, then sea turns to deep sea from 0.09 to 0.24.
    Rgb c = Mix(kShallows, kSea, SmoothStep(0.0f, 0.09f, smoothDepth));
    c = Mix(c, kDeepSea, SmoothStep(0.09f, 0.24f, smoothDepth));
    c = c * (0.95f + 0.1f * Fbm(F(x), F(y), 80, 2, 0, kLoop, 36));
    Swell s = SwellAt(x, y);
    // Waves flatten in the surf.
    float calm = swell * (1 - 0.5f * SmoothStep(0.02f, 0.0f, smoothDepth));
    // calm, from the line above, is the full `swell` at a depth of 0.02 or more and half of it at
    // the shore line.
    c = c * (1 + 0.05f * s.body * calm);
    c = Mix(c, kWaveLight, 0.4f * s.shine * calm) * (1 - 0.14f * s.shade * calm);
    c = Mix(c, kFoam, 0.7f * s.whitecap * calm);
    // Surf: lines of foam that follow the shore, fading out to sea.
    float band =
        std::sin(2 * kPi * smoothDepth / 0.017f - 6 * ValueNoise(F(x), F(y), 16, 0, kLoop, 37));
    // Across depth the band sine repeats every 0.017, so its stripes follow the depth contours,
    // and the noise shifts them by up to 6 radians. The surf fades out by a depth of 0.032, which
    // leaves about two lines of foam.
    float surf = SmoothStep(0.032f, 0.0f, smoothDepth) * SmoothStep(0.6f, 0.9f, band);
    c = Mix(c, kFoam, 0.65f * surf);
    // This uses the raw depth, so foam hugs the exact water line: 0.85 at depth 0, 0.35 at 0.01.
    if (depth < 0.01f) c = Mix(c, kFoam, 0.85f - depth * 50);
    return c;
}

// Rows of plots are 34 pixels tall. Each row gets its own offset (0..39) and plot width (26..47)
// from Hash. For example, with an offset of 10 and a width of 30, x = 50 gives plot 2 and lx = 0,
// which is hedge.
Rgb FieldColour(int x, int y) {
    // Patchwork: rows of plots, each row with its own plot widths.
    int band = y / 34;
    int offset = static_cast<int>(Hash(band, 0, 501) % 40);
    int width = 26 + static_cast<int>(Hash(band, 1, 501) % 22);
    int plot = (x + offset) / width;
    int lx = (x + offset) % width, ly = y % 34;
    if (lx == 0 || ly == 0) return Rgb{60, 90, 40};  // hedge
    if (lx == 1 || ly == 1) return Rgb{90, 120, 60}; // hedge's lit side
    // Each plot picks one of five crops from its plot and row numbers; the patterns multiplied in
    // below add stubble, furrows or drills.
    uint32_t kind = Hash(plot, band, 502) % 5;
    float n = ValueNoise(F(x), F(y), 8, 0, kLoop, 503);
    switch (kind) {
    case 0:
        return Mix(Rgb{200, 176, 86}, Rgb{220, 200, 110}, n) * (((x + y) % 3 == 0) ? 0.9f : 1.0f);
    case 1: return Mix(Rgb{96, 146, 58}, Rgb{120, 164, 70}, n);
    case 2: return Mix(Rgb{118, 86, 54}, Rgb{136, 100, 62}, n) * ((y % 3 == 0) ? 0.82f : 1.0f);
    case 3: return Mix(Rgb{150, 170, 80}, Rgb{170, 186, 96}, n) * ((x % 4 == 0) ? 0.9f : 1.0f);
    default: return Mix(Rgb{78, 128, 60}, Rgb{104, 146, 70}, n);
    }
}

Rgb ForestColour(int x, int y) {
    float n = Fbm(F(x), F(y), 8, 3, 0, kLoop, 601);
    float m = Fbm(F(x) + 1, F(y) + 1, 8, 3, 0, kLoop, 601);
    // m samples the same noise one pixel down and to the right, so n - m is a rough slope. Scaled
    // by 14, it lights crowns toward the upper left, with brightness from 0.85 to 1.25.
    float shade = (n - m) * 14;
    Rgb c = Mix(Rgb{22, 62, 30}, Rgb{58, 108, 44}, n);
    return c * (0.85f + Clamp01(0.5f + shade) * 0.4f);
}

Rgb DesertColour(int x, int y) {
    float warp = Fbm(F(x), F(y), 40, 3, 0, kLoop, 701) * 20;
    // Dunes are diagonal sine ridges, bent by a warp of up to 20 units.
    float dune = std::sin((F(x) * 0.25f + F(y) * 0.6f + warp) * 0.9f);
    Rgb c = Mix(palette::kDuneShade, palette::kDuneLight, 0.5f + 0.5f * dune);
    float n = ValueNoise(F(x), F(y), 3, 0, kLoop, 702);
    return c * (0.94f + 0.1f * n);
}

Rgb ConcreteColour(int x, int y) {
    float n = Fbm(F(x), F(y), 16, 3, 0, kLoop, 801);
    Rgb c = Mix(Rgb{118, 120, 116}, Rgb{150, 150, 144}, n);
    // Joints every 24 pixels mark out the concrete slabs.
    if (x % 24 == 0 || y % 24 == 0) c = c * 0.82f;
    return c;
}

// A surface that wraps vertically on the loop, for objects placed on the terrain.
struct LoopCanvas {
    // A reference to the map. Set and At wrap the row onto the loop; Darken and Rect also skip
    // columns outside 0..319.
    Surface& s;
    void Set(int x, int y, Rgb c) { s.SetPixel(x, ((y % kLoop) + kLoop) % kLoop, Pack(c)); }
    Rgb At(int x, int y) const { return Get(s, x, ((y % kLoop) + kLoop) % kLoop); }
    void Darken(int x, int y, float f) {
        if (x >= 0 && x < 320) Set(x, y, At(x, y) * f);
    }
    void Rect(int x0, int y0, int w, int h, Rgb c) {
        for (int y = y0; y < y0 + h; ++y)
            for (int x = x0; x < x0 + w; ++x)
                if (x >= 0 && x < 320) Set(x, y, c);
    }
    // Shadow cast to the lower right.
    void Shadow(int x0, int y0, int w, int h, int off) {
        for (int y = y0 + off; y < y0 + h + off; ++y)
            for (int x = x0 + off; x < x0 + w + off; ++x) Darken(x, y, 0.55f);
    }
};

void Building(LoopCanvas& c, int x0, int y0, int w, int h, Rgb roof) {
    // The shadow goes down first, so the roof covers the part of it that lies under the building.
    c.Shadow(x0, y0, w, h, 3);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // The left half is lit at 1.08 and the right at 0.82. Below, the top and left edges
            // are lightened and the bottom and right darkened, for a bevel.
            float lit = x < w / 2 ? 1.08f : 0.82f; // a ridge along the middle
            Rgb col = roof * lit;
            if (x == 0 || y == 0) col = Mix(col, kWhite, 0.3f);
            if (x == w - 1 || y == h - 1) col = col * 0.6f;
            c.Set(x0 + x, y0 + y, col);
        }
}

void Hangar(LoopCanvas& c, int x0, int y0, int w, int h) {
    c.Shadow(x0, y0, w, h, 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // u runs from -1 to 1 across the hangar. l comes out near 1 at the left edge (clamped
            // from 1.05), 0.85 in the middle and 0.05 at the right, so the arch looks lit from the
            // left. Every fourth row is a darker rib.
            float u = (F(x) + 0.5f) / F(w) * 2 - 1; // arched roof across its width
            float l = Clamp01(0.55f - u * 0.5f + std::sqrt(std::max(0.0f, 1 - u * u)) * 0.3f);
            Rgb col = Ramp(Rgb{50, 62, 58}, Rgb{110, 130, 118}, Rgb{200, 214, 200}, l);
            if (y % 4 == 0) col = col * 0.85f;
            if (y == 0 || y == h - 1) col = col * 0.5f;
            c.Set(x0 + x, y0 + y, col);
        }
}

void Tank(LoopCanvas& c, float cx, float cy, float r) {
    // A shadow 3 pixels down and right, drawn before the tank body. SphereLight gets u, v scaled
    // by 0.7, which flattens the dome's shading.
    ForEllipse(cx + 3, cy + 3, r, r, [&](int x, int y, float, float) { c.Darken(x, y, 0.55f); });
    ForEllipse(cx, cy, r, r, [&](int x, int y, float u, float v) {
        float l = SphereLight(u * 0.7f, v * 0.7f);
        Rgb col = Ramp(Rgb{70, 72, 70}, Rgb{170, 170, 160}, Rgb{240, 240, 230}, l);
        // A dark ring at 0.55 of the radius.
        if (std::fabs(std::sqrt(u * u + v * v) - 0.55f) < 0.08f) col = col * 0.75f;
        c.Set(x, y, col);
    });
}

// Height of a crater's ground at d radii from its centre, in radii: a bowl inside a raised rim
// of thrown-out earth. `slope` receives the derivative along d.
float CraterHeight(float d, float* slope) {
    // The bowl is 0.34 radii deep at the centre and rises as a parabola to 0 at d = 1. The rim is
    // a Gaussian 0.12 high, centred on d = 1 and about 0.24 wide. At d = 0.5, the height is -0.255
    // plus a ridge of about 0.0016.
    const float bowl = 0.34f, rim = 0.12f, rimWidth = 0.24f;
    float inside = d < 1 ? -bowl * (1 - d * d) : 0;
    float q = (d - 1) / rimWidth;
    float ridge = rim * std::exp(-q * q);
    // The slope is the derivative of both terms: 2 * bowl * d inside the bowl, and -2q / rimWidth
    // times the ridge.
    if (slope) *slope = (d < 1 ? 2 * bowl * d : 0) - ridge * 2 * q / rimWidth;
    return inside + ridge;
}

// Whether the ridge of the rim stands between a point of the crater (in radii) and the light.
bool InCraterShadow(float px, float py) {
    // Steps from the point toward (kLightX, kLightY), 0.05 radii at a time, out to 2.2 radii,
    // while the ray climbs by kLightZ / horizontal per unit. The point is in shadow if the crater
    // surface rises above the ray. Heights are in radii, so every crater size casts the same
    // shadow shape.
    const float horizontal = std::hypot(kLightX, kLightY);
    const float dx = kLightX / horizontal, dy = kLightY / horizontal, rise = kLightZ / horizontal;
    float h0 = CraterHeight(std::hypot(px, py), nullptr);
    for (float s = 0.05f; s < 2.2f; s += 0.05f)
        if (CraterHeight(std::hypot(px + dx * s, py + dy * s), nullptr) > h0 + rise * s)
            return true;
    return false;
}

// A crater lit from the upper left: the rim's outer slope and the bowl's far wall catch the
// light, the near wall and the floor behind the rim lie in shadow.
void Crater(LoopCanvas& c, float cx, float cy, float r) {
    const float reach = 1.6f;
    ForEllipse(cx, cy, r * reach, r * reach, [&](int x, int y, float, float) {
        // px and py are in crater radii. The 0.001 floor on d keeps the division below finite at
        // the centre.
        float px = (F(x) + 0.5f - cx) / r, py = (F(y) + 0.5f - cy) / r;
        float d = std::max(0.001f, std::hypot(px, py));
        float slope = 0;
        CraterHeight(d, &slope);
        // The gradient is slope along the radius, so the normal passed to SurfaceLight is (-slope
        // * px / d, -slope * py / d, 1), and the result is divided by kLightZ.
        float light = SurfaceLight(-slope * px / d, -slope * py / d, 1) / kLightZ;
        // The shadow test runs only within 1.3 radii.
        if (d < 1.3f && InCraterShadow(px, py)) light *= 0.45f;
        // The crater is tinted over what is already on the canvas, so overlapping craters stack.
        Rgb ground = c.At(x, y);
        // Churned earth in the bowl, fresh sand thrown over the rim.
        if (d < 1) ground = Mix(ground, palette::kCraterFloor, 0.45f * SmoothStep(1.0f, 0.6f, d));
        ground = Mix(ground, palette::kDuneLight, 0.2f * SmoothStep(1.5f, 1.05f, d));
        Rgb lit = ground * std::clamp(light, 0.35f, 1.4f);
        // The lit colour is used fully up to 1.25 radii and fades back to plain ground at 1.6,
        // where the ellipse ends.
        c.Set(x, y, Mix(ground, lit, SmoothStep(reach, reach - 0.35f, d)));
    });
}

void Road(LoopCanvas& c, int y0, int y1, float x0, float x1, int width) {
    for (int y = y0; y <= y1; ++y) {
        // t runs 0..1 down the road, and the max keeps a one-row road from dividing by zero. The
        // cosine eases the centre line from x0 to x1, flat at both ends.
        float t = F(y - y0) / F(std::max(1, y1 - y0));
        float cx = x0 + (x1 - x0) * (0.5f - 0.5f * std::cos(t * kPi));
        for (int x = static_cast<int>(cx) - width / 2 - 1;
             x <= static_cast<int>(cx) + width / 2 + 1; ++x) {
            int dx = std::abs(x - static_cast<int>(cx));
            // With width 6, columns within 3 of the centre are asphalt (7 pixels) and the columns
            // 4 out are a sandy verge. The middle column carries a dash, 6 rows on and 6 off.
            if (dx > width / 2)
                c.Set(x, y, Rgb{150, 140, 110});
            else
                c.Set(x, y, (dx == 0 && (y / 6) % 2 == 0) ? Rgb{230, 220, 150} : Rgb{74, 74, 78});
        }
    }
}

void Runway(LoopCanvas& c, int x0, int y0, int w, int h) {
    // A 2-pixel apron round the runway, which the asphalt then covers.
    c.Rect(x0 - 2, y0 - 2, w + 4, h + 4, Rgb{96, 100, 96});
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x) {
            float n = ValueNoise(F(x), F(y), 6, 0, kLoop, 901);
            Rgb col = Mix(Rgb{52, 54, 58}, Rgb{72, 74, 78}, n);
            int lx = x - x0, ly = y - y0;
            bool centre = std::abs(lx - w / 2) <= 0 && (ly / 10) % 2 == 0;
            // The centre line is the single column w / 2 (column 17 at width 34), dashed every 10
            // rows. The thresholds fill the first and last 14 rows with 2-on, 2-off bars, and
            // columns 1 and w - 2 are the edge lines.
            bool threshold = (ly < 14 || ly >= h - 14) && lx > 2 && lx < w - 3 && lx % 4 < 2;
            if (centre || threshold || lx == 1 || lx == w - 2) col = Rgb{225, 225, 215};
            c.Set(x, y, col);
        }
}

void Helipad(LoopCanvas& c, float cx, float cy) {
    ForEllipse(cx, cy, 11, 11, [&](int x, int y, float u, float v) {
        float d = std::sqrt(u * u + v * v);
        // A yellow ring between 0.82 and 0.94 of the 11-pixel radius, on grey.
        Rgb col = d > 0.82f && d < 0.94f ? Rgb{235, 200, 60} : Rgb{70, 74, 80};
        c.Set(x, y, col);
    });
    // The glyph is moved 2 pixels left and 3 up from the centre, then drawn in white.
    Glyphs h = RenderText("H", 1, 1);
    for (int y = 0; y < h.h; ++y)
        for (int x = 0; x < h.w; ++x)
            if (h.At(x, y))
                c.Set(static_cast<int>(cx) - 2 + x, static_cast<int>(cy) - 3 + y, kWhite);
}

// Trees dotted along forest edges and in fields: round crowns with shadows.
void Tree(LoopCanvas& c, float cx, float cy, float r) {
    // A shadow 2 pixels down and right, then a crown lit by SphereLight.
    ForEllipse(cx + 2, cy + 2, r, r, [&](int x, int y, float, float) { c.Darken(x, y, 0.6f); });
    ForEllipse(cx, cy, r, r, [&](int x, int y, float u, float v) {
        float l = SphereLight(u, v);
        c.Set(x, y, Ramp(Rgb{16, 46, 20}, Rgb{50, 110, 40}, Rgb{140, 200, 90}, l));
    });
}

} // namespace

// Paints every pixel of a 320 x kLoop loop from elevation and region weights, then draws objects
// on it through LoopCanvas, then unrolls it to 4000 rows.
Surface PaintStageOneMap() {
    Surface loop(320, kLoop);
    Terrain terrain = BuildTerrain();
    for (int y = 0; y < kLoop; ++y) {
        Weights w = WeightsAt(y);
        float river = RiverXAt(y);
        // The river is 4 to 7 pixels wide. riverOn, from 0 to 1, narrows it to nothing at each end
        // of its spans.
        float riverWidth = 4 + 3 * ValueNoise(0, F(y), 80, 0, kLoop, 72);
        float riverOn = RiverAmount(y);
        for (int x = 0; x < 320; ++x) {
            float e = terrain.At(x, y);
            Rgb c;
            // Below 0.5 is water, 0.5 to 0.52 is beach from light to dark, and anything higher is
            // land.
            if (e < 0.5f) {
                c = WaterColour(x, y, 0.5f - e, 0.5f - terrain.SmoothAt(x, y), 1);
            } else if (e < 0.52f) {
                c = Mix(palette::kBeachLight, palette::kBeachDark, (e - 0.5f) / 0.02f);
            } else {
                float grassN = ValueNoise(F(x), F(y), 12, 0, kLoop, 41);
                Rgb grass = Mix(palette::kGrassDark, palette::kGrassLight, grassN);
                float forestMask = Fbm(F(x), F(y), 40, 3, 0, kLoop, 42);
                // Forest weight lowers the noise threshold from 0.55..0.6 to as little as
                // 0.2..0.25, so deep forest is nearly all trees. Elsewhere, the 0.25 floor still
                // leaves faint copses. Base and desert weights remove forest.
                float forestAmount =
                    SmoothStep(0.55f - w.forest * 0.35f, 0.6f - w.forest * 0.35f, forestMask) *
                    Clamp01(w.forest + 0.25f) * (1 - w.base) * (1 - w.desert);
                c = grass;
                // Layers in order: grass, fields, desert, concrete, forest, then hill shading over
                // all of them.
                if (w.farm > 0.01f) c = Mix(c, FieldColour(x, y), w.farm);
                if (w.desert > 0.01f) c = Mix(c, DesertColour(x, y), w.desert);
                if (w.base > 0.01f) {
                    float padMask = SmoothStep(0.3f, 0.4f, w.base);
                    // Concrete fades in between base weights of 0.3 and 0.4, and only on columns
                    // 21..299, which leaves a grass margin.
                    c = Mix(c, ConcreteColour(x, y), padMask * (x > 20 && x < 300 ? 1.0f : 0.0f));
                }
                c = Mix(c, ForestColour(x, y), forestAmount);
                // Hills: light from the upper left.
                float slope = (terrain.At(x - 1, y - 1) - terrain.At(x + 1, y + 1)) * 9;
                // The slope is the upper-left height minus the lower-right height, times 9. A
                // difference of 0.01 brightens by 9 percent, clamped to ±25 percent, and there is
                // no shading on the base.
                c = c * (1 + std::clamp(slope, -0.25f, 0.25f) * (1 - w.base));
            }
            // The river cuts through forest and farmland.
            float dr = std::fabs(F(x) - river);
            // The river is drawn only over land. Its water is deeper toward the middle (smooth
            // depth from 0.05 to 0.1), and its swell is cut to 0.25. A 2-pixel sandy bank lines
            // it.
            if (riverOn > 0.01f && e >= 0.5f) {
                if (dr < riverWidth * riverOn)
                    c = WaterColour(x, y, 0.05f, 0.05f + 0.05f * (1 - dr / riverWidth), 0.25f);
                else if (dr < riverWidth * riverOn + 2)
                    c = Mix(c, Rgb{150, 140, 96}, 0.7f);
            }
            loop.SetPixel(x, y, Pack(c));
        }
    }

    LoopCanvas c{loop};
    // Farmland: a winding road with houses along it and trees by the hedges.
    Road(c, 300, 1250, 40, 60, 6);
    // The second road stretch eases from column 60 to column 250 over rows 1250..1950.
    Road(c, 1250, 1950, 60, 250, 6);
    for (int k = 0; k < 22; ++k) {
        int y = 1290 + k * 30;
        // Uses the same t and cosine as the road from row 1250, so rx is the road's centre at row
        // y. Houses stand 10 to 23 pixels off it on a random side, and two in three rows get one.
        float t = F(y - 1250) / 700;
        float rx = 60 + 190 * (0.5f - 0.5f * std::cos(t * kPi));
        int side = (Hash(k, 0, 11) % 2) ? 1 : -1;
        int x = static_cast<int>(rx) + side * (10 + static_cast<int>(Hash(k, 1, 11) % 14));
        if (Hash(k, 2, 11) % 3 != 0)
            Building(c, x - 5, y, 10 + static_cast<int>(Hash(k, 3, 11) % 6), 8,
                     Hash(k, 4, 11) % 2 ? Rgb{170, 70, 50} : Rgb{120, 110, 130});
    }
    // 70 trees across rows 1280..1920, with any within 12 pixels of the river skipped.
    for (int k = 0; k < 70; ++k) {
        float x = Rand01(k, 0, 12) * 320, y = 1280 + Rand01(k, 1, 12) * 640;
        if (std::fabs(x - RiverXAt(static_cast<int>(y))) > 12)
            Tree(c, x, y, 2.5f + Rand01(k, 2, 12) * 2);
    }
    // Military base: runway, taxiway, hangars, fuel tanks, helipads.
    Runway(c, 214, 1930, 34, 520);
    // Taxiways from x = 150 to 214, reaching the runway's left edge.
    c.Rect(150, 2040, 64, 10, Rgb{70, 72, 76});
    c.Rect(150, 2300, 64, 10, Rgb{70, 72, 76});
    for (int k = 0; k < 4; ++k) Hangar(c, 100, 1990 + k * 46, 44, 32);
    for (int k = 0; k < 3; ++k) Hangar(c, 150, 2330 + k * 40, 36, 28);
    // Two columns of three fuel tanks, 26 pixels apart across and 28 down.
    for (int k = 0; k < 3; ++k)
        for (int j = 0; j < 2; ++j) Tank(c, 52 + F(j) * 26, 2200 + F(k) * 28, 10);
    Helipad(c, 60, 2000);
    Helipad(c, 60, 2110);
    for (int k = 0; k < 10; ++k)
        Building(c, 262 + (k % 2) * 22, 1980 + k * 42, 18, 14, Rgb{110, 116, 104});
    // Wasteland: craters of old battles.
    for (int k = 0; k < 34; ++k) {
        float x = 20 + Rand01(k, 0, 13) * 280, y = 2520 + Rand01(k, 1, 13) * 560;
        // Multiplying two random values skews radii toward small: radius 4 at least, and up to 20
        // only when both values are near 1.
        Crater(c, x, y, 4 + Rand01(k, 2, 13) * Rand01(k, 3, 13) * 16);
    }
    // A few smaller craters scattered over the base area.
    for (int k = 0; k < 8; ++k) {
        float x = 20 + Rand01(k, 0, 14) * 280, y = 1900 + Rand01(k, 1, 14) * 500;
        Crater(c, x, y, 3 + Rand01(k, 2, 14) * 5);
    }
    // Forest edges and a lodge by the river.
    for (int k = 0; k < 60; ++k) {
        float x = Rand01(k, 0, 15) * 320, y = 600 + Rand01(k, 1, 15) * 700;
        // Trees keep 12 pixels clear of the river and grow only above 0.53 elevation, which keeps
        // them off the beach.
        if (std::fabs(x - RiverXAt(static_cast<int>(y))) > 12 &&
            terrain.At(static_cast<int>(x), static_cast<int>(y)) > 0.53f)
            Tree(c, x, y, 2 + Rand01(k, 2, 15) * 2.5f);
    }
    Building(c, static_cast<int>(RiverXAt(900)) + 16, 896, 14, 10, Rgb{150, 80, 50});

    Surface map(320, 4000);
    // Rows 3760..3999 repeat rows 0..239, so the bottom of the map shows the same screen as the
    // top.
    for (int y = 0; y < 4000; ++y) std::copy_n(loop.Row(y % kLoop), 320, map.Row(y));
    return map;
}

Surface PaintTitleMap() {
    Surface s(320, 240);
    // Order matters: space first, then the sun glow, planet and moon, then the darkened menu
    // corner, and the lettering last so nothing covers it.
    Space(s, 1, 1.0f);
    GlowSpot(s, 300, 14, 60, Rgb{120, 100, 80});
    GlowSpot(s, 300, 14, 10, Rgb{255, 240, 210});
    // Centred below the screen (row 318, radius 160), so only its top, from row 158, shows in the
    // lower left.
    Planet(s, 30, 318, 160, 0.62f, -0.55f, 21);
    Moon(s, 290, 96, 9);
    // Keep the menu corner calm: darken the lower right where the texts go.
    for (int y = 100; y < 240; ++y)
        for (int x = 150; x < 320; ++x) {
            // k is 0 above row 100 or left of column 150, and 1 below row 130 and right of column
            // 185, where pixels lose 45 percent.
            float k = SmoothStep(100, 130, F(y)) * SmoothStep(150, 185, F(x));
            Rgb c = Get(s, x, y);
            s.SetPixel(x, y, Pack(c * (1 - 0.45f * k)));
        }
    // Title lettering with a light streak beneath.
    TextStyle title{{255, 246, 170}, {236, 92, 24}};
    title.outline = {50, 10, 16};
    title.outlineWidth = 2;
    title.shadow = 4;
    // Rendered text, smoothed twice and enlarged 2 times, then centred across the 320 columns.
    Glyphs g = Enlarge(Smooth2x(Smooth2x(RenderText("VELNOR", 1, 1, false, 1))), 2);
    int tx = (320 - g.w) / 2;
    // A soft halo behind the letters.
    for (int y = 0; y < g.h; y += 2)
        for (int x = 0; x < g.w; x += 2)
            if (g.At(x, y)) GlowSpot(s, F(tx + x), F(18 + y), 9, Rgb{40, 20, 6});
    // The halo went down first (a glow at every second glyph pixel), so the letters sit on top of
    // it.
    DrawText(s, tx, 18, g, title);
    for (int x = 20; x < 300; ++x) {
        // k is 1 at column 160 and falls to 0 at columns 20 and 300. The bright middle row, 84,
        // lies between two dimmer blue rows.
        float k = 1 - std::fabs(F(x) - 160) / 140;
        AddLight(s, x, 84, Rgb{120, 220, 255} * (k * 1.2f));
        AddLight(s, x, 83, Rgb{40, 90, 200} * (k * 0.6f));
        AddLight(s, x, 85, Rgb{40, 90, 200} * (k * 0.6f));
    }
    TextStyle sub{{200, 240, 255}, {90, 170, 255}};
    sub.shadow = 1;
    sub.bevel = false;
    Glyphs subtitle = RenderText("- INTO THE FAR STARS -", 1, 1, false, 2);
    DrawText(s, (320 - subtitle.w) / 2, 92, subtitle, sub);
    return s;
}

Surface PaintSelectionMap() {
    Surface s(320, 720);
    for (int y = 0; y < 720; ++y)
        for (int x = 0; x < 320; ++x) {
            // Three 240-row pages stacked; py is the row within a page.
            int py = y % 240;
            Rgb c = Mix(Rgb{8, 14, 40}, Rgb{2, 4, 14}, F(py) / 240);
            // A faint hexagonal-ish grid and scanlines.
            if ((x + (py / 12 % 2) * 6) % 12 == 0 || py % 12 == 0) c = c + Rgb{10, 18, 36};
            // Odd rows are dimmed to 0.9 for scanlines. The grid in the line above shifts every
            // other 12-row band by 6 pixels.
            if (py % 2) c = c * 0.9f;
            float n = Fbm(F(x), F(y), 48, 3, 0, 0, 55);
            c = c + Rgb{20, 10, 40} * SmoothStep(0.5f, 0.8f, n);
            s.SetPixel(x, y, Pack(c));
        }
    struct Page {
        int top;
        const char* title;
        std::vector<std::pair<const char*, const char*>> choices;
        std::vector<int> slots;
    };
    // Pages from the bottom up, by top row. Each choice is a name and a note, the note empty for
    // options, and slots are each plate's row offset from the page top.
    const Page pages[] = {
        {480,
         "COMBAT TYPE",
         {{"ANNIHILATION TYPE", "WIDE SHOTS FILL THE SKY"},
          {"DESTRUCTION TYPE", "PIERCING NEEDLES"}},
         {75, 150}},
        {240,
         "WEAPON SELECT",
         {{"SWORD", "CHARGE: A BLADE OF LIGHT"}, {"ARROW", "CHARGE: ARROWS AND LIGHTNING"}},
         {75, 150}},
        {0, "OPTION", {{"PIERCE", ""}, {"FLASH", ""}, {"WING", ""}}, {60, 120, 180}},
    };
    TextStyle head{{255, 250, 200}, {255, 150, 40}};
    head.outline = {40, 10, 10};
    head.shadow = 2;
    TextStyle name{{235, 250, 255}, {120, 190, 255}};
    name.outline = {6, 16, 40};
    TextStyle note{{170, 200, 230}, {120, 150, 200}};
    note.outlineWidth = 0;
    note.shadow = 1;
    note.bevel = false;
    for (const Page& p : pages) {
        // Title banner.
        int by = p.top + (p.slots[0] < 70 ? 10 : 16);
        // The banner sits 10 rows down when the first slot starts before 70, and 16 otherwise. On
        // the option page that puts it at rows 10..43, above the first plate at row 63.
        for (int y = by; y < by + 34; ++y)
            for (int x = 0; x < 320; ++x) {
                float k = 1 - std::fabs(F(x) - 160) / 170;
                Rgb c = Get(s, x, y) + Rgb{40, 60, 130} * (k * 0.5f);
                if (y == by || y == by + 33) c = c + Rgb{80, 160, 255} * k;
                s.SetPixel(x, y, Pack(c));
            }
        DrawTextCentred(s, 160, by + 7, p.title, 3, head);
        for (size_t i = 0; i < p.choices.size(); ++i) {
            // Each plate covers columns 53..302 and rows y0 + 3..y0 + 44, lit along the top and
            // left and dark along the bottom and right.
            int y0 = p.top + p.slots[i];
            // A bevelled plate the cursor frame sits on.
            for (int y = y0 + 3; y < y0 + 45; ++y)
                for (int x = 53; x < 303; ++x) {
                    Rgb c = Mix(Rgb{30, 44, 80}, Rgb{12, 18, 40}, F(y - y0) / 48);
                    if (y == y0 + 3 || x == 53) c = Rgb{70, 100, 160};
                    if (y == y0 + 44 || x == 302) c = Rgb{6, 8, 20};
                    s.SetPixel(x, y, Pack(c));
                }
            // A choice with no note has its name centred lower, at y0 + 17 instead of y0 + 10.
            bool hasNote = p.choices[i].second[0] != '\0';
            // Long names move right so that they clear the number badge.
            int nameWidth = RenderText(p.choices[i].first, 2, 2).w;
            // Keeps a name's left edge at column 92 or further right, past the badge that ends at
            // 86: a name 220 pixels wide is centred at 202.
            int nameCentre = std::max(195, 92 + nameWidth / 2);
            DrawTextCentred(s, nameCentre, y0 + (hasNote ? 10 : 17), p.choices[i].first, 2, name);
            if (hasNote) DrawTextCentred(s, 195, y0 + 31, p.choices[i].second, 1, note);
            // Choice number in a small badge on the left.
            for (int y = y0 + 12; y < y0 + 36; ++y)
                for (int x = 62; x < 86; ++x) {
                    // The badge is a disc of radius 12 centred at (73.5, y0 + 23.5), lit by
                    // SphereLight, with the choice number drawn on it.
                    float u = (F(x) - 73.5f) / 12, v = (F(y - y0) - 23.5f) / 12;
                    if (u * u + v * v > 1) continue;
                    s.SetPixel(x, y,
                               Pack(Ramp(Rgb{20, 40, 90}, Rgb{60, 110, 200}, Rgb{190, 230, 255},
                                         SphereLight(u, v))));
                }
            DrawTextCentred(s, 74, y0 + 17, std::to_string(i + 1), 2, head);
        }
    }
    TextStyle hint = note;
    // The hint goes only on the pages at rows 240 and 480.
    for (int top : {240, 480})
        DrawTextCentred(s, 160, top + 214, "UP DOWN: CHOOSE   BUTTON 1: DECIDE", 1, hint);
    return s;
}

Surface PaintBackdrop() {
    Surface s(640, 480);
    Space(s, 3, 0.8f);
    Planet(s, 560, -40, 150, -0.5f, 0.6f, 33);
    // Dashboard: everything below the canopy line, bent up at the sides.
    auto dashTop = [](int x) {
        // Row 96 at the centre, rising to row 26 at both edges, where the squared distance reaches
        // 1 and gives -70.
        return 96 + static_cast<int>(std::pow(std::fabs(F(x) - 320) / 320, 2.0f) * -70);
    };
    for (int x = 0; x < 640; ++x)
        for (int y = dashTop(x); y < 480; ++y) {
            // The dashboard darkens over the 380 rows below its top edge. A 3-row light lip runs
            // along the top.
            float t = F(y - dashTop(x)) / 380;
            float n = Fbm(F(x), F(y), 32, 3, 0, 0, 91);
            Rgb c = Mix(Rgb{54, 60, 76}, Rgb{18, 20, 28}, t) * (0.9f + 0.2f * n);
            if (y - dashTop(x) < 3) c = Rgb{120, 130, 150};
            // Panel seams every 46 rows below the edge and every 80 columns.
            if ((y - dashTop(x)) % 46 == 45 || x % 80 == 0) c = c * 0.7f;
            s.SetPixel(x, y, Pack(c));
        }
    // Canopy struts from the top corners.
    for (int side : {-1, 1}) {
        // A quad from above the top corner down to the dashboard edge, 200 to 250 pixels from the
        // centre. On the left (side -1) it spans x = -10..58 at the top and 70..120 at the foot.
        std::vector<Vec> strut{{320 + F(side) * 330, -10},
                               {320 + F(side) * 262, -10},
                               {320 + F(side) * 200, F(dashTop(320 + side * 200))},
                               {320 + F(side) * 250, F(dashTop(320 + side * 250))}};
        ForPolygon(strut, [&](int x, int y) {
            float k = F(y) / 120;
            s.SetPixel(x, y,
                       Pack(Mix(Rgb{90, 96, 112}, Rgb{30, 32, 42}, Clamp01(k * 0.5f + 0.3f))));
        });
    }
    // The bezel round the game screen.
    for (int y = 104; y < 376; ++y)
        for (int x = 144; x < 496; ++x) {
            // d is the distance to the nearest outer edge of the frame, which spans columns
            // 144..495 and rows 104..375. Its first 3 pixels form a bevel and from 12 on it is a
            // dark lip.
            int d = std::min({x - 144, 495 - x, y - 104, 375 - y});
            Rgb c = Mix(Rgb{150, 160, 180}, Rgb{60, 66, 80}, F(d) / 16);
            if (d == 0) c = Rgb{20, 22, 30};
            // Picks whether the nearest edge is the left or the top one; those get the light side
            // of the bevel.
            bool upperLeft = (x - 144) < (y - 104) ? (x - 144) == d : (y - 104) == d;
            if (d < 3) c = upperLeft ? Rgb{200, 210, 225} : Rgb{40, 44, 56};
            if (d >= 12) c = Rgb{12, 14, 20};
            s.SetPixel(x, y, Pack(c));
        }
    for (int k = 0; k < 4; ++k) {
        // Screws 10 pixels in from each frame corner.
        float sx = k % 2 ? 486 : 154, sy = k / 2 ? 366 : 114;
        ForEllipse(sx, sy, 3, 3, [&](int x, int y, float u, float v) {
            s.SetPixel(x, y,
                       Pack(Ramp(Rgb{40, 40, 50}, Rgb{120, 124, 140}, kWhite, SphereLight(u, v))));
        });
    }
    // Side displays: a radar scope on the left, gauges on the right.
    ForEllipse(72, 240, 52, 52, [&](int x, int y, float u, float v) {
        float d = std::sqrt(u * u + v * v);
        Rgb c = Mix(Rgb{0, 40, 20}, Rgb{0, 12, 6}, d);
        // Rings at a third and two thirds of the radius, plus a crosshair. Past 0.95 is the metal
        // rim.
        if (std::fabs(d - 0.33f) < 0.02f || std::fabs(d - 0.66f) < 0.02f || std::fabs(u) < 0.015f ||
            std::fabs(v) < 0.015f)
            c = c + Rgb{0, 90, 40};
        float a = std::atan2(v, u);
        // The angle is shifted by 0.6 and wrapped into 0..2π. The beam is brightest where sweep is
        // 0 and fades out over the next 0.9 radians.
        float sweep = std::fmod(a + kPi * 2 - 0.6f, kPi * 2);
        if (sweep < 0.9f) c = c + Rgb{40, 200, 90} * ((0.9f - sweep) / 0.9f * 0.6f);
        if (d > 0.95f) c = Rgb{150, 160, 180};
        s.SetPixel(x, y, Pack(c));
    });
    // Three green blips on the scope.
    for (auto [bx, by] : {std::pair{60.0f, 225.0f}, {95.0f, 260.0f}, {80.0f, 210.0f}})
        GlowSpot(s, bx, by, 4, Rgb{120, 255, 140});
    for (int k = 0; k < 5; ++k) {
        // Five bars, 12 wide and 18 apart, over rows 190..299. Each bar is lit 40 to 99 pixels up
        // from row 300, shading from green to red with height, with every fourth row left as a
        // gap.
        int x0 = 520 + k * 18, level = 40 + static_cast<int>(Hash(k, 0, 5) % 60);
        for (int y = 190; y < 300; ++y)
            for (int x = x0; x < x0 + 12; ++x) {
                Rgb c{10, 12, 18};
                if (300 - y < level && (y % 4) != 0)
                    c = Mix(Rgb{60, 220, 120}, Rgb{255, 90, 50}, F(300 - y) / 110);
                s.SetPixel(x, y, Pack(c));
            }
    }
    // Rows of buttons and lamps on the console below the screen.
    for (int row = 0; row < 2; ++row)
        for (int k = 0; k < 12; ++k) {
            float bx = 186 + F(k) * 24, by = 404 + F(row) * 34;
            // The hash picks one of three lamp colours, and about half the buttons (odd hashes)
            // get a lit lamp with a glow.
            uint32_t h = Hash(k, row, 3);
            Rgb lamp = h % 3 == 0   ? Rgb{255, 80, 60}
                       : h % 3 == 1 ? Rgb{80, 220, 255}
                                    : Rgb{255, 200, 60};
            ForEllipse(bx, by, 8, 6, [&](int x, int y, float u, float v) {
                s.SetPixel(x, y,
                           Pack(Ramp(Rgb{16, 18, 24}, Rgb{70, 76, 92}, Rgb{170, 176, 196},
                                     SphereLight(u, v))));
            });
            if (h % 2) {
                ForEllipse(bx, by, 4, 3, [&](int x, int y, float u, float v) {
                    s.SetPixel(x, y, Pack(Mix(lamp, kWhite, SphereLight(u, v) * 0.6f)));
                });
                GlowSpot(s, bx, by, 10, lamp * 0.4f);
            }
        }
    for (int side : {-1, 1}) {
        // Dials at columns 90 and 550. A bevelled ring lies outside 0.88 of the radius, and ticks
        // every 30 degrees lie between 0.6 and 0.8.
        float cx = 320 + F(side) * 230;
        ForEllipse(cx, 420, 34, 34, [&](int x, int y, float u, float v) {
            float d = std::sqrt(u * u + v * v);
            Rgb c = d > 0.88f ? Ramp(Rgb{30, 32, 40}, Rgb{110, 116, 132}, kWhite, SphereLight(u, v))
                              : Rgb{14, 16, 22};
            float a = std::atan2(v, u);
            if (d < 0.8f && d > 0.6f && std::fabs(std::remainder(a, kPi / 6)) < 0.05f)
                c = Rgb{200, 210, 220};
            s.SetPixel(x, y, Pack(c));
        });
        // The needle points from -0.75π, plus 0.5 radians on the left dial and 1.1 on the right,
        // and is 24 pixels long.
        float na = -kPi * 0.75f + (side > 0 ? 1.1f : 0.5f);
        ForSegment({cx, 420}, {cx + std::cos(na) * 24, 420 + std::sin(na) * 24}, 1.2f,
                   [&](int x, int y, float, float) {
                       s.SetPixel(x, y, Pack(Rgb{255, 120, 60}));
                   });
    }
    // The hole where the game is drawn.
    s.Fill({160, 120, 320, 240}, velnor::kBlack);
    return s;
}

} // namespace art
