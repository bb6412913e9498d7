// The window frontend as the game drives it, headless: SDL's offscreen video and dummy sound, the
// player's keys as SDL events, and what the window shows read back from its own pixels.
#include "platform/data_files.h"
#include "platform/own_settings.h"
#include "platform/start_game.h"
#include "platform/stored_settings_file.h"
#include "replay/state_dump.h"
#include "settings_dir.h"
#include "window/key_map.h"
#include "window/sdl_display_modes.h"
#include "window/sdl_input.h"
#include "window/sdl_services.h"
#include "window/sdl_window.h"
#include "window/window_replay.h"

#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <regex>
#include <set>
#include <sstream>
#include <tuple>

namespace velnor {
namespace {

// The folder the game runs from: data/ and brumo/.
std::string DistFolder() {
    return fs::path(VELNOR_DATA_DIR).parent_path().string();
}

// Headless SDL for one test: no display, no sound device, and the renderer asked for (""
// lets the window choose, as on a machine without a GPU).
struct HeadlessDrivers {
    explicit HeadlessDrivers(const std::string& renderer) {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        // An offscreen window never has the focus, without which SDL drops a gamepad's presses.
        setenv("SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS", "1", 1);
        if (renderer.empty())
            unsetenv("SDL_RENDER_DRIVER");
        else
            setenv("SDL_RENDER_DRIVER", renderer.c_str(), 1);
    }
    ~HeadlessDrivers() {
        unsetenv("SDL_VIDEODRIVER");
        unsetenv("SDL_AUDIODRIVER");
        unsetenv("SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS");
        unsetenv("SDL_RENDER_DRIVER");
    }
};

// The window's services with the clock left out: passes follow each other at once. Everything
// else goes to the window's own services as in the game.
class Unpaced : public Services {
  public:
    explicit Unpaced(Services& s) : s_(s) {}
    InputRecord PollInput() override { return s_.PollInput(); }
    void SetChannelText(int ch, std::string_view text) override { s_.SetChannelText(ch, text); }
    bool ChannelProgramPresent() override { return s_.ChannelProgramPresent(); }
    void StartChannelProgram(int ch) override { s_.StartChannelProgram(ch); }
    void PlayWave(std::string_view file, bool loop) override { s_.PlayWave(file, loop); }
    void PlayMusic(std::string_view file) override { s_.PlayMusic(file); }
    void DisableMusic() override { s_.DisableMusic(); }
    void PauseMusic() override { s_.PauseMusic(); }
    bool Present(const Surface& picture) override { return s_.Present(picture); }
    bool DoEvents() override { return s_.DoEvents(); }
    void WaitForFrame(int) override {}
    void CountFrame() override { s_.CountFrame(); }
    bool ApplyDisplayMode(const Game& g) override { return s_.ApplyDisplayMode(g); }
    void RestoreDisplayMode() override { s_.RestoreDisplayMode(); }
    void Sleep(int) override {}
    StoredSettingsBytes ReadSettings() override { return s_.ReadSettings(); }
    void WriteSettings(size_t count, const StoredSettingsEdit& edit) override {
        s_.WriteSettings(count, edit);
    }

  private:
    Services& s_;
};

// The player's hand: a gamepad left untouched, whose device SDL reads whenever the game reads
// its devices (each pass, and while the pause waits for events). Each time, `look` runs: it
// sees the window as it is then and may press keys.
class Hand {
  public:
    explicit Hand(std::function<void()> look) : look_(std::move(look)) {
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = 2;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.button_mask = (1u << SDL_CONTROLLER_BUTTON_MAX) - 1; // each at its own number
        desc.axis_mask = (1u << SDL_CONTROLLER_AXIS_LEFTX) | (1u << SDL_CONTROLLER_AXIS_LEFTY);
        desc.name = "hand";
        desc.userdata = this;
        desc.Update = [](void* self) { static_cast<Hand*>(self)->look_(); };
        index_ = SDL_JoystickAttachVirtualEx(&desc);
        EXPECT_GE(index_, 0) << SDL_GetError();
    }
    ~Hand() {
        if (pad_) SDL_JoystickClose(pad_);
        SDL_JoystickDetachVirtual(index_);
    }
    // Holds a button of the gamepad down, or lets it go: the game sees it when it next reads
    // its devices.
    void Hold(SDL_GameControllerButton button, bool down) {
        if (!pad_) pad_ = SDL_JoystickOpen(index_);
        SDL_JoystickSetVirtualButton(pad_, button, down);
    }

