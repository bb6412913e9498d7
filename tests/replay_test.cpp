// Whole-game replays on the shipped data: stable digests pass by pass, the ship's death and
// the way back to the title, the full flow from the title, and long random play.
#include "core/kinds.h"
#include "core/settings_file.h"
#include "game/headless.h"
#include "game/kinds.h"
#include "game/main_loop.h"
#include "game/state_dump.h"
#include "platform/data_files.h"
#include "platform/start_game.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

using namespace velnor;

namespace {

// A game on the real scripts, sheets and maps, driven by a function of the pass number.
struct Replay {
    std::unique_ptr<Game> owned = std::make_unique<Game>();
    Game& g = *owned;
    HeadlessServices services{g};
    std::unique_ptr<Font> font;
    std::function<InputRecord(int64_t)> input = [](int64_t) { return InputRecord{}; };

    explicit Replay(const std::string& stage) {
        g.services = &services;
        font = StartGame(g, {}, {.data = VELNOR_DATA_DIR});
        g.StageId = stage;
        ActivateMainLoop(g);
    }
    void Run(int64_t passes) {
        for (int64_t i = 0; i < passes; ++i) {
            services.inputs.resize(static_cast<size_t>(g.passNumber + 1));
            services.inputs.back() = input(g.passNumber + 1);
            RunPass(g);
        }
    }
    // Runs until the condition holds, at most `limit` passes; false if it never did.
    bool RunUntil(const std::function<bool()>& done, int64_t limit) {
        for (int64_t i = 0; i < limit; ++i) {
            if (done()) return true;
            Run(1);
        }
        return done();
    }
    std::string Digest() const { return DigestText(StateDigest(g)); }
    bool Has(int kind) const {
        for (int k = 1; k <= kLastSlot; ++k)
            if (g.entities[k].active && g.entities[k].kind == kind) return true;
        return false;
    }
};

// A small deterministic generator for bot input, apart from the game's own.
struct Lcg {
    uint32_t state;
    uint32_t Next() {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    }
};

// Weaves across the screen, drifts up and down, and keeps the rapid button held.
InputRecord Bot(int64_t pass) {
    int16_t x = static_cast<int16_t>((pass / 45) % 4 == 0 ? -1 : ((pass / 45) % 4 == 2 ? 1 : 0));
    int16_t y = static_cast<int16_t>((pass / 97) % 3 - 1);
    return {x, y, 4};
}

} // namespace

TEST(Replay, StageOneIdleIsRepeatable) {
    Replay a("1"), b("1");
    a.Run(3000);
    b.Run(3000);
    EXPECT_EQ(a.Digest(), b.Digest());
    EXPECT_EQ(DumpJson(a.g), DumpJson(b.g));
    EXPECT_EQ(a.Digest(), "404587e665d8626b");
}

TEST(Replay, StageOneBotMatchesItsGoldenDigests) {
    // Digests at every 2500 passes: a change in behaviour shows where the replay parts ways.
    const std::vector<std::string> golden = {"8d6f75c91080db05", "cd1e204fc39b10fb",
                                             "6906b277e951859f", "154f80fdffbc1428"};
    Replay r("1");
    r.input = Bot;
    std::vector<std::string> seen;
    for (size_t i = 0; i < 4; ++i) {
        r.Run(2500);
        seen.push_back(r.Digest());
    }
    EXPECT_EQ(seen, golden);
}

TEST(Replay, ShipDiesAndGameOverLeadsBackToTheTitle) {
    namespace fs = std::filesystem;
    fs::path config = fs::temp_directory_path() / "velnor-replay-config.cfg";
    fs::remove(config);
    Replay r("1");
    r.g.settingsPath = config.string();
    r.input = Bot;
    ASSERT_TRUE(r.RunUntil([&] { return r.Has(15); }, 20000)) << "the ship never died";
    EXPECT_FALSE(r.g.Player().active);
    EXPECT_EQ(r.g.loadout.combatType, 0);
    int32_t best = r.g.HiScore;
    EXPECT_GT(best, 1);
    // The death saved the best score.
    std::ifstream in(config, std::ios::binary);
    std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    ASSERT_GE(bytes.size(), 15u);
    EXPECT_EQ(bytes[10] | bytes[11] << 8 | bytes[12] << 16 | bytes[13] << 24, best);
    // Button 1 pressed and released after the pause: back to the title stage.
    int64_t over = r.g.passNumber;
    r.input = [over](int64_t pass) {
        return InputRecord{0, 0, pass > over + 200 && pass <= over + 205 ? 1 : 0};
    };
    ASSERT_TRUE(r.RunUntil([&] { return r.g.StageId == "0"; }, 400));
    r.Run(3);
    EXPECT_TRUE(r.Has(14));
    EXPECT_EQ(r.g.Score, 0);
    EXPECT_EQ(r.g.HiScore, best);
    fs::remove(config);
}

