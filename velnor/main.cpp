// The game program: the launcher's choices, then the game window, the start-up and the frame
// loop until the player quits.
#include "game/main_loop.h"
#include "launcher/launcher_gtk.h"
#include "launcher/launcher_model.h"
#include "platform/data_files.h"
#include "platform/display_modes.h"
#include "platform/input.h"
#include "platform/program_main.h"
#include "platform/sdl_input.h"
#include "platform/sdl_services.h"
#include "platform/sdl_window.h"
#include "platform/start_game.h"

#include <cstring>
#include <iostream>
#include <memory>
#include <optional>

namespace {
constexpr const char* kUsage = R"(Usage: velnor [--no-launcher]
A vertical-scrolling shooting game. Without options it opens the launcher, where the screen
mode, the game size and the performance and sound options are chosen, then the game.

  --no-launcher  start the game at once with the choices stored at the last launch
  --help         show this help and exit
  --version      show the version and exit

The choices, the button assignment and the best score are kept in config.cfg beside the
program, or in ~/.config/velnor/config.cfg when that folder cannot be written.
)";

struct Options {
    bool launcher = true;
};

// The options, or the exit status when the command line already said everything.
std::optional<Options> ParseCommandLine(int argc, char** argv, int& status) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::cout << kUsage;
            status = 0;
            return std::nullopt;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            std::cout << "velnor " << VELNOR_VERSION << '\n';
            status = 0;
            return std::nullopt;
        }
        if (std::strcmp(argv[i], "--no-launcher") != 0) {
            std::cerr << "velnor: unknown option " << argv[i] << "\nTry 'velnor --help'.\n";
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
        LauncherExit exit = RunLauncherDialog(model);
        if (exit == LauncherExit::Closed) return std::nullopt;
        SaveLauncherSettings(model, g);
        if (exit == LauncherExit::Quit) return std::nullopt;
    }
    return model.Choices();
}

void RunGame(const Options& options) {
    using namespace velnor;
    const std::string folder = ProgramFolder();
    auto g = std::make_unique<Game>();
    g->settingsPath = folder + "/config.cfg";
    g->settingsFallbackPath = SettingsFallbackPath();
    std::optional<LaunchChoices> choices = Launch(*g, options);
    if (!choices) return;

    SdlSession sdl;
    SdlWindow window(WindowModePlan(choices->GameScreenSize));
    SdlInputSource input;
    InputState inputState;
    InitJoystick(inputState, input, kJoystickDeadZone);
    SdlServices services(window, input, inputState, folder, *g);
    g->services = &services;
    // The launcher has settled where the settings live.
    auto font = StartGame(*g, *choices,
                          {.data = folder + "/data",
                           .settings = g->settingsPath,
                           .settingsFallback = g->settingsFallbackPath});
    RunMainLoop(*g);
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