  private:
    std::function<void()> look_;
    int index_ = -1;
    SDL_Joystick* pad_ = nullptr;
};

void PressKey(SDL_Scancode key) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    e.key.keysym.scancode = key;
    e.key.keysym.sym = SDL_GetKeyFromScancode(key);
    SDL_PushEvent(&e);
}

// True while a press of the key waits for the game to read it.
bool Queued(SDL_Scancode key) {
    SDL_Event events[64];
    const int n = SDL_PeepEvents(events, 64, SDL_PEEKEVENT, SDL_KEYDOWN, SDL_KEYDOWN);
    return std::any_of(events, events + std::max(n, 0),
                       [key](const SDL_Event& e) { return e.key.keysym.scancode == key; });
}

void Uncover(SDL_Window* window) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_EXPOSED;
    e.window.windowID = SDL_GetWindowID(window);
    SDL_PushEvent(&e);
}

void Close() {
    SDL_Event e{};
    e.type = SDL_QUIT;
    SDL_PushEvent(&e);
}

// What a test sets up the game in the window with.
struct Setup {
    OwnSettings own{};            // velnor.conf as read at the start
    std::string renderer{};       // SDL_RENDER_DRIVER
    int screenMode = 3;           // 1, 2: full screen 320×240, 640×480; 3: a window
    int gameScreenSize = 1;       // 1: 320×240, 2: 640×480
    std::function<void()> look{}; // the player's eyes and hand, when the test has a player
};

// The game in the window as the game program sets it up, with its velnor.conf in a fresh folder
// and the window's own services.
struct Frontend {
    SettingsDir dir;
    HeadlessDrivers drivers;
    SdlSession sdl;
    SDL_Window* shown = nullptr; // the game window, once it shows
    std::unique_ptr<Hand> hand;
    SdlWindow window;
    SdlInputSource input;
    InputState inputState;
    StoredSettingsFile settings;
    std::unique_ptr<Font> font;
    std::unique_ptr<Game> game = std::make_unique<Game>();
    SdlServices services;

    int screenMode, gameScreenSize;

    explicit Frontend(Setup setup)
        : dir("frontend" + setup.renderer), drivers(setup.renderer),
          window(Watch(WindowModePlan(setup.gameScreenSize)), setup.own.zoom),
          settings(dir.File(), ""), services(window, input, inputState, DistFolder(), settings,
                                             *game, {.settings = setup.own, .path = Conf()}),
          screenMode(setup.screenMode), gameScreenSize(setup.gameScreenSize) {
        if (setup.look) hand = std::make_unique<Hand>(std::move(setup.look));
        input.SetKeys(InputKeys(setup.own));
        InitJoystick(inputState, input, kJoystickDeadZone);
    }
    ~Frontend() { SDL_DelEventWatch(NoteWindow, this); }

    std::string Conf() const { return dir.File("velnor.conf"); }

    // Starts the game through the services given (the window's own, or a recording of them).
    void Start(Services& through) {
        game->services = &through;
        LaunchChoices choices;
        choices.ScreenMode = screenMode;
        choices.GameScreenSize = gameScreenSize;
        choices.NoSE = true;
        font = StartGame(*game, choices, {.data = VELNOR_DATA_DIR});
    }

    // Notes the game window when it first says anything, before any window is made.
    const GameWindowPlan& Watch(const GameWindowPlan& plan) {
        SDL_AddEventWatch(NoteWindow, this);
        return plan;
    }
    static int NoteWindow(void* self, SDL_Event* e) {
        if (e->type == SDL_WINDOWEVENT && !static_cast<Frontend*>(self)->shown)
            static_cast<Frontend*>(self)->shown = SDL_GetWindowFromID(e->window.windowID);
        return 0;
    }

    // Paints the rows given afresh, every pixel, and marks them as the game's drawing does.
    void Paint(uint32_t seed, int first, int count) {
        Surface& s = game->assets.canvas.surface;
        for (int y = first; y < first + count; ++y)
            for (int x = 0; x < s.Width(); ++x) {
                seed = seed * 1664525u + 1013904223u;
                s.Row(y)[x] = seed >> 8;
            }
        game->assets.canvas.MarkRows(first, count);
    }
};

