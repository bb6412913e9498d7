// The game program: launch choices, the window, the start-up, then the frame loop.
#include "game/main_loop.h"
#include "platform/data_files.h"
#include "platform/input.h"
#include "platform/sdl_input.h"
#include "platform/sdl_services.h"
#include "platform/sdl_window.h"
#include "platform/start_game.h"

#include <exception>
#include <iostream>
#include <memory>

namespace {

void RunGame() {
    using namespace velnor;
    const std::string folder = ProgramFolder();
    const LaunchChoices choices;
    auto g = std::make_unique<Game>();

    SdlSession sdl;
    SdlWindow window(320 * choices.GameScreenSize, 240 * choices.GameScreenSize);
    SdlInputSource input;
    InputState inputState;
    InitJoystick(inputState, input, kJoystickDeadZone);
    SdlServices services(window, input, inputState, folder, *g);
    g->services = &services;
    auto font = StartGame(*g, choices,
                          {.data = folder + "/data",
                           .settings = folder + "/config.cfg",
                           .settingsFallback = SettingsFallbackPath()});
    RunMainLoop(*g);
    g->services = nullptr;
}

} // namespace

int main() {
    try {
        RunGame();
    } catch (const std::exception& e) {
        std::cerr << "velnor: " << e.what() << '\n';
        return 1;
    }
    return 0;
}
