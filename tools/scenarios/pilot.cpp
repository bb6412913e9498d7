// A pilot for recorded scenarios: flies the ship clear of enemy shots by looking a few passes
// ahead, lines up under enemies in between, or flies into a shot when told to.
#include "scenarios/pilot.h"

#include "core/kind_ids.h"
#include "core/kind_views.h"
#include "core/numbers.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace velnor {

namespace {

constexpr int kHorizon = 18;    // passes looked ahead
constexpr int kSwitch = 5;      // a plan is one move for these passes, then another
constexpr double kSafe = 40;    // clearance (in game units) that counts as safe
constexpr double kGoalY = 1750; // where the ship waits: the lower part of the screen

struct Point {
    double x = 0, y = 0;
};

// Where each enemy shot's centre will be, pass by pass, and how close is a hit.
struct Threat {
    Point at[kHorizon + 1];
    double radius = 0;
};

Threat Predict(const Entity& e) {
    Threat t;
    MoverView shot{e};
    auto size = ParseNumber(EnemyShotView{e}.SpeedText());
    t.radius = (size ? *size : 30) / 3 + 10;
    double x = e.x, y = e.y, vx = e.vx, vy = e.vy;
    for (int i = 0; i <= kHorizon; ++i) {
        t.at[i] = {x + e.hitW / 2.0, y + e.hitH / 2.0};
        if (e.kind != kKindMover) continue; // guns and the like stay where they are
        if (std::fabs(vx) + std::fabs(vy) < 0.1) {
            vx += 0.1;
            vy += 0.1;
        }
        x += vx;
        y += vy;
        vx += shot.AccelX();
        vy += shot.AccelY();
    }
    return t;
}

std::vector<Threat> Threats(const Game& g) {
    std::vector<Threat> out;
    for (int k = 1; k <= kLastSlot; ++k) {
        const Entity& e = g.play.entities[k];
        if (e.active && e.hurtsPlayer) out.push_back(Predict(e));
    }
    return out;
}

// The ship as the pass moves it: its top-left corner, then clamped to the field.
struct Ship {
    double x, y, w, h, speedFactor;
    bool destruction;
    void Step(Move m) {
        double speed = (m.x != 0 && m.y != 0) ? (destruction ? 15 : 11) : (destruction ? 21 : 15);
        x = std::clamp(x + speedFactor * speed * m.x, -80.0, 3120.0);
        y = std::clamp(y + speedFactor * speed * m.y, -80.0, 2200.0);
    }
    Point Centre() const { return {x + w / 2, y + h / 2}; }
};

Ship ShipOf(const Game& g) {
    const Entity& p = g.play.entities[kPlayerSlot];
    const double speedFactor = ShipView{p}.SpeedFactor();
    return {p.x, p.y, double(p.hitW), double(p.hitH), speedFactor, g.play.loadout.combatType == 2};
}

double Distance(Point a, Point b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

// Under the strongest enemy on screen (the nearest of equals), so that its shots find the
// most to hit.
Point Goal(const Game& g, const Ship& ship) {
    Point goal{1600, kGoalY};
    double best = std::numeric_limits<double>::max();
    for (int k = 1; k <= kLastSlot; ++k) {
        const Entity& e = g.play.entities[k];
        if (!e.active || !e.hittable || e.y < 0 || e.y > 1600 || e.x < 0 || e.x > 3200) continue;
        double cx = e.x + e.hitW / 2.0;
        double cost = std::fabs(cx - ship.Centre().x) - 20 * e.hp;
        if (cost < best) {
            best = cost;
            goal.x = cx;
        }
    }
    return goal;
}

constexpr Move kMoves[] = {{0, 0},   {-1, 0}, {1, 0},  {0, -1}, {0, 1},
                           {-1, -1}, {1, -1}, {-1, 1}, {1, 1}};

// The smallest gap between the ship and any shot along a plan.
double Clearance(Ship ship, Move first, Move then, const std::vector<Threat>& threats) {
    double clear = std::numeric_limits<double>::max();
    for (int t = 1; t <= kHorizon; ++t) {
        ship.Step(t <= kSwitch ? first : then);
        Point c = ship.Centre();
        for (const Threat& th : threats)
            clear = std::min(clear, Distance(c, th.at[t]) - th.radius - t * 1.5);
    }
    return clear;
}

} // namespace

Move DodgeMove(const Game& g) {
    const Ship ship = ShipOf(g);
    const std::vector<Threat> threats = Threats(g);
    const Point goal = Goal(g, ship);
    Move best;
    double bestClear = -std::numeric_limits<double>::max(), bestGoal = bestClear;
    for (Move first : kMoves)
        for (Move then : kMoves) {
            double clear = std::min(Clearance(ship, first, then, threats), kSafe);
            Ship after = ship;
            for (int t = 1; t <= kSwitch; ++t) after.Step(first);
            double toGoal = -Distance(after.Centre(), goal);
            if (clear > bestClear || (clear == bestClear && toGoal > bestGoal)) {
                bestClear = clear;
                bestGoal = toGoal;
                best = first;
            }
        }
    return best;
}

Move SeekMove(const Game& g) {
    const Ship ship = ShipOf(g);
    Point target = {1600, kGoalY};
    double nearest = std::numeric_limits<double>::max();
    for (const Threat& th : Threats(g)) {
        double d = Distance(ship.Centre(), th.at[4]);
        if (d < nearest) {
            nearest = d;
            target = th.at[4];
        }
    }
    Point c = ship.Centre();
    auto toward = [](double from, double to) {
        return static_cast<int16_t>(std::fabs(to - from) < 8 ? 0 : (to > from ? 1 : -1));
    };
    return {toward(c.x, target.x), toward(c.y, target.y)};
}

} // namespace velnor