// Where the 320×240 picture lies in the window's pixels, and at which zoom.
struct Placement {
    int zoom, left, top;
};

Placement Place(const SDL_Surface* w, const Surface& picture) {
    const int zoom = std::max(1, std::min(w->w / picture.Width(), w->h / picture.Height()));
    return {zoom, (w->w - picture.Width() * zoom) / 2, (w->h - picture.Height() * zoom) / 2};
}

uint32_t WindowPixel(const SDL_Surface* w, int x, int y) {
    return static_cast<const uint32_t*>(w->pixels)[static_cast<size_t>(y) * w->pitch / 4 + x] &
           0xFFFFFF;
}

// "" when the window shows the picture at its whole zoom, every pixel a block, black around
// it; else the first window row that does not, and why.
std::string Differs(SDL_Window* window, const Surface& picture) {
    SDL_Surface* w = SDL_GetWindowSurface(window);
    if (!w) return SDL_GetError();
    const Placement at = Place(w, picture);
    for (int y = 0; y < w->h; ++y)
        for (int x = 0; x < w->w; ++x) {
            const int px = x - at.left, py = y - at.top;
            const bool inside = px >= 0 && py >= 0 && px < picture.Width() * at.zoom &&
                                py < picture.Height() * at.zoom;
            const uint32_t want = inside ? picture.Row(py / at.zoom)[px / at.zoom] : 0;
            if (WindowPixel(w, x, y) != want) {
                std::ostringstream why;
                why << "window row " << y << " (picture row " << py / at.zoom << ", zoom "
                    << at.zoom << ") has " << std::hex << WindowPixel(w, x, y) << " at " << std::dec
                    << x << " where the picture has " << std::hex << want;
                return why.str();
            }
        }
    return "";
}

// The picture as the pause shows it: at half its brightness, with white text across the middle.
bool ShowsPaused(SDL_Window* window, const Surface& picture) {
    Surface dimmed = picture;
    for (uint32_t& p : dimmed.Pixels()) p = (p >> 1) & 0x7F7F7F;
    SDL_Surface* w = SDL_GetWindowSurface(window);
    const Placement at = Place(w, picture);
    const int middle = picture.Height() / 2, band = 20 * picture.Width() / 320;
    bool text = false;
    for (int y = 0; y < picture.Height(); ++y)
        for (int x = 0; x < picture.Width(); ++x) {
            const uint32_t p = WindowPixel(w, at.left + x * at.zoom, at.top + y * at.zoom);
            if (std::abs(y - middle) < band)
                text |= p == 0xFFFFFF;
            else if (p != dimmed.Row(y)[x])
                return false;
        }
    return text;
}

// A setting's value as velnor.conf holds it; -1 when it holds none.
int ConfValue(const std::string& path, const std::string& key) {
    std::ifstream in(path);
    const std::regex line("\\s*" + key + "\\s*=\\s*(\\d+)\\s*(#.*)?");
    std::smatch m;
    for (std::string text; std::getline(in, text);)
        if (std::regex_match(text, m, line)) return std::stoi(m[1]);
    return -1;
}

constexpr int kMixerFull = MIX_MAX_VOLUME;

// ---------------------------------------------------------------------------------------------

