// The running check: two runs that part ways are told apart at the pass where they do, with
// the slot and field the trace names; every pixel and every sound request counts.
#include "core/kind_ids.h"
#include "game/headless.h"
#include "game/main_loop.h"
#include "platform/start_game.h"
#include "replay/replay_session.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

using namespace velnor;

namespace {

// Each run covers 200 passes, and every tweak lands in pass 150, the pass each expected report
// names.
constexpr int64_t kPasses = 200;
constexpr int64_t kTweakedPass = 150;

// Stage 1 with weaving and rapid fire: recorded with `tweak` at the end of pass 150 when
// recording, or played back with it. Gives what the playback reports.
std::string Run(ReplayFile& file, bool playing, const std::function<void(Game&)>& tweak) {
    auto owned = std::make_unique<Game>();
    Game& g = *owned;
    HeadlessServices headless(g);
    // Inputs for every pass are queued before the start. x steps through -1, 0 and 1 for 30 passes
    // each (passes 0 to 29 give -1), while button 4 stays held.
    for (int64_t pass = 0; pass < kPasses; ++pass)
        headless.inputs.push_back({static_cast<int16_t>(pass / 30 % 3 - 1), 0, 4});
    std::unique_ptr<ReplaySession> session;
    // Playback compares against file, while recording fills it with the trace turned on.
    if (playing)
        session = std::make_unique<ReplaySession>(headless, file, ReplaySession::PlayOptions{});
    else
        session = std::make_unique<ReplaySession>(headless, file,
                                                  ReplaySession::RecordOptions{.trace = true});
    // The session, built on headless, stands in as the game's services.
    g.services = session.get();
    auto font = StartGame(g, {}, {.data = VELNOR_DATA_DIR});
    g.play.StageId = "1";
    session->Begin(g);
    for (int64_t pass = 1; pass <= kPasses; ++pass) {
        RunPass(g);
        // The tweak runs after RunPass and before EndPass, so it counts as part of pass 150's
        // state.
        if (pass == kTweakedPass) tweak(g);
        session->EndPass(g);
    }
    if (!playing) session->AddCheck();
    // An empty string means the runs never parted.
    return session->FirstDifference() ? session->FirstDifference()->Describe() : "";
}

std::string FirstDifference(const std::function<void(Game&)>& tweak) {
    // The file is recorded once, untweaked, on the first call, while passes is still 0. Every case
    // then plays back against that same file.
    static ReplayFile recorded;
    if (recorded.passes == 0) Run(recorded, false, [](Game&) {});
    return Run(recorded, true, tweak);
}

int LiveSlot(Game& g, int32_t kind) {
    for (int k = 1; k <= kLastSlot; ++k)
        if (g.Slot(k).active && g.Slot(k).kind == kind) return k;
    // With no such slot the test fails and returns 0, the player ship's slot.
    ADD_FAILURE() << "no live slot of kind " << kind;
    return 0;
}

} // namespace

TEST(RunningCheck, NamesThePassSlotAndFieldWhereRunsPartWays) {
    int freed = 0;
    struct Case {
        const char* name;
        std::function<void(Game&)> tweak;
        std::string report;
    } cases[] = {
        {"nothing", [](Game&) {}, ""},
        {"one field", [](Game& g) { g.Player().vx += 1; },
         "pass 150 differs in state: slot 0 (player ship), field vx"},
        {"a global", [](Game& g) { g.play.Seed += 0.25f; },
         "pass 150 differs in state: the global Seed"},
        {"two fields of one slot",
         [](Game& g) {
             g.Player().x += 1;
             g.Player().textC = "x";
         },
         "pass 150 differs in state: slot 0 (player ship), several fields"},
        {"one field of two slots",
         [](Game& g) {
             g.Player().hp -= 1;
             g.Slot(LiveSlot(g, kKindWaveGenerator)).hp -= 1;
         },
         "pass 150 differs in state: field hp of several slots"},
        {"a slot freed",
         [&freed](Game& g) {
             freed = LiveSlot(g, kKindWaveGenerator);
             g.Slot(freed).active = false;
         },
         "free"},
        {"everything",
         [](Game& g) {
             g.play.Rank += 1;
             g.Player().x += 1;
         },
         "pass 150 differs in state: several slots and fields"},
        {"a free slot's content, until it matters", [](Game& g) { g.Slot(1400).x = 7; }, ""},
    };
    for (const Case& c : cases) {
        std::string report = FirstDifference(c.tweak);
        // The freed slot's number is known only after the tweak has run. The case therefore
        // carries the marker "free", and the expected text is built here.
        if (c.report == "free")
            EXPECT_EQ(report, "pass 150 differs in state: slot " + std::to_string(freed) +
                                  " (free now), several fields");
        else
            EXPECT_EQ(report, c.report) << c.name;
    }
}

