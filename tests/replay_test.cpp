// Whole-game runs on the shipped data: the same input gives the same state, the ship's death and
// the way back to the title, the full flow from the title, and long random play. The stored
// scenario replays (tests/replays) hold the expected results pass by pass.
#include "core/kind_ids.h"
#include "core/settings_file.h"
#include "game/headless.h"
#include "game/kinds.h"
#include "game/main_loop.h"
#include "platform/data_files.h"
#include "platform/start_game.h"
#include "replay/state_dump.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <regex>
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
        g.play.StageId = stage;
        ActivateMainLoop(g);
    }
    // False once the game has ended.
    bool Run(int64_t passes) {
        for (int64_t i = 0; i < passes; ++i) {
            services.inputs.resize(static_cast<size_t>(g.play.passNumber + 1));
            services.inputs.back() = input(g.play.passNumber + 1);
            if (RunPass(g) == PassResult::Ended) return false;
        }
        return true;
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
            if (g.play.entities[k].active && g.play.entities[k].kind == kind) return true;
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
}

TEST(Replay, ShipDiesAndGameOverLeadsBackToTheTitle) {
    Replay r("1");
    r.input = Bot;
    ASSERT_TRUE(r.RunUntil([&] { return r.Has(kKindGameOver); }, 20000)) << "the ship never died";
    EXPECT_FALSE(r.g.Player().active);
    EXPECT_EQ(r.g.play.loadout.combatType, 0);
    int32_t best = r.g.stored.HiScore;
    EXPECT_GT(best, 1);
    // The death saved the best score.
    const StoredSettingsBytes& bytes = r.services.settings;
    EXPECT_EQ(bytes[10] | bytes[11] << 8 | bytes[12] << 16 | bytes[13] << 24, best);
    // Button 1 pressed and released after the pause: back to the title stage.
    int64_t over = r.g.play.passNumber;
    r.input = [over](int64_t pass) {
        return InputRecord{0, 0, pass > over + 200 && pass <= over + 205 ? 1 : 0};
    };
    ASSERT_TRUE(r.RunUntil([&] { return r.g.play.StageId == "0"; }, 400));
    r.Run(3);
    EXPECT_TRUE(r.Has(kKindTitleMenu));
    EXPECT_EQ(r.g.play.Score, 0);
    EXPECT_EQ(r.g.stored.HiScore, best);
}

TEST(Replay, WholeFlowFromTheTitleToGameOverAndBack) {
    Replay r("0");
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
    EXPECT_EQ(r.g.play.StageId, "99");
    r.Run(8);
    EXPECT_EQ(r.g.play.StageId, "1");
    EXPECT_EQ(r.g.play.loadout.combatType, 2);
    EXPECT_EQ(r.g.play.loadout.weapon, 0);
    r.Run(2);
    EXPECT_TRUE(r.g.Player().active);
    ASSERT_TRUE(r.RunUntil([&] { return r.Has(kKindGameOver); }, 20000));
    int64_t over = r.g.play.passNumber;
    r.input = [over](int64_t pass) { return InputRecord{0, 0, pass == over + 190 ? 1 : 0}; };
    ASSERT_TRUE(r.RunUntil([&] { return r.g.play.StageId == "0" && !r.g.play.ReloadStage; }, 400));
    const StoredSettingsBytes& bytes = r.services.settings;
    EXPECT_EQ(bytes[10] | bytes[11] << 8 | bytes[12] << 16 | bytes[13] << 24, r.g.stored.HiScore);
}

namespace {

// The most updates an effect of the charge weapons or of a death lives: sparks 30, impact
// ring 26, a bolt 15 steps and 21 to fade, death rings 40, a blast ring its life L (at most
// 256 for the largest sprite).
int MaxLife(int32_t kind) {
    switch (kind) {
    case kKindLightningSpark: return 30;
    case kKindImpactRing: return 26;
    case kKindLightningBolt: return 36;
    case kKindExpandingRing: return 40;
    case kKindBlastRing: return 256;
    default: return 0;
    }
}

// Runs the replay and fails at the first effect older than its life; gives the most of each
// kind seen alive at once.
std::map<int32_t, int> RunWatchingEffects(Replay& r, int64_t passes) {
    std::map<int32_t, int> most;
    for (int64_t i = 0; i < passes; ++i) {
        r.Run(1);
        std::map<int32_t, int> now;
        for (int k = 1; k <= kLastSlot; ++k) {
            const Entity& e = r.g.play.entities[k];
            if (!e.active) continue;
            ++now[e.kind];
            if (MaxLife(e.kind)) {
                EXPECT_LE(e.age, MaxLife(e.kind))
                    << KindName(e.kind) << " in slot " << k << " at pass " << r.g.play.passNumber;
            }
        }
        for (auto [kind, n] : now) most[kind] = std::max(most[kind], n);
    }
    return most;
}

int CountLive(const Replay& r, std::initializer_list<int32_t> kinds) {
    int n = 0;
    for (int k = 1; k <= kLastSlot; ++k)
        for (int32_t kind : kinds)
            n += r.g.play.entities[k].active && r.g.play.entities[k].kind == kind;
    return n;
}

// Button 1 held from pass 5 for 300 passes, then released.
InputRecord HoldThreeHundred(int64_t pass) {
    return {0, 0, pass >= 5 && pass < 305 ? 1 : 0};
}

} // namespace

