// The JSON dump reads back with a JSON reader, whatever the state holds.
#include "core/spawn.h"
#include "replay/state_dump.h"
#include "test_game.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>

namespace velnor {
namespace {

TEST(StateDump, NaNInfinitiesAndBytesThatAreNotUtf8ReadBack) {
    TestGame t;
    SpawnEntity(t.g, 5, {.active = true, .hp = 1, .kind = 30});
    Entity& e = t.g.Slot(5);
    e.vx = std::numeric_limits<double>::quiet_NaN();
    e.vy = -std::numeric_limits<double>::infinity();
    e.realA = std::numeric_limits<float>::infinity();
    e.realB = 0.1f;
    e.textA = "a\xff"
              "b";
    e.textB = "\"quoted\"\\ and\ta line\n";
    e.textC = "ボス";
    t.g.play.StageId = "\xfe";
    nlohmann::json dump = nlohmann::json::parse(DumpJson(t.g));
    const nlohmann::json& slot = dump["slots"][0];
    EXPECT_EQ(slot["slot"], 5);
    EXPECT_EQ(slot["vx"], "NaN");
    EXPECT_EQ(slot["vy"], "-Infinity");
    EXPECT_EQ(slot["realA"], "Infinity");
    EXPECT_EQ(slot["realB"].get<float>(), 0.1f); // every digit the float needs
    EXPECT_EQ(slot["textA"], "a\xef\xbf\xbd"
                             "b"); // the byte shown as U+FFFD
    EXPECT_EQ(slot["textB"], e.textB);
    EXPECT_EQ(slot["textC"], e.textC);
    EXPECT_EQ(dump["globals"]["StageId"], "\xef\xbf\xbd");
    EXPECT_EQ(dump["digest"], DigestText(StateDigest(t.g)));
}

} // namespace
} // namespace velnor