// Each volume key changes its own volume by one step, within 0..100: the music or the effects
// sound at it at once, and velnor.conf holds it for the next start.
TEST(WindowVolume, EachKeyStepsItsOwnVolumeWhatSoundsAndWhatTheFileHolds) {
    struct Case {
        const char* name;
        int music, effects;     // before
        const char* musicUpKey; // as velnor.conf sets it
        SDL_Scancode key;
        int musicAfter, effectsAfter;
    };
    const Case cases[] = {
        {"F5 turns the music down", 50, 70, "F6", SDL_SCANCODE_F5, 40, 70},
        {"F6 turns the music up", 50, 70, "F6", SDL_SCANCODE_F6, 60, 70},
        {"F7 turns the effects down", 50, 70, "F6", SDL_SCANCODE_F7, 50, 60},
        {"F8 turns the effects up", 50, 70, "F6", SDL_SCANCODE_F8, 50, 80},
        {"the music stays at its top", 100, 70, "F6", SDL_SCANCODE_F6, 100, 70},
        {"the effects stay at nothing", 50, 0, "F6", SDL_SCANCODE_F7, 50, 0},
        {"another key, as the file sets it", 50, 70, "M", SDL_SCANCODE_M, 60, 70},
        {"a key the file took away does nothing", 50, 70, "M", SDL_SCANCODE_F6, 50, 70},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OwnSettings own;
        own.musicVolume = c.music;
        own.effectsVolume = c.effects;
        own.Key(KeyAction::MusicUp) = c.musicUpKey;
        Frontend f({.own = own});
        // The file the settings came from: a key changes its own line of it.
        std::ofstream(f.Conf()) << "# mine\nmusic_volume = " << c.music
                                << "\neffects_volume = " << c.effects
                                << "\nkey_music_up = " << c.musicUpKey << "\n";
        f.Start(f.services);
        EXPECT_EQ(Mix_VolumeMusic(-1), c.music * kMixerFull / 100);
        PressKey(c.key);
        EXPECT_FALSE(f.services.DoEvents());
        EXPECT_EQ(Mix_VolumeMusic(-1), c.musicAfter * kMixerFull / 100);
        EXPECT_EQ(Mix_Volume(0, -1), c.effectsAfter * kMixerFull / 100);
        EXPECT_EQ(ConfValue(f.Conf(), "music_volume"), c.musicAfter);
        EXPECT_EQ(ConfValue(f.Conf(), "effects_volume"), c.effectsAfter);
    }
}

// Every row of the picture reaches the window at every whole zoom, whether the picture is new,
// only some rows were drawn on, or a banner has just gone from over it; around it, black.
struct Way {
    const char* name;
    const char* renderer;
    int gameScreenSize;
    int zooms; // tried down to 1

    friend void PrintTo(const Way& way, std::ostream* out) { *out << way.name; }
};

class WindowRows : public ::testing::TestWithParam<Way> {};

TEST_P(WindowRows, EveryRowReachesTheWindowAtEveryZoomAndNoBannerIsLeftOver) {
    Frontend f({.renderer = GetParam().renderer, .gameScreenSize = GetParam().gameScreenSize});
    f.Start(f.services);
    Surface& picture = f.game->assets.canvas.surface;
    const int w = picture.Width(), h = picture.Height();
    f.services.Present(picture);
    ASSERT_NE(f.shown, nullptr);
    // From the largest down, so that each is a new zoom.
    for (int zoom = GetParam().zooms; zoom >= 1; --zoom) {
        SCOPED_TRACE("zoom " + std::to_string(zoom));
        // The player drags the window to this size; the zoom (of a 320×240 picture) is kept for
        // the next start.
        SDL_SetWindowSize(f.shown, w * zoom, h * zoom + 7);
        EXPECT_FALSE(f.services.DoEvents());
        EXPECT_EQ(ConfValue(f.Conf(), "zoom"), zoom * w / 320);
        f.Paint(static_cast<uint32_t>(zoom), 0, h);
        f.services.Present(picture);
        ASSERT_EQ(Differs(f.shown, picture), "") << "a new picture";
        // The first, a middle and the last row drawn on.
        for (int y : {0, h / 2 + 11, h - 1}) f.Paint(static_cast<uint32_t>(y * zoom + 1), y, 1);
        f.services.Present(picture);
        ASSERT_EQ(Differs(f.shown, picture), "") << "some rows drawn on";
        // Paused and on again.
        PressKey(SDL_SCANCODE_P);
        f.services.DoEvents();
        f.services.Present(picture);
        EXPECT_TRUE(ShowsPaused(f.shown, picture));
        PressKey(SDL_SCANCODE_P);
        f.services.DoEvents();
        f.services.Present(picture);
        ASSERT_EQ(Differs(f.shown, picture), "") << "after the pause";
        f.Paint(static_cast<uint32_t>(zoom + 99), h - 1, 1);
        f.services.Present(picture);
        ASSERT_EQ(Differs(f.shown, picture), "") << "the last row drawn on after the pause";
    }
    // The volume is shown for a second over the bottom of the picture, then goes.
    PressKey(SDL_SCANCODE_F7);
    f.services.DoEvents();
    f.services.Present(picture);
    EXPECT_NE(Differs(f.shown, picture), "") << "no volume shown";
    SDL_Delay(1100);
    f.services.Present(picture);
    EXPECT_EQ(Differs(f.shown, picture), "") << "after the volume went";
}