TEST(Replay, SwordHeldAndReleasedLeavesNothingBehind) {
    Replay r("1"); // no loadout chosen: the sword
    r.input = HoldThreeHundred;
    std::map<int32_t, int> most = RunWatchingEffects(r, 304);
    EXPECT_EQ(most[kKindBeam], 16) << "one head and fifteen segments";
    EXPECT_GE(most[kKindLightningBolt], 1);
    EXPECT_EQ(CountLive(r, {kKindBeam}), 16);
    RunWatchingEffects(r, 1); // released: the beam goes in the same pass
    EXPECT_EQ(CountLive(r, {kKindBeam}), 0);
    RunWatchingEffects(r, 60);
    EXPECT_EQ(CountLive(r, {kKindBeam, kKindLightningBolt, kKindParticle}), 0);
}

TEST(Replay, ArrowsOnALargeEnemyLeaveNothingBehind) {
    // A 96 × 64 target above the ship that stays put until the arrows destroy it.
    Replay r("1");
    r.g.play.loadout = {1, 2, 0};
    r.g.assets.scripts[1].text = "stage,01,4000,0.5\r\nplayer\r\n"
                                 "enemy,3760,300,10,35,0,1,1,0,1,30,0,1000,200,0,0,0,0,0,0,0\r\n";
    r.g.play.ReloadStage = true;
    r.input = HoldThreeHundred;
    std::map<int32_t, int> most = RunWatchingEffects(r, 305);
    EXPECT_GE(most[kKindLightningSpark], 2);
    EXPECT_GE(most[kKindImpactRing], 1);
    EXPECT_EQ(most[kKindBlastRing], 1) << "the target was destroyed";
    RunWatchingEffects(r, 256);
    EXPECT_EQ(CountLive(r, {kKindLightningSpark, kKindImpactRing, kKindBlastRing,
                            kKindLightningBolt, kKindBeam, kKindExpandingRing}),
              0);
}

