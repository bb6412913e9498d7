// velnor-scenarios: plays the stored scenarios of tests/replays with a pilot and writes them
// as replay files (input, start and expected digests). Run it when a scenario's play has to
// change; when only the game's results change, `make regolden` re-records the digests.
//
//   velnor-scenarios [--data DIR] OUT_DIR [NAME]...
#include "common/errors.h"
#include "core/kind_ids.h"
#include "game/headless.h"
#include "game/main_loop.h"
#include "platform/data_files.h"
#include "platform/program_main.h"
#include "platform/replay_files.h"
#include "platform/start_game.h"
#include "replay/replay_session.h"
#include "scenarios/pilot.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

using namespace velnor;

namespace {

constexpr int kPlayCheckEvery = 60; // a check every second of play

enum class Fire { None, Tap, Rapid, Held };

// Plays one scenario pass by pass and records it. Checks fall on every change of screen and
// every second of play.
class Driver {
  public:
    Driver(const std::string& data, ReplayFile& file, const LaunchChoices& choices)
        : session_(headless_, file, ReplaySession::RecordOptions{.trace = true}) {
        headless_.logSound = false;
        headless_.keepFrame = false;
        g.services = &session_;
        headless_.settings = file.settings;
        font_ = StartGame(g, choices, {.data = data});
        session_.Begin(g);
    }

    void Pass(InputRecord in) {
        headless_.inputs.resize(static_cast<size_t>(g.play.passNumber + 1));
        headless_.inputs.back() = in;
        RunPass(g);
        session_.EndPass(g);
        std::string screen = ScreenName(g);
        playPasses_ = screen == "play" ? playPasses_ + 1 : 0;
        if (screen != screen_ || (playPasses_ > 0 && playPasses_ % kPlayCheckEvery == 0))
            session_.AddCheck();
        screen_ = screen;
    }
    void Idle(int passes) {
        for (int i = 0; i < passes; ++i) Pass({});
    }
    // One pass with the input, then one without: the menus act on fresh presses.
    void Tap(InputRecord in) {
        Pass(in);
        Pass({});
    }
    void WaitFor(const std::function<bool()>& done, int limit, const char* what) {
        for (int i = 0; !done(); ++i) {
            if (i == limit) Fail(std::string("waited in vain for ") + what);
            Pass({});
        }
    }
    // Flies clear of shots for the passes given (or until `until` holds), firing as told.
    void Play(int passes, Fire fire, const std::function<bool()>& until = nullptr) {
        for (int i = 0; i < passes; ++i) {
            if (until && until()) return;
            if (!g.Player().active) Fail("the pilot lost the ship");
            Move m = DodgeMove(g);
            Pass({m.x, m.y, Buttons(fire)});
        }
        if (until) Fail("played in vain");
    }
    // Flies into the nearest enemy shot until the ship is hit once (or destroyed).
    void TakeHit(int limit) {
        const double hp = g.Player().hp;
        for (int i = 0; g.Player().active && g.Player().hp >= hp; ++i) {
            if (i == limit) Fail("no shot came near enough to hit the ship");
            Move m = SeekMove(g);
            Pass({m.x, m.y, Buttons(Fire::Rapid)});
        }
    }
    // The climb to the top power band is long: checks alone cover it, the trace starts after.
    void StartTrace() { session_.StartTrace(); }
    void Fail(const std::string& why) const {
        throw GameError("pass " + std::to_string(g.play.passNumber) + ": " + why);
    }

    bool Has(int32_t kind) const {
        for (int k = 1; k <= kLastSlot; ++k)
            if (g.play.entities[k].active && g.play.entities[k].kind == kind) return true;
        return false;
    }

    std::unique_ptr<Game> owned = std::make_unique<Game>();
    Game& g = *owned;

  private:
    int32_t Buttons(Fire fire) {
        ++firePasses_;
        switch (fire) {
        case Fire::Tap: return firePasses_ % 8 < 2 ? g.stored.ShotButton : 0;
        case Fire::Rapid: return g.stored.RapidButton;
        case Fire::Held: return g.stored.ShotButton;
        default: return 0;
        }
    }