TEST(Replay, WholeFlowFromTheTitleToGameOverAndBack) {
    namespace fs = std::filesystem;
    fs::path config = fs::temp_directory_path() / "velnor-flow-config.cfg";
    fs::remove(config);
    Replay r("0");
    r.g.settingsPath = config.string();
    LoadSettings(r.g);
    // Presses of button 1 (and one of down) at fixed passes, each released at once.
    r.input = [](int64_t pass) {
        switch (pass) {
        case 5:  // title: open the menu
        case 8:  // START
        case 14: // combat type, after moving down: destruction
        case 18: // weapon: sword
            return InputRecord{0, 0, 1};
        case 11: return InputRecord{0, 1, 0};
        default: return InputRecord{};
        }
    };
    r.Run(12);
    EXPECT_EQ(r.g.StageId, "99");
    r.Run(8);
    EXPECT_EQ(r.g.StageId, "1");
    EXPECT_EQ(r.g.loadout.combatType, 2);
    EXPECT_EQ(r.g.loadout.weapon, 0);
    r.Run(2);
    EXPECT_TRUE(r.g.Player().active);
    ASSERT_TRUE(r.RunUntil([&] { return r.Has(15); }, 20000));
    int64_t over = r.g.passNumber;
    r.input = [over](int64_t pass) { return InputRecord{0, 0, pass == over + 190 ? 1 : 0}; };
    ASSERT_TRUE(r.RunUntil([&] { return r.g.StageId == "0" && !r.g.ReloadStage; }, 400));
    std::ifstream in(config, std::ios::binary);
    std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    ASSERT_GE(bytes.size(), 15u);
    EXPECT_EQ(bytes[10] | bytes[11] << 8 | bytes[12] << 16 | bytes[13] << 24, r.g.HiScore);
    fs::remove(config);
}

TEST(Robustness, LongRandomPlayVisitsEveryScreenWithKnownKinds) {
    // Random input wanders through every screen; EXIT ends a game, and play starts again.
    Lcg rng{12345};
    int64_t left = 100000;
    int games = 0;
    std::set<std::string> stages;
    std::set<int32_t> kinds;
    while (left > 0) {
        ++games;
        Replay r("0");
        r.input = [&rng](int64_t) {
            uint32_t v = rng.Next();
            return InputRecord{static_cast<int16_t>(static_cast<int>(v % 3) - 1),
                               static_cast<int16_t>(static_cast<int>(v / 3 % 3) - 1),
                               static_cast<int32_t>(v / 9 % 16)};
        };
        try {
            while (left > 0) {
                r.Run(1);
                --left;
                stages.insert(r.g.StageId);
                for (int k = 0; k <= kLastSlot; ++k)
                    if (r.g.entities[k].active) kinds.insert(r.g.entities[k].kind);
            }
        } catch (const ProgramEnded&) {
        }
    }
    EXPECT_GE(games, 2) << "no game reached EXIT";
    EXPECT_EQ(stages, (std::set<std::string>{"0", "1", "99"}));
    for (int32_t kind :
         {kKindShip, kKindPlayerShot, kKindExplosionEmitter, kKindMover, kKindWaveGenerator,
          kKindGun, kKindTitleMenu, kKindGameOver, kKindSelectionCursor})
        EXPECT_TRUE(kinds.count(kind)) << KindName(kind) << " never appeared";
    for (int32_t kind : kinds) EXPECT_NE(FindKind(kind), nullptr) << "kind " << kind;
}

TEST(Robustness, FullTableOnlyDropsSpawns) {
    // Stage 1 with 1490 extra hittable entities parked off screen: the table stays full.
    std::string script = ReadFile(std::string(VELNOR_DATA_DIR) + "/stage01.txt");
    for (int i = 0; i < 1490; ++i)
        script += "enemy,4000,1000,1,2,1,1,1,0,1,30,0,-4000,-4000,0,0,0,0,0,0,0\r\n";
    Replay r("1");
    r.g.scripts[1].text = script;
    r.g.ReloadStage = true;
    r.input = Bot;
    r.Run(20000);
    int live = 0;
    for (int k = 1; k <= kLastSlot; ++k) live += r.g.entities[k].active;
    EXPECT_GT(live, 1490);
}
