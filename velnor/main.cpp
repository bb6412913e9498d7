// The game program: the launcher's choices, then the game window, the start-up and the frame
// loop until the player quits.
#include "common/data_folder.h"
#include "core/text_fields.h"
#include "launcher/launcher_gtk.h"
#include "launcher/launcher_model.h"
#include "platform/data_files.h"
#include "platform/display_modes.h"
#include "platform/input.h"
#include "platform/own_settings.h"
#include "platform/png_file.h"
#include "platform/program_main.h"
#include "platform/start_game.h"
#include "platform/stored_settings_file.h"
#include "window/key_map.h"
#include "window/sdl_input.h"
#include "window/sdl_services.h"
#include "window/sdl_window.h"
#include "window/window_replay.h"

#include <CLI/CLI.hpp>
#include <malloc.h>

#include <charconv>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr const char* kSynopsis =
    R"(velnor [--no-launcher] [--record FILE | --replay FILE [--max-passes N]]
              [--music-volume N] [--effects-volume N] [--developer]
)";
constexpr const char* kDescription =
    R"(A vertical-scrolling shooting game. Without options it opens the launcher, where the screen
mode, the game size and the performance and sound options are chosen, then the game.)";
constexpr const char* kFooter = R"(
In play: P, Pause or a gamepad's Start pauses and goes on (so does leaving the window);
F5 and F6 turn the music down and up, F7 and F8 the effects; Alt+Enter or F11 switches
between the window and full screen. With --developer, F1 shows the developer overlay, F2
pauses and F3 goes on a pass at a time while paused.

The choices, the button assignment and the best score are kept in config.cfg beside the
program, or in ~/.config/velnor/config.cfg when the game is installed or that folder cannot be
written. The volumes,
the keys and the window's zoom are kept in ~/.config/velnor/velnor.conf (the keys by their
SDL names; the defaults are the arrows, Z, X, C and V).)";

struct Options {
    bool launcher = true;
    bool developer = false;
    velnor::ReplayOptions replay;
    std::optional<int> musicVolume;
    std::optional<int> effectsVolume;
};

// A volume option's value: 0 to 100 in steps of 10.
const CLI::Validator kVolume(
    [](std::string& text) {
        long value = -1;
        auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (ec != std::errc() || end != text.data() + text.size() || !velnor::IsVolume(value))
            return "takes 0 to 100 in steps of 10, not " + velnor::QuotedText(text);
        return std::string();
    },
    "");

// The game's options, read into `into`.
void DescribeOptions(CLI::App& app, Options& into) {
    velnor::SetSynopsis(app, kSynopsis);
    app.description(kDescription);
    app.footer(kFooter);
    app.set_help_flag("-h,--help", "show this help and exit");
    app.set_version_flag("--version", std::string("velnor ") + VELNOR_VERSION,
                         "show the version and exit");
    app.add_flag_callback(
        "--no-launcher", [&into] { into.launcher = false; },
        "start the game at once with the choices stored at the last launch");
    velnor::AddReplayOptions(app, into.replay);
    app.add_option("--music-volume", into.musicVolume,
                   "music at N per cent for this run (0 to 100 in steps of 10)")
        ->check(kVolume)
        ->option_text("N")
        ->type_name("N");
    app.add_option("--effects-volume", into.effectsVolume,
                   "sound effects at N per cent for this run (0 to 100 in steps of 10)")
        ->check(kVolume)
        ->option_text("N")
        ->type_name("N");
    app.add_flag("--developer", into.developer,
                 "the developer's keys in play: F1 overlay, F2 pause, F3 a pass at a time");
}

// The game's icon, the menu entry's too: in the icon theme tree beside the data, which
// installed leads to the desktop's own.
std::string IconPath(const std::string& dataFolder) {
    return dataFolder + "/icons/hicolor/64x64/apps/velnor.png";
}

