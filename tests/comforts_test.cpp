// What the window offers around the game, headless: velnor.conf and its bad lines, the
// player's keys, and a gamepad plugged in or pulled out.
#include "common/errors.h"
#include "platform/own_settings.h"
#include "window/key_map.h"
#include "window/sdl_input.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

using namespace velnor;
namespace fs = std::filesystem;

namespace {

struct TempDir {
    fs::path path;
    TempDir() {
        std::string t = (fs::temp_directory_path() / "velnor-comforts-XXXXXX").string();
        path = mkdtemp(t.data());
    }
    ~TempDir() { fs::remove_all(path); }
};

std::string Write(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
    return path.string();
}

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

} // namespace

TEST(OwnSettings, EachBadLineIsReportedOnceWithItsLineAndKeepsItsDefault) {
    TempDir dir;
    const std::string path = Write(dir.path / "velnor.conf", "# volumes\n"
                                                             "; also a comment\n"
                                                             "music_volume = 70\n"
                                                             "effects_volume = 55\n"
                                                             "zoom = 2   ; inline comment\n"
                                                             "key_pause = Space\n"
                                                             "key_button1 = NoSuchKey\n"
                                                             "this is not a setting\n"
                                                             "colour = red\n"
                                                             "\n"
                                                             "zoom = 0\n"
                                                             "key_up = w\n"
                                                             "effects_volume = loud");
    std::ostringstream report;
    OwnSettings s = LoadOwnSettings(path, IsKeyName, report);
    EXPECT_EQ(s.musicVolume, 70);
    EXPECT_EQ(s.effectsVolume, 100);
    EXPECT_EQ(s.zoom, 2);
    EXPECT_EQ(s.Key(KeyAction::Pause), "Space");
    EXPECT_EQ(s.Key(KeyAction::Button1), "Z");
    EXPECT_EQ(s.Key(KeyAction::Up), "w");
    std::vector<std::string> lines;
    std::istringstream in(report.str());
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    ASSERT_EQ(lines.size(), 6u) << report.str();
    const std::vector<std::pair<int, std::string>> expected = {
        {4, "effects_volume is \"55\""},
        {7, "key_button1 is \"NoSuchKey\""},
        {8, "\"this is not a setting\" is not"},
        {9, "no setting is called \"colour\""},
        {11, "zoom is \"0\""},
        {13, "effects_volume is \"loud\""}};
    for (size_t i = 0; i < expected.size(); ++i) {
        const std::string at = path + ":" + std::to_string(expected[i].first) + ": ";
        EXPECT_TRUE(lines[i].starts_with(at + expected[i].second)) << lines[i];
    }
}

TEST(OwnSettings, AMissingFileGivesTheDefaultsSilentlyAndAWrittenOneReadsBackTheSame) {
    TempDir dir;
    std::ostringstream report;
    const std::string path = (dir.path / "velnor" / "velnor.conf").string();
    OwnSettings s = LoadOwnSettings(path, IsKeyName, report);
    EXPECT_EQ(s, OwnSettings{});
    EXPECT_EQ(report.str(), "");
    s.musicVolume = 0;
    s.effectsVolume = 40;
    s.zoom = 3;
    s.Key(KeyAction::Button3) = "Left Shift";
    s.Key(KeyAction::MusicUp) = "Keypad +";
    SaveOwnSettings(path, s); // makes its folder
    EXPECT_EQ(LoadOwnSettings(path, IsKeyName, report), s);
    EXPECT_EQ(report.str(), "");
    // Written whole through a file beside it: nothing else is left in the folder.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path / "velnor"), {}), 1);
    EXPECT_THROW(SaveOwnSettings(path + "/under-a-file", s), GameError);
    EXPECT_EQ(LoadOwnSettings(path, IsKeyName, report), s);
}

TEST(KeyMap, TheDefaultsAreTheArrowsAndZXCVAndAFileSetsAnyKeyByName) {
    using K = std::array<SDL_Scancode, 8>;
    EXPECT_EQ(InputKeys(OwnSettings{}),
              (K{SDL_SCANCODE_LEFT, SDL_SCANCODE_UP, SDL_SCANCODE_RIGHT, SDL_SCANCODE_DOWN,
                 SDL_SCANCODE_Z, SDL_SCANCODE_X, SDL_SCANCODE_C, SDL_SCANCODE_V}));
    TempDir dir;
    std::ostringstream report;
    OwnSettings s = LoadOwnSettings(Write(dir.path / "velnor.conf",
                                          "key_left = A\nkey_up = W\nkey_right = D\n"
                                          "key_down = S\nkey_button1 = Space\n"
                                          "key_button2 = Left Shift\nkey_button3 = Keypad 0\n"
                                          "key_pause = Return\n"),
                                    IsKeyName, report);
    EXPECT_EQ(report.str(), "");
    EXPECT_EQ(InputKeys(s),
              (K{SDL_SCANCODE_A, SDL_SCANCODE_W, SDL_SCANCODE_D, SDL_SCANCODE_S, SDL_SCANCODE_SPACE,
                 SDL_SCANCODE_LSHIFT, SDL_SCANCODE_KP_0, SDL_SCANCODE_V}));
    EXPECT_EQ(KeyOf(s, KeyAction::Pause), SDL_SCANCODE_RETURN);
    EXPECT_EQ(KeyOf(s, KeyAction::EffectsUp), SDL_SCANCODE_F8);
}

// A gamepad plugged in after the start is taken at the next poll; pulled out, the keyboard
// goes on alone.
TEST(HotPlug, AGamepadPluggedInLaterIsPickedUpAndPullingItOutLeavesTheKeyboard) {
    ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS | SDL_INIT_JOYSTICK), 0) << SDL_GetError();
    {
        SdlInputSource input;
        InputState state;
        InitJoystick(state, input, kJoystickDeadZone);
        EXPECT_EQ(state.JoystickId, kNoJoystick);
        auto poll = [&] {
            input.Refresh();
            if (input.TakeDeviceChange()) InitJoystick(state, input, kJoystickDeadZone);
            return PollInput(state, input);
        };
        const int pad = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 2, 4, 0);
        ASSERT_GE(pad, 0) << SDL_GetError();
        SDL_Joystick* stick = SDL_JoystickOpen(pad);
        ASSERT_NE(stick, nullptr);
        SDL_JoystickSetVirtualButton(stick, 1, 1);
        SDL_JoystickSetVirtualAxis(stick, 0, 32767);
        poll(); // the device is seen
        InputRecord in = poll();
        EXPECT_EQ(state.JoystickId, 0);
        EXPECT_EQ(in.x, 1);
        SDL_JoystickClose(stick);
        SDL_JoystickDetachVirtual(pad);
        in = poll();
        EXPECT_EQ(state.JoystickId, kNoJoystick);
        EXPECT_EQ(in, InputRecord{});
        // The keyboard still counts: a key press seen by SDL is held at the next poll.
        SDL_Event key{};
        key.type = SDL_KEYDOWN;
        key.key.keysym.scancode = SDL_SCANCODE_Z;
        SDL_PushEvent(&key);
        EXPECT_EQ(poll().buttons, 1);
    }
    SDL_Quit();
}
