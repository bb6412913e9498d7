// The lightning flash (kind 8): a wandering, forking bolt drawn from its trail.
#include "behaviours/flash.h"

#include "core/gamemath.h"
#include "core/kind_ids.h"
#include "core/numbers.h"
#include "core/spawn.h"
#include "core/trail.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace velnor {

namespace {

// Three digits of a trail coordinate. Held to 0..999 so that a tip that strays far off
// screen can never widen a point and shift the rest of the trail.
std::string PointDigits(double pixels) {
    return FormatDigits(std::clamp(pixels, 0.0, 999.0), 3);
}

void SpawnFork(Game& g, const Entity& f) {
    int s = FindFreeSlot(g, 1, false);
    if (s <= 0) return;
    SpawnEntity(g, s,
                {.active = true,
                 .hp = 3,
                 .points = 1,
                 .anim = 0,
                 .animLoop = true,
                 .frame = 1,
                 .tick = 1,
                 .hurtsPlayer = false,
                 .hittable = false,
                 .kind = kKindLightningFlash,
                 .variant = 0,
                 .x = f.x,
                 .y = f.y});
    Entity& c = g.Slot(s);
    c.vx = f.param;
    c.vy = f.realA;
    // The fork leaves across the parent's main direction at half its speed.
    if (std::fabs(f.realC) >= std::fabs(f.realB)) {
        c.realB = f.realB * -0.5f;
        c.realC = f.realC / 2;
    } else {
        c.realB = f.realB / 2;
        c.realC = -f.realC / 2;
    }
}

void MoveTip(Game& g, int k) {
    Entity& f = g.Slot(k);
    if (NextRandom(g) > 0.8) SpawnFork(g, f);
    // The step walks in single precision, as the fields it lives in.
    f.realB += CSng(Int(NextRandom(g) * 100.0f - 50.0f));
    f.realC += CSng(Int(NextRandom(g) * 100.0f - 50.0f));
    f.vx = f.param;
    f.vy = f.realA;
    f.param += f.realB;
    f.realA += f.realC;
    // Pull the step back towards the anchor so the bolt stays around it.
    if (f.param > f.x)
        f.realB -= 30;
    else
        f.realB += 30;
    if (f.y >= f.realA)
        f.realC += 30;
    else
        f.realC -= 30;
    f.hp -= 1;
}

void DrawSegment(Canvas& canvas, int x1, int y1, int x2, int y2, int width, int32_t bgr) {
    canvas.penWidth = width;
    canvas.Line(x1, y1, x2, y2, bgr);
    canvas.penWidth = 1;
}

// Only the older half of the trail is drawn: thick and glowing just past the middle, thinner
// towards its end.
void DrawTrail(Game& g, const std::string& trail) {
    const double length = static_cast<double>(trail.size());
    for (size_t i = 0; i < trail.size(); i += kTrailPointChars) {
        const double pos = static_cast<double>(i + 1); // counted from 1
        if (pos < length * 0.5) continue;
        if (TrailDigits(trail, i) == "000" || TrailDigits(trail, i + 3) == "000") continue;
        int x2 = TrailNumber(trail, i + kTrailPointChars);
        int y2 = TrailNumber(trail, i + kTrailPointChars + 3);
        if (x2 == 0 || y2 == 0) continue;
        int x1 = TrailNumber(trail, i) * g.Scale, y1 = TrailNumber(trail, i + 3) * g.Scale;
        x2 *= g.Scale;
        y2 *= g.Scale;
        Canvas& c = g.canvas;
        if (pos < length * 0.55) {
            DrawSegment(c, x1, y1, x2, y2, 3, kBgrBlue);
            DrawSegment(c, x1, y1, x2, y2, 2, kBgrWhite);
        } else if (pos < length * 0.75) {
            DrawSegment(c, x1, y1, x2, y2, 3, kBgrBlue);
            DrawSegment(c, x1, y1, x2, y2, 1, kBgrWhite);
        } else if (pos < length * 0.8) {
            DrawSegment(c, x1, y1, x2, y2, 2, kBgrBlue);
        } else {
            DrawSegment(c, x1, y1, x2, y2, 1, kBgrBlue);
        }
    }
}

} // namespace

void UpdateFlash(Game& g, int k) {
    Entity& f = g.Slot(k);
    if (f.points == 1) {
        f.points = 0;
        f.param = f.vx;
        f.realA = CSng(f.vy);
        // Built in place: a slot that held a trail before keeps its room for the next one.
        f.textA.clear();
        f.textA += PointDigits(f.vx / 10);
        f.textA += PointDigits(f.vy / 10);
        f.textA.append(kTrailChars - kTrailPointChars, '0');
    }
    if (f.hp > 1 && f.vx >= 0 && f.vx <= 3200 && f.vy >= 0 && f.vy <= 2800) {
        MoveTip(g, k);
    } else {
        f.param = 0;
        f.realA = 0;
    }
    std::string& trail = f.textA;
    PushTrailPoint(trail, PointDigits(std::fabs(f.param) / 10),
                   PointDigits(std::fabs(f.realA) / 10.0f));
    if (!g.NoRealtimeEffects && g.Presented()) DrawTrail(g, trail);
    if (TrailReadsZero(trail)) {
        trail.clear();
        f.active = false;
    }
}

void SpawnLightningFlash(Game& g, int32_t steps, double anchorX, double anchorY, double tipX,
                         double tipY) {
    int s = FindFreeSlot(g, 1, false);
    SpawnEntity(g, s,
                {.active = true,
                 .hp = steps,
                 .points = 1,
                 .anim = 0,
                 .animLoop = true,
                 .frame = 1,
                 .tick = 1,
                 .kind = kKindLightningFlash,
                 .x = anchorX,
                 .y = anchorY});
    Entity& flash = g.Slot(s);
    flash.vx = tipX;
    flash.vy = tipY;
    flash.realB = 0;
    flash.realC = 0;
}

} // namespace velnor
