// The lightning bolt (kind 21): a jagged line that climbs from its start point towards its
// end height, drifting sideways but steered back to the ship's centre line, forking now and
// then; its trail of tip points is drawn in blue and white and then runs out.
#include "player/bolt.h"

#include "core/gamemath.h"
#include "core/kind_ids.h"
#include "core/numbers.h"
#include "core/spawn.h"
#include "core/trail.h"

#include <cmath>
#include <string>

namespace velnor {

namespace {

// A coordinate of the trail: whole pixels with at least three digits. A negative start
// keeps its sign, which makes the trail read as 0 and ends the bolt at once.
std::string PointDigits(double pixels) {
    return FormatDigits(pixels, 3);
}

bool CanGrow(const Entity& b) {
    return b.hp > 1 && b.vx > 5 && b.vx <= 3200 && b.y < b.vy && b.vy <= 2800;
}

// The fork starts at the tip and leans the other way at half the drift.
void Fork(Game& g, const Entity& b) {
    int s = FindFreeSlot(g, 1, false);
    if (s <= 0) return;
    SpawnLightningBolt(g, s, CLng(b.hp / 2), b.x, b.y, b.param, b.realA);
    Entity& f = g.Slot(s);
    f.realB = -b.realB / 2;
    f.realC = b.realC;
}

void Grow(Game& g, Entity& b) {
    float r = NextRandom(g);
    if (b.hp < 12 && (r > 0.7 || b.hp == 3)) Fork(g, b);
    b.realB += static_cast<float>(Int(NextRandom(g) * 70.0f - 35.0f));
    b.realC += static_cast<float>(Int(NextRandom(g) * -35.0f));
    b.vx = b.param > 0 ? b.param : 5;
    b.vy = b.realA > 0 ? b.realA : 5;
    b.param = b.param + b.realB > 0 ? b.param + b.realB : 5;
    b.realA = b.realA + b.realC > 0 ? b.realA + b.realC : 5;
    // The tip never strays more than 32 pixels from the anchor.
    if (b.param > b.x + 320) {
        b.param = b.x + NextRandom(g) * 100.0f;
        b.realB = b.realB / 2;
    } else if (b.param < b.x - 320) {
        b.param = b.x - NextRandom(g) * 100.0f;
        b.realB = b.realB / 2;
    }
    b.realB += b.param <= g.Player().x + 80 ? 30 : -30;
    b.realC -= 5;
    b.hp -= 1;
}

void Stroke(Canvas& c, int x1, int y1, int x2, int y2, int width, int32_t bgr) {
    c.penWidth = width;
    c.Line(x1, y1, x2, y2, bgr);
}

// Newest segments thick and white-hot, older ones thinner and blue; the oldest not at all.
void DrawSegment(Canvas& c, double i, double length, int x1, int y1, int x2, int y2) {
    if (i < 0.05 * length) {
        Stroke(c, x1, y1, x2, y2, 3, kBgrBlue);
        Stroke(c, x1, y1, x2, y2, 2, kBgrWhite);
        c.penWidth = 1;
    } else if (i < 0.3 * length) {
        Stroke(c, x1, y1, x2, y2, 3, kBgrBlue);
        Stroke(c, x1, y1, x2, y2, 1, kBgrWhite);
    } else if (i < 0.6 * length) {
        Stroke(c, x1, y1, x2, y2, 2, kBgrBlue);
        c.penWidth = 1;
    } else if (i < 0.8 * length) {
        Stroke(c, x1, y1, x2, y2, 1, kBgrBlue);
    }
}

// The whole bolt slides sideways by half of the ship's movement since it was made.
void DrawBolt(Game& g, const Entity& b) {
    const std::string& trail = b.textA;
    const int s = g.Scale;
    const double shift = (g.Player().x + 80 - b.x) / 20;
    const double length = static_cast<double>(trail.size());
    for (size_t pos = 0; pos < trail.size(); pos += kTrailPointChars) {
        if (TrailDigits(trail, pos) == "000" || TrailDigits(trail, pos + 3) == "000") continue;
        int c = TrailNumber(trail, pos + 6), d = TrailNumber(trail, pos + 9);
        if (c == 0 || d == 0) continue;
        int a = TrailNumber(trail, pos), bb = TrailNumber(trail, pos + 3);
        DrawSegment(g.canvas, static_cast<double>(pos + 1), length, CLng(s * a + shift), s * bb,
                    CLng(s * c + shift), s * d);
    }
}

} // namespace

void SpawnLightningBolt(Game& g, int s, int32_t hp, double x, double y, double tipX, double tipY) {
    SpawnEntity(g, s,
                {.active = true,
                 .hp = hp,
                 .points = 1,
                 .anim = 0,
                 .animLoop = true,
                 .frame = 1,
                 .tick = 1,
                 .kind = kKindLightningBolt,
                 .x = x,
                 .y = y,
                 .vx = tipX,
                 .vy = tipY});
}

void UpdateBolt(Game& g, int k) {
    Entity& b = g.Slot(k);
    if (b.points == 1) {
        b.points = 0;
        b.param = b.vx;
        b.realA = CSng(b.vy);
        // Built in place: a slot that held a trail before keeps its room for the next one.
        b.textA.clear();
        b.textA += PointDigits(b.vx / 10);
        b.textA += PointDigits(b.vy / 10);
        b.textA.append(kTrailChars - kTrailPointChars, '0');
    }
    if (CanGrow(b)) {
        Grow(g, b);
    } else {
        b.param = 0;
        b.realA = 0;
    }
    PushTrailPoint(b.textA, PointDigits(std::fabs(b.param) / 10),
                   PointDigits(std::fabs(b.realA) / 10.0f));
    if (!g.NoRealtimeEffects && g.Presented()) DrawBolt(g, b);
    if (TrailReadsZero(b.textA)) {
        b.textA.clear();
        b.active = false;
    }
}

} // namespace velnor