TEST(Replay, DeathRingsGoWithinFortyPasses) {
    Replay r("1");
    ASSERT_TRUE(r.RunUntil([&] { return r.Has(kKindExpandingRing); }, 5000));
    EXPECT_EQ(CountLive(r, {kKindExpandingRing}), 2);
    RunWatchingEffects(r, 40);
    EXPECT_EQ(CountLive(r, {kKindExpandingRing}), 0);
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
        while (left > 0 && r.Run(1)) {
            --left;
            stages.insert(r.g.play.StageId);
            for (int k = 0; k <= kLastSlot; ++k)
                if (r.g.play.entities[k].active) kinds.insert(r.g.play.entities[k].kind);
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
    std::string script = ReadFile(std::string(VELNOR_DATA_DIR) + "/stage01.txt", kStageScriptFile);
    for (int i = 0; i < 1490; ++i)
        script += "enemy,4000,1000,1,2,1,1,1,0,1,30,0,-4000,-4000,0,0,0,0,0,0,0\r\n";
    Replay r("1");
    r.g.assets.scripts[1].text = script;
    r.g.play.ReloadStage = true;
    r.input = Bot;
    r.Run(20000);
    int live = 0;
    for (int k = 1; k <= kLastSlot; ++k) live += r.g.play.entities[k].active;
    EXPECT_GT(live, 1490);
}

namespace {

// The sound table: the codes each channel carries, and the waves the game plays itself.
const std::map<std::string, std::set<std::string>> kChannelCodes = {
    {"ch1", {"0", "1", "10", "17", "18"}},
    {"ch2", {"0", "6", "7", "16", "19"}},
    {"ch3", {"0", "8", "9", "11"}},
    {"ch4", {"0", "15"}},
};
const std::set<std::string> kDirectWaves = {"wave brumo/se03.wav", "wave brumo/se05.wav",
                                            "wave brumo/se12.wav", "wave brumo/se20.wav loop",
                                            "wave brumo/se21.wav", "wave brumo/se00.wav"};

// A log line without its pass number.
std::string Request(const std::string& line) {
    return line.substr(line.find(' ') + 1);
}

// Every request is one the table allows, and every code on a channel is cleared with the
// empty text before the pass ends (6 or 7 with 9: ch2, ch3, ch3 cleared, ch2 cleared).
void ExpectOnlyTheSoundTable(const std::vector<std::string>& log) {
    std::map<std::string, std::string> pending; // channel → code not yet cleared
    std::string pass;
    for (const std::string& line : log) {
        const std::string now = line.substr(0, line.find(' ')), r = Request(line);
        if (now != pass) {
            EXPECT_TRUE(pending.empty()) << "not cleared by the end of pass " << pass;
            pending.clear();
            pass = now;
        }
        if (r.starts_with("music ") || r.starts_with("start ch")) continue;
        if (r.starts_with("wave ")) {
            EXPECT_TRUE(kDirectWaves.count(r)) << line;
            continue;
        }
        const std::string channel = r.substr(0, 3);
        const std::string code = r.substr(5, r.size() - 6);
        ASSERT_TRUE(kChannelCodes.count(channel)) << line;
        if (code.empty()) {
            EXPECT_TRUE(pending.erase(channel)) << "a clear with nothing to clear: " << line;
        } else if (code != "0" && code != "END") {
            EXPECT_TRUE(kChannelCodes.at(channel).count(code)) << line;
            EXPECT_FALSE(pending.count(channel)) << "set twice before a clear: " << line;
            pending[channel] = code;
        }
    }
}

struct SoundCase {
    const char* what;
    int32_t weapon;
    std::function<InputRecord(int64_t)> input;
    int64_t passes;
    std::vector<std::string> heard;
    std::string script = ""; // stage 1's script, when not the shipped one
};

// A still small (16 × 16) target, then eight medium (32 × 32) ones in a column over the ship.
std::string MediumColumn() {
    std::string script = "stage,01,4000,0.5\nplayer\n"
                         "enemy,4000,1,100,2,false,1,1,false,true,9,0,1520,1250,0,0,0,0,0,0,0\n";
    for (int i = 0; i < 8; ++i)
        script += "enemy,4000,1,100,9,false,1,1,false,true,9,0,1440," + std::to_string(i * 330) +
                  ",0,0,0,0,0,0,0\n";
    return script;
}

} // namespace

// Real play on stage 1 reaches every entry of the sound table, each on its own channel.
TEST(Replay, SoundRequestsFollowTheSoundTable) {
    const SoundCase cases[] = {
        {"volleys, kills, enemy fire, hits on the ship and its destruction",
         0,
         Bot,
         6000,
         {"start ch1", "start ch2", "start ch3", "start ch4", "ch1 \"0\"", "ch4 \"0\"",
          "music brumo/bgm01", "wave brumo/se03.wav", "ch1 \"1\"", "ch4 \"15\"", "ch2 \"6\"",
          "ch2 \"7\"", "ch3 \"9\"", "ch3 \"11\"", "wave brumo/se12.wav", "music pause"}},
        {"a small target, then a column of medium ones",
         0,
         [](int64_t) {
             return InputRecord{0, 0, 4};
         },
         600,
         {"ch1 \"1\"", "ch1 \"10\"", "ch1 \"17\"", "ch1 \"18\""},
         MediumColumn()},
        {"sword charge held and let go",
         1,
         HoldThreeHundred,
         400,
         {"wave brumo/se20.wav loop", "ch2 \"19\"", "wave brumo/se21.wav"}},
        {"arrow charge into a large target",
         2,
         [](int64_t) {
             return InputRecord{0, 0, 1};
         },
         600,
         {"wave brumo/se05.wav", "ch2 \"16\"", "ch3 \"8\""},
         // A still, large (96 × 64) target with room for two arrows, straight ahead.
         "stage,01,4000,0.5\nplayer\n"
         "enemy,4000,30,100,35,false,1,1,false,true,9,0,1120,300,0,0,0,0,0,0,0\n"},
    };
    for (const SoundCase& c : cases) {
        SCOPED_TRACE(c.what);
        Replay r("1");
        r.g.play.loadout.weapon = c.weapon;
        if (!c.script.empty())
            r.g.assets.scripts[1].text = std::regex_replace(c.script, std::regex("\n"), "\r\n");
        r.input = c.input;
        r.Run(c.passes);
        std::set<std::string> heard;
        for (const std::string& line : r.services.soundLog) heard.insert(Request(line));
        for (const std::string& wanted : c.heard) EXPECT_TRUE(heard.count(wanted)) << wanted;
        ExpectOnlyTheSoundTable(r.services.soundLog);
    }
}