// Without a GPU the window draws straight into its own pixels; the renderer is what a GPU or a
// player's SDL_RENDER_DRIVER gives. The 640×480 game is drawn at double size.
INSTANTIATE_TEST_SUITE_P(, WindowRows,
                         ::testing::Values(Way{"OwnPixels", "", 1, 5},
                                           Way{"Renderer", "software", 1, 5},
                                           Way{"OwnPixels640", "", 2, 3},
                                           Way{"Renderer640", "software", 2, 3}),
                         [](const auto& info) { return std::string(info.param.name); });

// Full screen 640×480 with the 320×240 game: the game's picture sits on the backdrop, and keeps
// its place on it in the window F11 makes of it, at every zoom.
class WindowBackdrop : public ::testing::TestWithParam<const char*> {};

TEST_P(WindowBackdrop, TheGameOnItsBackdropReachesTheWindowInFullScreenAndAtEveryZoom) {
    Frontend f({.renderer = GetParam(), .screenMode = 2});
    f.Start(f.services);
    Surface& picture = f.game->assets.canvas.surface;
    SdlDisplayModes modes;
    const GameWindowPlan plan = ApplyDisplayMode(2, 1, modes);
    ASSERT_TRUE(plan.backdrop);
    // What the player's screen shows: the backdrop, the game's picture on it.
    auto screen = [&] {
        Surface s = LoadBackdrop(DistFolder() + "/data");
        for (int y = 0; y < picture.Height(); ++y)
            std::copy_n(picture.Row(y), picture.Width(), s.Row(plan.gameY + y) + plan.gameX);
        return s;
    };
    f.Paint(1, 0, 240);
    f.services.Present(picture);
    ASSERT_NE(f.shown, nullptr);
    ASSERT_EQ(Differs(f.shown, screen()), "") << "full screen";
    PressKey(SDL_SCANCODE_F11);
    f.services.DoEvents();
    for (int zoom = 3; zoom >= 1; --zoom) {
        SCOPED_TRACE("zoom " + std::to_string(zoom));
        SDL_SetWindowSize(f.shown, 640 * zoom, 480 * zoom + 7);
        f.services.DoEvents();
        f.Paint(static_cast<uint32_t>(zoom), 0, 240);
        f.services.Present(picture);
        ASSERT_EQ(Differs(f.shown, screen()), "") << "a new picture";
        for (int y : {0, 131, 239}) f.Paint(static_cast<uint32_t>(y * zoom + 1), y, 1);
        f.services.Present(picture);
        ASSERT_EQ(Differs(f.shown, screen()), "") << "some rows drawn on";
    }
}

INSTANTIATE_TEST_SUITE_P(, WindowBackdrop, ::testing::Values("", "software"), [](const auto& info) {
    return std::string(*info.param ? "Renderer" : "OwnPixels");
});

// A gamepad's Start pauses the game and goes on, as P does.
TEST(WindowPause, AGamepadsStartPausesAndGoesOn) {
    Frontend f({.look = [] {}});
    f.Start(f.services);
    Surface& picture = f.game->assets.canvas.surface;
    f.Paint(1, 0, picture.Height());
    for (bool paused : {true, false}) {
        f.hand->Hold(SDL_CONTROLLER_BUTTON_START, true);
        EXPECT_FALSE(f.services.DoEvents());
        f.hand->Hold(SDL_CONTROLLER_BUTTON_START, false);
        EXPECT_FALSE(f.services.DoEvents());
        f.services.Present(picture);
        if (paused)
            EXPECT_TRUE(ShowsPaused(f.shown, picture)) << "Start did not pause";
        else
            EXPECT_EQ(Differs(f.shown, picture), "") << "Start did not go on";
    }
}

// The player pauses the game in the window now and then. While "PAUSED" shows no pass runs:
// the game, its random numbers and its pass count stand, the picture stands dimmed under the
// text, the music is held. Once on again, the window shows the game's own picture, and the
// game is the same replay as one played without a pause.
constexpr int64_t kPasses = 600;

struct PausingPlayer {
    std::set<int64_t> pauseAt{};
    Frontend* f = nullptr;
    int64_t pass = -1;  // the pass seen last
    bool asked = false; // P pressed to pause
    bool resumed = false;
    int looks = 0; // at the paused window
    int pauses = 0;
    std::tuple<int64_t, uint64_t, float> frozen{}; // pass, state, random seed

