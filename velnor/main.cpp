// The game program: load the data, open the window, run the frame loop until the player quits.
#include "core/errors.h"
#include "core/font.h"
#include "core/game.h"
#include "core/main_loop.h"
#include "launcher/settings_file.h"
#include "platform/data_files.h"
#include "platform/font_path.h"
#include "platform/input.h"
#include "platform/sdl_input.h"
#include "platform/sdl_services.h"
#include "platform/sdl_window.h"

#include <exception>
#include <iostream>
#include <memory>

namespace {

void RunGame() {
    using namespace velnor;
    const std::string folder = ProgramFolder();
    auto g = std::make_unique<Game>();
    g->ScreenMode = 3;
    g->GameScreenSize = 1;
    g->Scale = g->GameScreenSize;
    LoadGameData(*g, folder + "/data");
    std::unique_ptr<Font> font = Font::Open(FindGameFont());
    g->canvas.font = font.get();
    LoadGame(*g);

    SdlSession sdl;
    SdlWindow window(g->canvas.surface.Width(), g->canvas.surface.Height());
    SdlInputSource input;
    InputState inputState;
    InitJoystick(inputState, input, kJoystickDeadZone);
    g->settingsPath = folder + "/config.cfg";
    g->settingsFallbackPath = SettingsFallbackPath();
    LoadSettings(*g);
    SdlServices services(window, input, inputState, folder, *g);
    g->services = &services;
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
