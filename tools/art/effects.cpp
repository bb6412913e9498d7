// Enemy fire, explosions, sparks and smoke: the rows of the sheets that are not ships.
#include "effects.h"

#include "palette.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace art {
namespace {

using palette::FireColour;
using palette::ShotColours;

// ---- Enemy fire ----------------------------------------------------------------------------
// Every enemy shot is a hot core inside a dark rim: on bright ground the rim carries it, on dark
// ground the core does.

// A round shot lit from the upper left: white hot within `hot` (a fraction of r) of its centre,
// then through paler tints to its full colour at the edge.
void ShotBead(Cell& c, float cx, float cy, float r, const ShotColours& k, float hot) {
    ForEllipse(cx, cy, r, r, [&](int x, int y, float u, float v) {
        float d = std::sqrt(u * u + v * v);
        Rgb body = k.body * (0.88f + 0.12f * SphereLight(u, v));
        c.Solid(x, y, Mix(k.hot, body, SmoothStep(hot, 1.0f, d)));
    });
}

// A needle along the heading `deg` (0 = right, y down), white hot along its axis.
void ShotNeedle(Cell& c, float deg, const ShotColours& k) {
    float a = deg * kPi / 180;
    Vec half{std::cos(a) * 4.3f, std::sin(a) * 4.3f};
    const float radius = 2.4f;
    ForSegment({8 - half.x, 8 - half.y}, {8 + half.x, 8 + half.y}, radius,
               [&](int x, int y, float, float d) {
                   c.Solid(x, y, Mix(k.hot, k.body, SmoothStep(0.3f, 1.0f, d / radius)));
               });
    c.Outline(k.rim, true);
}

// Small beads circling a shot, `count` of them at `orbit` from the centre, turned by `turn`.
void Satellites(Cell& c, float cx, float cy, float orbit, float r, int count, float turn,
                const ShotColours& k) {
    for (int i = 0; i < count; ++i) {
        float a = turn + static_cast<float>(i) * 2 * kPi / static_cast<float>(count);
        ShotBead(c, cx + std::cos(a) * orbit, cy + std::sin(a) * orbit, r, k, 0.35f);
    }
}

// ---- Fire and smoke ------------------------------------------------------------------------

// One billow of an explosion: offset and radius as fractions of the explosion's radius.
struct Billow {
    float dx, dy, r;
};

// A central billow and a ring of smaller ones around it, placed by the seed.
std::vector<Billow> Billows(uint32_t seed) {
    std::vector<Billow> out{{0, 0, 0.62f}};
    const int ring = 5 + static_cast<int>(Hash(0, 0, seed) % 3);
    for (int i = 0; i < ring; ++i) {
        float a = (static_cast<float>(i) + 0.6f * Rand01(i, 1, seed)) * 2 * kPi /
                  static_cast<float>(ring);
        float d = 0.38f + 0.14f * Rand01(i, 2, seed);
        out.push_back({std::cos(a) * d, std::sin(a) * d, 0.36f + 0.14f * Rand01(i, 3, seed)});
    }
    return out;
}

// The billow that stands highest over a pixel: its local (u, v) and its height 0..1.
struct Cover {
    bool inside = false;
    float u = 0, v = 0, height = 0;
};

Cover CoverAt(const std::vector<Billow>& billows, float cx, float cy, float radius, float px,
              float py) {
    Cover best;
    for (const Billow& b : billows) {
        float r = b.r * radius;
        float u = (px - cx - b.dx * radius) / r, v = (py - cy - b.dy * radius) / r;
        float q = u * u + v * v;
        if (q >= 1) continue;
        float height = std::sqrt(1 - q) * b.r / 0.62f;
        if (!best.inside || height > best.height) best = {true, u, v, height};
    }
    return best;
}

// Smoke of the given thickness: solid and lit where thick, a veil over the ground where thin.
void Smoke(Cell& c, int x, int y, float thickness, float light) {
    if (thickness > 0.5f)
        c.Solid(x, y,
                Ramp(palette::kSmokeDark, palette::kSmokeMid, palette::kSmokeLight, light * 0.9f));
    else if (thickness > 0.1f)
        c.Veil(x, y, thickness * 1.5f);
}

// Short rays of a flash, solid and white hot at the centre, yellow at their tips.
void FlashRays(Cell& c, float cx, float cy, float length, int count, float turn) {
    for (int i = 0; i < count; ++i) {
        float a = turn + static_cast<float>(i) * 2 * kPi / static_cast<float>(count);
        Vec tip{cx + std::cos(a) * length, cy + std::sin(a) * length};
        ForSegment({cx, cy}, tip, 0.8f, [&](int x, int y, float t, float) {
            c.Solid(x, y, FireColour(1.1f - 0.4f * t));
        });
    }
}

struct FireballStyle {
    uint32_t seed;
    float size;   // radius of the grown fireball, pixels
    float hotter; // added to the heat of every frame
};

// Frame f of 10 of an explosion: a white flash swells into billows of fire that cool through
// yellow, orange and red, and leave smoke that thins away.
void Fireball(Cell& c, int f, const FireballStyle& style) {
    const float t = static_cast<float>(f) / 9.0f, centre = 16;
    const float radius = 3.5f + (style.size - 3.5f) * (1 - std::pow(1 - t, 4.0f));
    const float heatTop = 1.4f - 2.1f * t + style.hotter;
    const std::vector<Billow> billows = Billows(style.seed);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
            Cover cover = CoverAt(billows, centre, centre, radius, px, py);
            if (!cover.inside) continue;
            float light = SphereLight(cover.u, cover.v);
            float d = std::hypot(px - centre, py - centre) / radius;
            float flicker = ValueNoise(px, py, 4, 0, 0, style.seed * 16 + static_cast<uint32_t>(f));
            float heat = heatTop * (1 - 0.7f * std::pow(d, 1.6f)) + 0.12f * (light - 0.5f) +
                         0.12f * (flicker - 0.5f);
            if (heat > 0.12f)
                c.Solid(x, y, FireColour(heat) * (0.86f + 0.22f * light));
            else
                Smoke(c, x, y, (1.25f - t) * (0.55f + 0.6f * cover.height), light);
        }
    if (f == 0) FlashRays(c, centre, centre, 7, 8, kPi / 8);
}

