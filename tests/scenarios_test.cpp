// The stored scenario replays of tests/replays: their checks fall in live play, together they
// play every part of the game they are there for, and all through them the form marks every
// row that changes on screen. (tests/replays.sh checks their digests.)
#include "core/kind_ids.h"
#include "core/kind_views.h"
#include "game/headless.h"
#include "platform/replay_files.h"
#include "platform/start_game.h"
#include "replay/replay_session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

using namespace velnor;

namespace {

std::vector<std::string> ScenarioFiles() {
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(VELNOR_REPLAYS))
        if (entry.path().extension() == ".rep") files.push_back(entry.path().string());
    std::sort(files.begin(), files.end());
    return files;
}

bool NewShot(const Game& g, int32_t anim) {
    for (int k = 1; k <= kLastSlot; ++k) {
        const Entity& e = g.play.entities[k];
        if (e.active && e.kind == kKindPlayerShot && e.age == 1 && (anim < 0 || e.anim == anim))
            return true;
    }
    return false;
}

bool Has(const Game& g, int32_t kind) {
    for (int k = 1; k <= kLastSlot; ++k)
        if (g.play.entities[k].active && g.play.entities[k].kind == kind) return true;
    return false;
}

// What the pass just played shows.
void Observe(const Game& g, std::set<std::string>& seen) {
    const Entity& ship = g.play.entities[kPlayerSlot];
    const std::string screen = ScreenName(g);
    seen.insert("screen " + screen);
    if (screen == "over") seen.insert("ship destroyed");
    if (screen == "title" && seen.count("ship destroyed")) seen.insert("back to the title");
    if (screen != "play" || !ship.active) return;
    seen.insert(std::string(g.play.loadout.combatType == 2 ? "destruction" : "annihilation") +
                (g.play.loadout.weapon == 2 ? " arrow" : " sword"));
    bool held = g.play.ButtonHistory.starts_with(std::string(30, '1'));
    if ((g.play.InputButtons & g.stored.ShotButton) && !held && NewShot(g, -1))
        seen.insert("tap fire");
    if (g.play.InputButtons == g.stored.RapidButton && NewShot(g, -1)) seen.insert("rapid fire");
    if (Has(g, kKindBeam)) seen.insert("sword charge");
    if (held && NewShot(g, 96)) seen.insert("arrow charge");
    if (ship.points > 1500) seen.insert("top power band");
    if (ship.hp <= 1000) seen.insert("a hit survived");
    if (Has(g, kKindSimpleLabel)) seen.insert("simple multiplier label");
    if (g.Choices().NoEffectPictures) seen.insert("NoEffectPictures");
    if (g.Choices().NoRealtimeEffects) seen.insert("NoRealtimeEffects");
    if (g.Choices().SimpleMultiplier) seen.insert("SimpleMultiplier");
    if (g.Choices().FrameSkip == 2) seen.insert("frame skip 2");
    if (g.play.Scale == 2) seen.insert("640x480");
    if (g.stored.Difficulty == "HARD") seen.insert("HARD");
    if (g.stored.ShotButton != 1 && g.stored.RapidButton != 4) seen.insert("buttons changed");
}

// At each picture shown, the rows that differ from the picture before, with none of them
// marked by the form since: the window would leave those rows as they were.
class UnmarkedRowsWatch : public HeadlessServices {
  public:
    explicit UnmarkedRowsWatch(const Game& g) : HeadlessServices(g), form_(g.assets.canvas) {}
    std::vector<std::string> unmarked; // "pass P row Y", one a picture at most

    bool Present(const Surface& picture) override {
        const std::span<const uint64_t> marks = form_.RowMarks();
        EXPECT_EQ(&picture, &form_.surface);
        if (last_.Width() == picture.Width() && last_.Height() == picture.Height()) {
            EXPECT_EQ(marks.size(), static_cast<size_t>(picture.Height()));
            const size_t bytes = static_cast<size_t>(picture.Width()) * sizeof(uint32_t);
            for (int y = 0; y < picture.Height(); ++y) {
                if (marks[static_cast<size_t>(y)] > since_ ||
                    std::memcmp(picture.Row(y), last_.Row(y), bytes) == 0)
                    continue;
                unmarked.push_back("pass " + std::to_string(presented) + " row " +
                                   std::to_string(y));
                break;
            }
        }
        last_ = picture;
        since_ = form_.LastMark();
        return HeadlessServices::Present(picture);
    }

  private:
    const Canvas& form_;
    Surface last_;
    uint64_t since_ = 0;
};

// Plays a stored replay, noting what it shows in `seen`; the pictures where a row changed
// unmarked are returned.
std::vector<std::string> Play(const std::string& path, std::set<std::string>& seen) {
    ReplayFile file = ReadReplay(path);
    auto owned = std::make_unique<Game>();
    Game& g = *owned;
    UnmarkedRowsWatch headless(g);
    headless.keepFrame = false;
    ReplaySession session(headless, file, {.compare = false});
    g.services = &session;
    LaunchChoices choices = session.PlayedChoices();
    auto font = StartGame(g, choices, {.data = VELNOR_DATA_DIR});
    session.Begin(g);
    bool charged = false; // the ship holds a beam
    while (session.RunPasses(g, 1) && !session.Finished()) {
        Observe(g, seen);
        if (charged && ShipView{g.Player()}.BeamHead() == 0) seen.insert("sword charge released");
        charged = g.Player().active && ShipView{g.Player()}.BeamHead() != 0;
    }
    EXPECT_EQ(session.Passes(), file.passes) << path << ": the game ended early";
    return headless.unmarked;
}

} // namespace

TEST(Scenarios, ChecksFallInLivePlay) {
    ASSERT_GE(ScenarioFiles().size(), 5u);
    for (const std::string& path : ScenarioFiles()) {
        ReplayFile file = ReadReplay(path);
        EXPECT_FALSE(file.trace.empty()) << path;
        ASSERT_FALSE(file.checks.empty()) << path;
        // Play is checked every second; every other screen once, when it comes.
        for (size_t i = 1; i < file.checks.size(); ++i) {
            if (file.checks[i].screen == "play") continue;
            EXPECT_NE(file.checks[i].screen, file.checks[i - 1].screen)
                << path << ": a second check on an idle screen at pass " << file.checks[i].pass;
        }
    }
}

TEST(Scenarios, TogetherTheyPlayEveryPartOfTheGame) {
    std::set<std::string> seen;
    for (const std::string& path : ScenarioFiles()) Play(path, seen);
    for (const char* part : {"screen title",
                             "screen menu",
                             "screen option",
                             "screen select",
                             "annihilation sword",
                             "annihilation arrow",
                             "destruction sword",
                             "destruction arrow",
                             "tap fire",
                             "rapid fire",
                             "sword charge",
                             "sword charge released",
                             "arrow charge",
                             "top power band",
                             "a hit survived",
                             "ship destroyed",
                             "back to the title",
                             "NoEffectPictures",
                             "NoRealtimeEffects",
                             "SimpleMultiplier",
                             "simple multiplier label",
                             "frame skip 2",
                             "640x480",
                             "HARD",
                             "buttons changed"})
        EXPECT_TRUE(seen.count(part)) << "no scenario plays: " << part;
}

// The window compares with the picture shown only the rows marked since: a drawing that does
// not mark its rows would stay off the screen.
TEST(Scenarios, EveryRowThatChangesOnScreenIsMarked) {
    std::set<std::string> seen;
    for (const std::string& path : ScenarioFiles())
        EXPECT_EQ(Play(path, seen), std::vector<std::string>{}) << path;
}
