// The game program: the launcher's choices, then the game window, the start-up and the frame
// loop until the player quits.
#include "common/data_folder.h"
#include "launcher/launcher_gtk.h"
#include "launcher/launcher_model.h"
#include "platform/data_files.h"
#include "platform/display_modes.h"
#include "platform/input.h"
#include "platform/program_main.h"
#include "platform/settings_store.h"
#include "window/window_replay.h"
#include "window/sdl_input.h"
#include "window/sdl_services.h"
#include "window/sdl_window.h"
#include "platform/start_game.h"

#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {
constexpr const char* kUsage = R"(Usage: velnor [--no-launcher] [--record FILE | --replay FILE [--max-passes N]]
A vertical-scrolling shooting game. Without options it opens the launcher, where the screen
mode, the game size and the performance and sound options are chosen, then the game.

  --no-launcher  start the game at once with the choices stored at the last launch
  --record FILE  keep the game in FILE too (every game is kept in
                 ~/.local/share/velnor/replays/last.rep)
  --replay FILE  watch a recorded game again (F2 pauses, F3 goes on a pass at a time)
  --max-passes N watch a replay longer than a day of play (5270400 passes)
  --help         show this help and exit
  --version      show the version and exit

The choices, the button assignment and the best score are kept in config.cfg beside the
program, or in ~/.config/velnor/config.cfg when the game is installed or that folder cannot be
written.
)";

struct Options {
    bool launcher = true;
    velnor::ReplayOptions replay;
};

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
    for (const std::string& arg : args) {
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
std::optional<velnor::LaunchChoices> Launch(velnor::SettingsStore& settings,
                                            const Options& options) {
    using namespace velnor;
    LauncherModel model = LoadLauncher(settings);
    if (options.launcher) {
        LauncherExit exit = RunLauncherDialog(model);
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
    SettingsStore settings(SettingsPath(folder, dataFolder != folder), SettingsFallbackPath());
    // A watched replay brings its own choices and settings.
    std::optional<LaunchChoices> choices =
        replay.Watching() ? std::optional(replay.Choices()) : Launch(settings, options);
    if (!choices) return;

    SdlSession sdl;
    SdlWindow window(WindowModePlan(choices->GameScreenSize));
    SdlInputSource input;
    InputState inputState;
    InitJoystick(inputState, input, kJoystickDeadZone);
    SdlServices services(window, input, inputState, dataFolder, settings, *g);
    g->services = &replay.Attach(services);
    auto font = StartGame(*g, *choices, {.data = dataFolder + "/data"});
    // The work sheets are made: the sheets as loaded are not needed again.
    g->chip = Surface();
    g->msk = Surface();
    replay.Run(*g);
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