TEST(RunningCheck, EveryPixelCountsTheSameOnEveryMachine) {
    uint32_t seed = 1;
    // Sizes run from one pixel, through odd shapes and widths on either side of 64, up to 640 ×
    // 480.
    for (auto [w, h] : {std::pair{1, 1}, {3, 5}, {64, 1}, {65, 3}, {320, 240}, {640, 480}}) {
        Surface s(w, h);
        // The pixels come from a fixed LCG seeded at 1, so every run hashes the same pictures.
        for (uint32_t& px : s.Pixels()) px = (seed = seed * 1664525u + 1013904223u) >> 8;
        const uint64_t hash = PictureHash(s);
        // Every hash unit present on this machine must agree with the default PictureHash.
        for (HashUnit unit :
             {HashUnit::Portable, HashUnit::Aes128, HashUnit::Aes256, HashUnit::Aes512})
            if (HashUnitPresent(unit)) {
                EXPECT_EQ(PictureHash(s, unit), hash) << w << "x" << h << " unit " << int(unit);
            }
        // Flipping the lowest bit of the first, middle or last pixel must change the hash. i % w
        // and i / w turn the index into a column and a row.
        for (int i : {0, w * h / 2, w * h - 1}) {
            Surface t = s;
            t.SetPixel(i % w, i / w, t.Pixel(i % w, i / w) ^ 1);
            EXPECT_NE(PictureHash(t), hash) << w << "x" << h << " pixel " << i;
        }
    }
    // Both pictures hold fifteen freshly made pixels, so only the width and height can tell them
    // apart.
    EXPECT_NE(PictureHash(Surface(3, 5)), PictureHash(Surface(5, 3))) << "the size counts";
}

TEST(RunningCheck, SoundCountsInThePassItCameIn) {
    Game g;
    RunningCheck early, late;
    // early takes the sound in its first pass and late in its second. Both end two passes, so only
    // the sound digest may differ.
    early.Sound("ch2", "19");
    early.EndPass(g);
    early.EndPass(g);
    late.EndPass(g);
    late.Sound("ch2", "19");
    late.EndPass(g);
    EXPECT_NE(early.Digests().sound, late.Digests().sound);
    EXPECT_EQ(early.Digests().state, late.Digests().state);
    EXPECT_EQ(early.Digests().pixels, late.Digests().pixels);
}

// A window that says a picture is the one it showed last spares reading it again: the digest
// is the one that picture had, and the first picture of all is read whatever is said.
TEST(RunningCheck, APictureShownAgainCountsAsItDidBefore) {
    Game g;
    Surface first(4, 3), second(4, 3);
    second.SetPixel(1, 2, 0x123456);
    RunningCheck read, told;
    for (const Surface* p : {&first, &first, &second, &second}) {
        read.Frame(*p);
        read.EndPass(g);
    }
    // false says the picture is the one shown last. The very first frame is read anyway, and
    // second is read once before it is reused.
    told.Frame(first, false);
    told.EndPass(g);
    told.Frame(first, false);
    told.EndPass(g);
    told.Frame(second);
    told.EndPass(g);
    told.Frame(second, false);
    told.EndPass(g);
    EXPECT_EQ(told.Digests(), read.Digests());
}