    HeadlessServices headless_{g};
    ReplaySession session_;
    std::unique_ptr<Font> font_;
    std::string screen_;
    int playPasses_ = 0;
    int firePasses_ = 0;
};

constexpr InputRecord kButton1{0, 0, 1};
constexpr InputRecord kUp{0, -1, 0};
constexpr InputRecord kDown{0, 1, 0};

void OpenMenu(Driver& d) {
    d.WaitFor([&] { return d.Has(kKindTitleMenu); }, 600, "the title");
    d.Idle(20);
    d.Tap(kButton1); // PRESS SHOT BUTTON
}

// From the menu's START through the selection into stage 1.
void StartGame(Driver& d, int combatType, int weapon) {
    d.Tap(kButton1);
    d.WaitFor([&] { return d.Has(kKindSelectionCursor); }, 600, "the selection");
    d.Idle(30);
    d.Tap(combatType == 2 ? kDown : kUp);
    d.Idle(20);
    d.Tap(kButton1);
    d.Idle(30);
    d.Tap(weapon == 2 ? kDown : kUp);
    d.Idle(20);
    d.Tap(kButton1);
    d.WaitFor([&] { return d.g.Player().active; }, 600, "the ship");
}

void FromTitle(Driver& d, int combatType, int weapon) {
    OpenMenu(d);
    StartGame(d, combatType, weapon);
}

// Holds the shot button long enough for the charge, flying clear meanwhile, then lets go.
void Charge(Driver& d, int passes) {
    d.Play(passes, Fire::Held);
    d.Play(4, Fire::None);
}

void AnnihilationSword(Driver& d) {
    FromTitle(d, 1, 1);
    d.Play(300, Fire::Tap);
    d.Play(300, Fire::Rapid);
    Charge(d, 90);
    d.Play(120, Fire::Tap);
    Charge(d, 160);
    d.Play(150, Fire::Rapid);
    d.TakeHit(3000);
    d.Play(300, Fire::Rapid);
}

void AnnihilationArrow(Driver& d) {
    FromTitle(d, 1, 2);
    d.Play(300, Fire::Tap);
    Charge(d, 120);
    d.Play(300, Fire::Rapid);
    Charge(d, 200);
    d.Play(300, Fire::Tap);
}

// The sword's beam credits power for every pass it touches a target: it climbs fastest.
void DestructionSword(Driver& d) {
    FromTitle(d, 2, 1);
    d.Play(300, Fire::Tap);
    d.Play(12000, Fire::Held, [&] { return d.g.Player().points > 1500; });
    d.StartTrace();
    d.Play(4, Fire::None);
    d.Play(300, Fire::Rapid);
    d.Play(300, Fire::Tap);
}

void DestructionArrow(Driver& d) {
    FromTitle(d, 2, 2);
    d.Play(300, Fire::Rapid);
    Charge(d, 150);
    d.Play(300, Fire::Tap);
    d.TakeHit(3000);
    d.Play(200, Fire::Rapid);
    while (d.g.Player().active) d.TakeHit(3000);
    d.Idle(200);     // the quiet before GAME OVER shows
    d.Tap(kButton1); // back to the title
    d.WaitFor([&] { return d.Has(kKindTitleMenu); }, 600, "the title again");
    d.Idle(30);
}

void Options(Driver& d) {
    OpenMenu(d);
    d.Tap(kDown);     // OPTION
    d.Tap(kButton1);  // into the option screen, on DIFFICULTY
    d.Tap(kButton1);  // HARD
    d.Tap(kDown);     // SHOT BUTTON
    d.Tap({0, 0, 2}); // shot on button 2
    d.Tap(kDown);     // RAPID BUTTON
    d.Tap(kButton1);  // rapid on button 1
    d.Tap(kDown);     // BACK
    d.Tap(kButton1);  // back to the menu, settings saved
    d.Idle(10);
    StartGame(d, 1, 1);
    d.Play(400, Fire::Tap);
    d.Play(400, Fire::Rapid);
}

struct Scenario {
    const char* name;
    std::vector<std::string> notes;
    LaunchChoices choices;
    uint32_t hiScore = 0;
    bool hard = false;
    void (*play)(Driver&);
};

std::vector<Scenario> Scenarios() {
    return {
        {"annihilation_sword",
         {"# Annihilation type with the sword, from the title through the menu and selection:",
          "# tap fire, rapid fire, two sword charges held and released, a hit survived."},
         {},
         0,
         false,
         AnnihilationSword},
        {"annihilation_arrow",
         {"# Annihilation type with the arrow at 640x480 with the simple multiplier: tap fire,",
          "# rapid fire, two arrow charges."},
         {.GameScreenSize = 2, .SimpleMultiplier = true},
         0,
         false,
         AnnihilationArrow},
        {"destruction_sword",
         {"# Destruction type with the sword, HARD, no realtime effects: tap fire, the sword's",
          "# charge held until power reaches its top band (checked every second; the trace",
          "# starts after it), then rapid and tap fire there."},
         {.NoRealtimeEffects = true},
         0,
         true,
         DestructionSword},
        {"destruction_arrow",
         {"# Destruction type with the arrow, HARD, no effect pictures, a best score of 12345:",
          "# rapid fire, an arrow charge, tap fire, one hit survived, the ship destroyed, GAME",
          "# OVER and back to the title."},
         {.NoEffectPictures = true},
         12345,
         true,
         DestructionArrow},
        {"options",
         {"# Frame skip 2: the option screen sets HARD, shot on button 2 and rapid on button 1,",
          "# then a game with those buttons."},
         {.FrameSkip = 2},
         0,
         false,
         Options},
    };
}

void Record(const Scenario& s, const std::string& data, const std::string& outDir) {
    ReplayFile file;
    file.notes = s.notes;
    file.notes.push_back("# Played by tools/scenarios; `make regolden` re-records the digests.");
    file.settings[2] = s.hard ? 64 : 0;
    for (int i = 0; i < 4; ++i) file.settings[10 + i] = static_cast<uint8_t>(s.hiScore >> 8 * i);
    Driver d(data, file, s.choices);
    try {
        s.play(d);
    } catch (const GameError& e) {
        throw GameError(std::string(s.name) + ", " + e.what());
    }
    std::string path = outDir + "/" + s.name + ".rep";
    WriteReplay(path, file);
    std::printf("%s: %lld passes, %zu checks\n", path.c_str(), static_cast<long long>(file.passes),
                file.checks.size());
}

int Run(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string data;
    if (args.size() >= 2 && args[0] == "--data") {
        data = args[1];
        args.erase(args.begin(), args.begin() + 2);
    }
    if (args.empty()) throw GameError("usage: velnor-scenarios [--data DIR] OUT_DIR [NAME]...");
    const std::string outDir = args[0];
    std::vector<std::string> names(args.begin() + 1, args.end());
    if (data.empty()) data = ToolDataFolder();
    for (const Scenario& s : Scenarios())
        if (names.empty() || std::find(names.begin(), names.end(), s.name) != names.end())
            Record(s, data, outDir);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    return RunProgram("velnor-scenarios", [&] { return Run(argc, argv); });
}