// Frame f of 11 of the impact ring: a flash, then a ring of fire that widens, cools and leaves
// a ring of thin smoke.
void ImpactRing(Cell& c, int f) {
    const float t = static_cast<float>(f) / 10.0f, centre = 32;
    if (f == 0) {
        ForEllipse(centre, centre, 7, 7, [&](int x, int y, float u, float v) {
            c.Solid(x, y, FireColour(1.25f - 0.6f * (u * u + v * v)));
        });
        FlashRays(c, centre, centre, 13, 8, 0);
        return;
    }
    const float r = 4 + 25 * t, halfWidth = 3.4f - 0.8f * t, heatTop = 1.3f - 1.5f * t;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            float dx = static_cast<float>(x) + 0.5f - centre;
            float dy = static_cast<float>(y) + 0.5f - centre;
            float d = std::hypot(dx, dy);
            float a = std::atan2(dy, dx);
            float wobble = 2.4f * (ValueNoise(std::cos(a) * 24 + 40, std::sin(a) * 24 + 40, 8, 0, 0,
                                              300 + static_cast<uint32_t>(f)) -
                                   0.5f);
            float e = (d - r - wobble) / halfWidth;
            if (std::fabs(e) >= 1) continue;
            // The inner edge is the hot one; light from the upper left falls on the outer face.
            float heat = heatTop * (1 - e * e) - 0.15f * e;
            float light = Clamp01(0.5f + 0.5f * e * -(dx * kLightX + dy * kLightY) / (d + 0.01f));
            if (heat > 0.12f)
                c.Solid(x, y, FireColour(heat) * (0.88f + 0.2f * light));
            else
                Smoke(c, x, y, 1.3f * (1.2f - t) * (1 - e * e), light);
        }
}

// Frame f of a spark thrown from a hit: a white-hot star that cools to a red ember and smokes.
void Spark(Cell& c, int f, int frames, bool diagonal) {
    float t = static_cast<float>(f) / static_cast<float>(frames - 1);
    float heat = 1.15f - 0.95f * t, arm = 3.4f * (1 - 0.6f * t);
    if (t > 0.75f) // the last frames smoke a little round the ember
        ForEllipse(4, 4, 2.5f, 2.5f, [&](int x, int y, float u, float v) {
            c.Veil(x, y, 0.6f - 0.4f * (u * u + v * v));
        });
    for (int k = 0; k < 4; ++k) {
        float a = static_cast<float>(k) * kPi / 2 + (diagonal ? kPi / 4 : 0);
        Vec tip{4 + std::cos(a) * arm, 4 + std::sin(a) * arm};
        ForSegment({4, 4}, tip, 0.75f, [&](int x, int y, float s, float) {
            c.Solid(x, y, FireColour(heat - 0.45f * s));
        });
    }
}

// Frame f of 5 of an ember: a glowing bead that reddens, dims and ends as a puff of smoke.
void Ember(Cell& c, int f) {
    float t = static_cast<float>(f) / 4.0f;
    float r = 2.3f - 0.6f * t;
    if (f >= 3)
        ForEllipse(4, 4, 3.2f, 3.2f, [&](int x, int y, float u, float v) {
            Smoke(c, x, y, 0.9f - 0.4f * t - 0.5f * (u * u + v * v), SphereLight(u, v));
        });
    if (f == 4) return;
    ForEllipse(4, 4, r, r, [&](int x, int y, float u, float v) {
        float heat = 1.05f - 0.75f * t - 0.3f * (u * u + v * v);
        c.Solid(x, y, FireColour(heat) * (0.85f + 0.25f * SphereLight(u, v)));
    });
}

