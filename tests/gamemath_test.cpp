// Angles, directions and the random sequences the game's patterns depend on.
#include "core/gamemath.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace velnor;

// The cases show AngleOf's range running from -pi to pi, with the zero vector taken as angle 0.
TEST(GameMath, AngleOfQuadrants) {
    const double pi = std::atan(1.0) * 4;
    struct Case {
        double dx, dy, angle;
    } cases[] = {{1, 0, 0},        {0, 1, pi / 2}, {-1, 0, pi},
                 {0, -1, -pi / 2}, {0, 0, 0},      {-1, -1, -3 * pi / 4}};
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(AngleOf(c.dx, c.dy), c.angle) << c.dx << "," << c.dy;
}

TEST(GameMath, RadToDegUsesTheShortenedPi) {
    double d = RadToDeg(std::atan(1.0) * 4);
    EXPECT_GT(d, 180.0);
    // A result just above 180 means RadToDeg divides by a pi slightly below atan(1)*4.
    EXPECT_NEAR(d, 180.0000000000002, 1e-12);
}

TEST(GameMath, DirectionToPointsFromSecondToFirst) {
    double x = 0, y = 0;
    // From (10,0) to (0,0) gives (-1,0): a unit vector pointing from the second point to the
    // first.
    DirectionTo(0, 0, 10, 0, x, y);
    EXPECT_DOUBLE_EQ(x, -1);
    EXPECT_NEAR(y, 0, 1e-15);
    DirectionTo(10, 0, 0, 0, x, y);
    EXPECT_DOUBLE_EQ(x, 1);
    // Equal x: the fixed down-left vector, even though point 1 is above point 2.
    DirectionTo(5, 0, 5, 100, x, y);
    EXPECT_NEAR(x, -0.4480736, 1e-7);
    EXPECT_NEAR(y, 0.8939967, 1e-7);
}

TEST(GameMath, RandomSequencesFromBothSeeds) {
    Game g;
    g.play.Seed = 0.3333f;
    // Exact float equality, so any change to the order or precision of NextRandom's arithmetic
    // fails here.
    EXPECT_EQ(NextRandom(g), 0.966705322265625f);
    EXPECT_EQ(NextRandom(g), 0.7386474609375f);
    EXPECT_EQ(NextRandom(g), 0.9088134765625f);
    EXPECT_EQ(NextRandom(g), 0.9046630859375f);
    g.play.Seed = 0.9876543f;
    EXPECT_EQ(NextRandom(g), 0.66668701171875f);
    EXPECT_EQ(NextRandom(g), 0.020263671875f);
    EXPECT_EQ(NextRandom(g), 0.243408203125f);
}

TEST(GameMath, RandomPeriodsAre1024And512) {
    // Counts the draws until the seed repeats, or returns -1 if it does not repeat within 5000;
    // the skipped draws let the seed settle onto its cycle first.
    auto period = [](float seed, int skip) {
        Game g;
        g.play.Seed = seed;
        for (int i = 0; i < skip; ++i) NextRandom(g);
        float start = g.play.Seed;
        for (int n = 1; n <= 5000; ++n)
            if (NextRandom(g), g.play.Seed == start) return n;
        return -1;
    };
    EXPECT_EQ(period(0.3333f, 2), 1024);
    EXPECT_EQ(period(0.9876543f, 2), 512);
}