    // The keys of a pass, the same in every game.
    static void PlayKeys(int64_t pass) {
        static const SDL_Scancode keys[] = {SDL_SCANCODE_LEFT, SDL_SCANCODE_RIGHT, SDL_SCANCODE_UP,
                                            SDL_SCANCODE_DOWN, SDL_SCANCODE_Z,     SDL_SCANCODE_X,
                                            SDL_SCANCODE_C,    SDL_SCANCODE_V};
        uint32_t seed = static_cast<uint32_t>(pass) * 2654435761u;
        for (SDL_Scancode key : keys) {
            seed = seed * 1664525u + 1013904223u;
            if ((seed >> 28) < 5) PressKey(key);
        }
    }

    // The game reads its devices at the start of each pass, and again only while it waits for
    // the player in the pause.
    void Look() {
        if (!f) return;
        const Game& g = *f->game;
        const Surface& picture = g.assets.canvas.surface;
        if (g.play.passNumber == pass) {
            if (resumed && !Queued(SDL_SCANCODE_P)) {
                ADD_FAILURE() << "P did not end the pause";
                resumed = false;
                return Close();
            }
            if (!asked || Queued(SDL_SCANCODE_P)) return; // not paused yet
            if (!f->shown || !ShowsPaused(f->shown, picture)) {
                ADD_FAILURE() << "no PAUSED after pass " << pass;
                asked = false;
                return Close();
            }
            EXPECT_TRUE(Mix_PlayingMusic() && Mix_PausedMusic()) << "the music plays under PAUSED";
            const auto now = std::tuple(g.play.passNumber, StateDigest(g), g.play.Seed);
            if (looks++ == 0) frozen = now;
            EXPECT_EQ(now, frozen) << "the game moved while PAUSED showed";
            // The window uncovered meanwhile: drawn again, still paused.
            if (looks == 2) Uncover(f->shown);
            if (looks == 5) {
                PressKey(SDL_SCANCODE_P);
                asked = false;
                resumed = true;
                looks = 0;
                ++pauses;
            }
            return;
        }
        EXPECT_FALSE(asked && looks > 0)
            << "pass " << g.play.passNumber << " ran while PAUSED showed";
        pass = g.play.passNumber;
        if (resumed) {
            EXPECT_EQ(Differs(f->shown, picture), "") << "once on again, at pass " << pass;
            EXPECT_EQ(Mix_PausedMusic(), 0) << "the music stays held after the pause";
            resumed = false;
        }
        if (pass >= kPasses) return Close();
        PlayKeys(pass);
        if (pauseAt.contains(pass)) {
            PressKey(SDL_SCANCODE_P);
            asked = true;
        }
    }
};

// The first line where two texts differ, with both versions of it.
std::string FirstDifference(const std::string& a, const std::string& b) {
    std::istringstream as(a), bs(b);
    std::string la, lb;
    for (int line = 1; as || bs; ++line) {
        la = lb = "";
        std::getline(as, la);
        std::getline(bs, lb);
        if (la != lb) return "line " + std::to_string(line) + ": " + la + " / " + lb;
    }
    return "";
}

std::string PlayAndRecord(const fs::path& file, PausingPlayer& player) {
    Frontend f({.look = [&player] { player.Look(); }});
    player.f = &f;
    {
        WindowReplay replay({.record = file.string(), .replay = ""});
        Unpaced unpaced(replay.Attach(f.services));
        f.Start(unpaced);
        replay.Run(*f.game, f.services);
    }
    player.f = nullptr;
    EXPECT_EQ(f.game->play.passNumber, kPasses) << "the game did not end where it was closed";
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(WindowPause, NoPassRunsWhilePausedShowsAndTheGameIsTheSameReplayAsWithout) {
    SettingsDir dir;
    // Where every window game is kept too.
    setenv("XDG_DATA_HOME", dir.dir.c_str(), 1);
    PausingPlayer plain, pausing{.pauseAt = {1, 150, 151, 420}};
    const std::string without = PlayAndRecord(dir.dir / "plain.rep", plain);
    const std::string with = PlayAndRecord(dir.dir / "paused.rep", pausing);
    unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(pausing.pauses, 4);
    ASSERT_NE(without.find("\nend 600\n"), std::string::npos)
        << without.substr(without.size() - 200);
    EXPECT_EQ(FirstDifference(with, without), "");
}

} // namespace
} // namespace velnor