// Frame f of 5 of a tumbling piece of wreckage, burning at one corner.
void Debris(Cell& c, int f) {
    float a = static_cast<float>(f) * 2 * kPi / 5;
    auto turn = [a](Vec p) {
        float dx = p.x - 4, dy = p.y - 4;
        return Vec{4 + dx * std::cos(a) - dy * std::sin(a),
                   4 + dx * std::sin(a) + dy * std::cos(a)};
    };
    const palette::Metal& m = palette::kSteel;
    std::vector<Vec> chunk{turn({1.2f, 2.6f}), turn({6.2f, 1.6f}), turn({6.8f, 5.4f}),
                           turn({2.6f, 6.4f})};
    c.FillPolygon(chunk, [&](int x, int y) {
        return Ramp(m.dark, m.mid, m.light, 0.55f - 0.06f * static_cast<float>(x + y - 8));
    });
    c.Outline(palette::kInk);
    Vec burn = turn({5.8f, 5.0f});
    int bx = static_cast<int>(burn.x), by = static_cast<int>(burn.y);
    c.Solid(bx, by, FireColour(f % 2 ? 1.0f : 0.85f));
    c.Solid(bx + 1, by, FireColour(0.6f));
    c.Solid(bx, by + 1, FireColour(0.45f));
}

} // namespace

void PaintEnemyFire(Sheets& s) {
    // 14: the side guns' quick pellets.
    Row(s, 40, 208, 8, 8, 2, [](Cell& c, int f) {
        ShotBead(c, 4, 4, 2.6f + 0.2f * static_cast<float>(f), palette::kShotPink,
                 0.38f + 0.1f * static_cast<float>(f));
        c.Outline(palette::kShotPink.rim, true);
    });
    // 15: the small guns' beads, their hearts pulsing.
    Row(s, 0, 288, 16, 16, 4, [](Cell& c, int f) {
        static const float kHot[] = {0.25f, 0.35f, 0.45f, 0.35f};
        ShotBead(c, 8, 8, 3.8f, palette::kShotPink, kHot[f]);
        c.Outline(palette::kShotPink.rim, true);
    });
    // 16: the large guns' violet bolts, four beads circling each.
    Row(s, 64, 288, 16, 16, 4, [](Cell& c, int f) {
        ShotBead(c, 8, 8, 3.9f, palette::kShotViolet, 0.5f);
        Satellites(c, 8, 8, 5.6f, 1.3f, 4, static_cast<float>(f) * kPi / 8, palette::kShotViolet);
        c.Outline(palette::kShotViolet.rim, true);
    });
    // 17: a large rose ball with three beads circling it.
    Row(s, 0, 304, 32, 32, 4, [](Cell& c, int f) {
        ShotBead(c, 16, 16, 7 + 0.4f * static_cast<float>(f % 2), palette::kShotRose, 0.45f);
        Satellites(c, 16, 16, 12, 1.7f, 3, static_cast<float>(f) * kPi / 6, palette::kShotRose);
        c.Outline(palette::kShotRose.rim, true);
    });
    // 18..25: the needle turned to each of its eight headings.
    const float kHeading[] = {90, 67.5f, 45, 22.5f, 0, 157.5f, 135, 112.5f};
    for (int k = 0; k < 8; ++k)
        Row(s, 128 + 16 * k, 288, 16, 16, 1,
            [&](Cell& c, int) { ShotNeedle(c, kHeading[k], palette::kShotRose); });
}

void PaintFireAndSmoke(Sheets& s) {
    // 9..12: the explosion's fireballs, four shapes of one fire.
    const FireballStyle kFireballs[] = {
        {901, 12.5f, 0}, {902, 11.5f, 0.08f}, {903, 12.5f, -0.05f}, {904, 11, 0.04f}};
    const int kFireballY[] = {128, 32, 64, 96};
    for (int k = 0; k < 4; ++k)
        Row(s, 0, kFireballY[k], 32, 32, 10,
            [&](Cell& c, int f) { Fireball(c, f, kFireballs[k]); });
    // 13: the impact ring; its second and third cells stay clear of the top 16 rows, which the
    // arrow shots above share.
    Row(s, 0, 224, 64, 64, 11, [](Cell& c, int f) {
        ImpactRing(c, f);
        if (f == 1 || f == 2)
            for (int y = 0; y < 16; ++y)
                for (int x = 0; x < 64; ++x) c.Erase(x, y);
    });
    // 6: burning wreckage; 7: sparks; 8: embers; 37: the beam's sparks.
    Row(s, 0, 192, 8, 8, 5, Debris);
    Row(s, 0, 200, 8, 8, 4, [](Cell& c, int f) { Spark(c, f, 4, false); });
    Row(s, 0, 208, 8, 8, 5, Ember);
    Row(s, 0, 216, 8, 8, 6, [](Cell& c, int f) { Spark(c, f, 6, true); });
}

} // namespace art