// The launcher, when asked for, or the stored choice: the choices to start the game with, or
// nothing when the player left without starting it.
std::optional<velnor::LaunchChoices> Launch(velnor::StoredSettingsFile& settings,
                                            const std::string& dataFolder, const Options& options) {
    using namespace velnor;
    LauncherModel model = LoadLauncher(settings);
    if (options.launcher) {
        LauncherExit exit = RunLauncherDialog(model, dataFolder + "/locale", IconPath(dataFolder));
        if (exit == LauncherExit::Closed) return std::nullopt;
        SaveLauncherSettings(model, settings);
        if (exit == LauncherExit::Quit) return std::nullopt;
    }
    return model.Choices();
}

// config.cfg beside the program in a build; installed, the program's folder is the system's,
// so the settings are the user's own from the start (their folder made if need be).
std::string SettingsPath(const std::string& programFolder, bool installed) {
    if (!installed) return programFolder + "/config.cfg";
    std::string path = velnor::SettingsFallbackPath();
    std::error_code ec;
    if (!path.empty())
        std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    return path;
}

void RunGame(const Options& options) {
    using namespace velnor;
    const std::string folder = ProgramFolder();
    // The data (data/ and brumo/'s sounds): beside the program in a build, else installed.
    const std::string dataFolder = DataFolderFor(folder, "data");
    WindowReplay replay(options.replay); // a replay to watch is read before any window opens
    auto g = std::make_unique<Game>();
    StoredSettingsFile settings(SettingsPath(folder, dataFolder != folder), SettingsFallbackPath());
    // A watched replay brings its own choices and settings.
    std::optional<LaunchChoices> choices =
        replay.Watching() ? std::optional(replay.Choices()) : Launch(settings, dataFolder, options);
    if (!choices) return;

    // Each bad line of velnor.conf is said once, here; its setting keeps its default.
    ComfortOptions comforts{.path = OwnSettingsPath()};
    comforts.settings = LoadOwnSettings(comforts.path, IsKeyName, std::cerr);
    ReportSharedKeys(comforts.settings, comforts.path, std::cerr);
    if (options.musicVolume) comforts.settings.musicVolume = *options.musicVolume;
    if (options.effectsVolume) comforts.settings.effectsVolume = *options.effectsVolume;
    comforts.musicForThisRun = options.musicVolume.has_value();
    comforts.effectsForThisRun = options.effectsVolume.has_value();
    // A watched replay is not the player's game: F11 then leaves the player's choice alone.
    if (!replay.Watching()) {
        comforts.storeScreenMode = [&settings](int screenMode) {
            LauncherModel model = LoadLauncher(settings);
            model.ClickMode(screenMode - 1);
            SaveLauncherSettings(model, settings);
        };
    }

    SdlSession sdl;
    SdlWindow window(WindowModePlan(choices->GameScreenSize), comforts.settings.zoom);
    try {
        window.SetIcon(LoadPng(IconPath(dataFolder)));
    } catch (const GameError& e) {
        std::cerr << "velnor: " << e.what() << "; the window goes without its icon\n";
    }
    SdlInputSource input;
    input.SetKeys(InputKeys(comforts.settings));
    InputState inputState;
    InitJoystick(inputState, input, kJoystickDeadZone);
    SdlServices services(window, input, inputState, dataFolder, settings, *g, std::move(comforts));
    // The developer's keys are for the developer, and for watching a replay.
    if (options.developer || replay.Watching()) services.AllowDeveloperKeys();
    g->services = &replay.Attach(services);
    auto font = StartGame(*g, *choices, {.data = dataFolder + "/data"});
    // The work sheets are made: the sheets as loaded are not needed again.
    g->assets.chip = Surface();
    g->assets.msk = Surface();
    replay.Run(*g, services);
    g->services = nullptr;
}

} // namespace

int main(int argc, char** argv) {
    // Pictures of megabytes come and go at the start and at each stage start. A fixed
    // threshold gives each its own mapping, so that what is freed goes back to the system; the
    // moving one would soon keep them on the heap for good.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    Options options;
    CLI::App app;
    DescribeOptions(app, options);
    return velnor::RunProgram("velnor", app, argc, argv, 2, [&] {
        RunGame(options);
        return 0;
    });
}
