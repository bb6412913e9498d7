// The game program: the launcher's choices, then the game window, the start-up and the frame
// loop until the player quits.
#include "launcher/launcher_gtk.h"
#include "launcher/launcher_model.h"
#include "platform/data_files.h"
#include "platform/display_modes.h"
#include "platform/input.h"
#include "platform/own_settings.h"
#include "platform/png_file.h"
#include "platform/program_main.h"
#include "window/key_map.h"
#include "window/window_replay.h"
#include "window/sdl_input.h"
#include "window/sdl_services.h"
#include "window/sdl_window.h"
#include "platform/start_game.h"

#include <charconv>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {
constexpr const char* kUsage = R"(Usage: velnor [--no-launcher] [--record FILE | --replay FILE]
              [--music-volume N] [--effects-volume N]
A vertical-scrolling shooting game. Without options it opens the launcher, where the screen
mode, the game size and the performance and sound options are chosen, then the game.

  --no-launcher       start the game at once with the choices stored at the last launch
  --record FILE       keep the game in FILE too (every game is kept in
                      ~/.local/share/velnor/replays/last.rep)
  --replay FILE       watch a recorded game again (F2 pauses, F3 goes on a pass at a time)
  --music-volume N    music at N per cent for this run (0 to 100 in steps of 10)
  --effects-volume N  sound effects at N per cent for this run (0 to 100 in steps of 10)
  --help              show this help and exit
  --version           show the version and exit

In play: P, Pause or a gamepad's Start pauses and goes on (so does leaving the window);
F5 and F6 turn the music down and up, F7 and F8 the effects; Alt+Enter or F11 switches
between the window and full screen.

The choices, the button assignment and the best score are kept in config.cfg beside the
program, or in ~/.config/velnor/config.cfg when that folder cannot be written. The volumes,
the keys and the window's zoom are kept in ~/.config/velnor/velnor.conf (the keys by their
SDL names; the defaults are the arrows, Z, X, C and V).
)";

struct Options {
    bool launcher = true;
    velnor::ReplayOptions replay;
    std::optional<int> musicVolume;
    std::optional<int> effectsVolume;
};

// The value of a volume option: 0 to 100 in steps of 10.
std::optional<int> VolumeValue(const std::string& option, const std::string& text) {
    long value = -1;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || !velnor::IsVolume(value)) {
        std::cerr << "velnor: " << option << " takes 0 to 100 in steps of 10, not \"" << text
                  << "\"\nTry 'velnor --help'.\n";
        return std::nullopt;
    }
    return static_cast<int>(value);
}

// The options, or the exit status when the command line already said everything.
std::optional<Options> ParseCommandLine(int argc, char** argv, int& status) {
    Options options;
    std::vector<std::string> args(argv + 1, argv + argc);
    try {
        options.replay = velnor::TakeReplayOptions(args);
    } catch (const velnor::GameError& e) {
        std::cerr << "velnor: " << e.what() << "\nTry 'velnor --help'.\n";
        status = 2;
        return std::nullopt;
    }
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--music-volume" || arg == "--effects-volume") {
            std::optional<int> volume =
                VolumeValue(arg, i + 1 < args.size() ? args[++i] : std::string());
            if (!volume) {
                status = 2;
                return std::nullopt;
            }
            (arg == "--music-volume" ? options.musicVolume : options.effectsVolume) = volume;
            continue;
        }
        if (arg == "--help" || arg == "-h") {
            std::cout << kUsage;
            status = 0;
            return std::nullopt;
        }
        if (arg == "--version") {
            std::cout << "velnor " << VELNOR_VERSION << '\n';
            status = 0;
            return std::nullopt;
        }
        if (arg != "--no-launcher") {
            std::cerr << "velnor: unknown option " << arg << "\nTry 'velnor --help'.\n";
            status = 2;
            return std::nullopt;
        }
        options.launcher = false;
    }
    return options;
}

// The launcher, when asked for, or the stored choice: the choices to start the game with, or
// nothing when the player left without starting it.
std::optional<velnor::LaunchChoices> Launch(velnor::Game& g, const Options& options) {
    using namespace velnor;
    LauncherModel model = LoadLauncher(g);
    if (options.launcher) {
        SetUpLauncherLanguage(ProgramFolder() + "/locale");
        LauncherExit exit = RunLauncherDialog(model, ProgramFolder() + "/data/velnor.png");
        if (exit == LauncherExit::Closed) return std::nullopt;
        SaveLauncherSettings(model, g);
        if (exit == LauncherExit::Quit) return std::nullopt;
    }
    return model.Choices();
}

void RunGame(const Options& options) {
    using namespace velnor;
    const std::string folder = ProgramFolder();
    WindowReplay replay(options.replay); // a replay to watch is read before any window opens
    auto g = std::make_unique<Game>();
    g->settingsPath = folder + "/config.cfg";
    g->settingsFallbackPath = SettingsFallbackPath();
    // A watched replay brings its own choices.
    std::optional<LaunchChoices> choices =
        replay.Watching() ? std::optional(replay.Choices()) : Launch(*g, options);
    if (!choices) return;

    // Each bad line of velnor.conf is said once, here; its setting keeps its default.
    ComfortOptions comforts{.path = OwnSettingsPath()};
    comforts.settings = LoadOwnSettings(comforts.path, IsKeyName, std::cerr);
    if (options.musicVolume) comforts.settings.musicVolume = *options.musicVolume;
    if (options.effectsVolume) comforts.settings.effectsVolume = *options.effectsVolume;
    comforts.storeScreenMode = [&g = *g](int screenMode) {
        LauncherModel model;
        model.Load(g.SettingsBytes[0], g.SettingsBytes[1]);
        model.ClickMode(screenMode - 1);
        SaveLauncherSettings(model, g);
    };

    SdlSession sdl;
    SdlWindow window(WindowModePlan(choices->GameScreenSize), comforts.settings.zoom);
    window.SetIcon(LoadPng(folder + "/data/velnor.png"));
    SdlInputSource input;
    input.SetKeys(InputKeys(comforts.settings));
    InputState inputState;
    InitJoystick(inputState, input, kJoystickDeadZone);
    SdlServices services(window, input, inputState, folder, *g, std::move(comforts));
    g->services = &replay.Attach(services);
    // The launcher has settled where the settings live.
    auto font = replay.Start(*g, *choices,
                             {.data = folder + "/data",
                              .settings = g->settingsPath,
                              .settingsFallback = g->settingsFallbackPath});
    replay.Run(*g, services);
    g->services = nullptr;
}

} // namespace

int main(int argc, char** argv) {
    int status = 0;
    std::optional<Options> options = ParseCommandLine(argc, argv, status);
    if (!options) return status;
    return velnor::RunProgram("velnor", [&] {
        RunGame(*options);
        return 0;
    });
}
