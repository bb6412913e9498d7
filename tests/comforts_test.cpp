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
        // mkdtemp replaces the XXXXXX in place, which is why it is given the string's writable
        // buffer; the folder is removed with its contents on destruction.
        std::string t = (fs::temp_directory_path() / "velnor-comforts-XXXXXX").string();
        path = mkdtemp(t.data());
    }
    ~TempDir() { fs::remove_all(path); }
};

std::string Write(const fs::path& path, const std::string& text) {
    // Binary mode writes the text unchanged; the path is returned as a string so it can go
    // straight to LoadOwnSettings.
    std::ofstream(path, std::ios::binary) << text;
    return path.string();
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
    // Both effects_volume lines, 55 and "loud", are rejected, so the default 100 remains, while
    // music_volume = 70 is accepted.
    EXPECT_EQ(s.effectsVolume, 100);
    EXPECT_EQ(s.zoom, 2);
    EXPECT_EQ(s.Key(KeyAction::Pause), "Space");
    // NoSuchKey fails IsKeyName, so Button1 keeps its default Z.
    EXPECT_EQ(s.Key(KeyAction::Button1), "Z");
    EXPECT_EQ(s.Key(KeyAction::Up), "w");
    std::vector<std::string> lines;
    std::istringstream in(report.str());
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    // One report line for each bad line, in file order.
    ASSERT_EQ(lines.size(), 6u) << report.str();
    const std::vector<std::pair<int, std::string>> expected = {
        {4, "effects_volume is \"55\""},
        {7, "key_button1 is \"NoSuchKey\""},
        {8, "\"this is not a setting\" is not"},
        {9, "no setting is called \"colour\""},
        {11, "zoom is \"0\""},
        {13, "effects_volume is \"loud\""}};
    for (size_t i = 0; i < expected.size(); ++i) {
        // Each report begins with the path, the file line number and ": "; only that prefix and
        // the start of the message are compared.
        const std::string at = path + ":" + std::to_string(expected[i].first) + ": ";
        EXPECT_TRUE(lines[i].starts_with(at + expected[i].second)) << lines[i];
    }
}

TEST(OwnSettings, AMissingFileGivesTheDefaultsSilentlyAndANewFileReadsBackTheSame) {
    TempDir dir;
    std::ostringstream report;
    // The velnor subfolder does not exist yet; loading from a missing file must give the defaults
    // and write nothing.
    const std::string path = (dir.path / "velnor" / "velnor.conf").string();
    OwnSettings s = LoadOwnSettings(path, IsKeyName, report);
    EXPECT_EQ(s, OwnSettings{});
    EXPECT_EQ(report.str(), "");
    s.musicVolume = 0;
    s.effectsVolume = 40;
    s.zoom = 3;
    s.Key(KeyAction::Button3) = "Left Shift";
    s.Key(KeyAction::MusicUp) = "Keypad +";
    // The folder is created first because the ofstream in Write does not create folders.
    fs::create_directories(dir.path / "velnor");
    Write(path, FormatOwnSettings(s));
    // Key labels containing spaces and "+" must survive the write and read back equal.
    EXPECT_EQ(LoadOwnSettings(path, IsKeyName, report), s);
    EXPECT_EQ(report.str(), "");
}

TEST(KeyMap, TheDefaultsAreTheArrowsAndZXCVAndAFileSetsAnyKeyByItsLabel) {
    using K = std::array<SDL_Keycode, 8>;
    // The order is left, up, right, down, then buttons 1 to 4.
    EXPECT_EQ(InputKeys(OwnSettings{}),
              (K{SDLK_LEFT, SDLK_UP, SDLK_RIGHT, SDLK_DOWN, SDLK_z, SDLK_x, SDLK_c, SDLK_v}));
    TempDir dir;
    std::ostringstream report;
    OwnSettings s = LoadOwnSettings(Write(dir.path / "velnor.conf",
                                          "key_left = A\nkey_up = W\nkey_right = D\n"
                                          "key_down = S\nkey_button1 = Space\n"
                                          "key_button2 = Left Shift\nkey_button3 = Keypad 0\n"
                                          "key_button4 = y\nkey_pause = Return\n"),
                                    IsKeyName, report);
    EXPECT_EQ(report.str(), "");
    // Y is the key labelled Y, wherever the layout puts it.
    EXPECT_EQ(InputKeys(s),
              (K{SDLK_a, SDLK_w, SDLK_d, SDLK_s, SDLK_SPACE, SDLK_LSHIFT, SDLK_KP_0, SDLK_y}));
    EXPECT_EQ(KeyOf(s, KeyAction::Pause), SDLK_RETURN);
    // EffectsUp is not in the file, so it keeps its default, F8.
    EXPECT_EQ(KeyOf(s, KeyAction::EffectsUp), SDLK_F8);
}

// A key named for two actions is the first one's, in the file's order: the game's own keys
// come first, and a comfort on one of them does nothing. Said once, with both names.
TEST(KeyMap, AKeyBoundTwiceStaysTheFirstActionsAndIsReportedOnce) {
    struct Case {
        const char* conf;
        KeyAction kept, dropped;
        const char* report;
    };
    // Each line binds a comfort, or button3, to a key an earlier action already holds by default:
    // Z, X, F5 and Up.
    const Case cases[] = {
        {"key_effects_up = Z\n", KeyAction::Button1, KeyAction::EffectsUp,
         "key_button1 and key_effects_up are both the key Z; it stays key_button1's and "
         "key_effects_up does nothing\n"},
        {"key_pause = x\n", KeyAction::Button2, KeyAction::Pause,
         "key_button2 and key_pause are both the key X; it stays key_button2's and key_pause "
         "does nothing\n"},
        {"key_music_up = F5\n", KeyAction::MusicDown, KeyAction::MusicUp,
         "key_music_down and key_music_up are both the key F5; it stays key_music_down's and "
         "key_music_up does nothing\n"},
        {"key_button3 = Up\n", KeyAction::Up, KeyAction::Button3,
         "key_up and key_button3 are both the key Up; it stays key_up's and key_button3 does "
         "nothing\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.conf);
        TempDir dir;
        std::ostringstream bad;
        const std::string path = Write(dir.path / "velnor.conf", c.conf);
        OwnSettings s = LoadOwnSettings(path, IsKeyName, bad);
        // Loading does not report the clash; that is left to ReportSharedKeys.
        EXPECT_EQ(bad.str(), "");
        EXPECT_NE(KeyOf(s, c.kept), SDLK_UNKNOWN);
        // The dropped action reads as SDLK_UNKNOWN, while the kept one keeps its key.
        EXPECT_EQ(KeyOf(s, c.dropped), SDLK_UNKNOWN);
        std::ostringstream report;
        ReportSharedKeys(s, path, report);
        // The key in the message is the normalised label, "X" for the file's "x", after the path
        // and ": ".
        EXPECT_EQ(report.str(), path + ": " + c.report);
    }
    std::ostringstream report;
    ReportSharedKeys(OwnSettings{}, "velnor.conf", report);
    EXPECT_EQ(report.str(), "");
}

// A gamepad plugged in after the start is taken at the next poll; pulled out, the keyboard
// goes on alone.
TEST(HotPlug, AGamepadPluggedInLaterIsPickedUpAndPullingItOutLeavesTheKeyboard) {
    // The inner braces destroy the input source before SDL_Quit.
    ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS | SDL_INIT_JOYSTICK), 0) << SDL_GetError();
    {
        SdlInputSource input;
        InputState state;
        InitJoystick(state, input, kJoystickDeadZone);
        EXPECT_EQ(state.JoystickId, kNoJoystick);
        // This follows the order each poll needs: refresh events, re-initialise the joystick if a
        // device came or went, then read the input.
        auto poll = [&] {
            input.Refresh();
            if (input.TakeDeviceChange()) InitJoystick(state, input, kJoystickDeadZone);
            return PollInput(state, input);
        };
        // A virtual game controller with 2 axes, 4 buttons and no hats stands in for a real pad.
        const int pad = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 2, 4, 0);
        ASSERT_GE(pad, 0) << SDL_GetError();
        SDL_Joystick* stick = SDL_JoystickOpen(pad);
        ASSERT_NE(stick, nullptr);
        SDL_JoystickSetVirtualButton(stick, 1, 1);
        SDL_JoystickSetVirtualAxis(stick, 0, 32767);
        // The first poll only notices the new device; the second reads the held button and the
        // full-right axis as x = 1.
        poll(); // the device is seen
        InputRecord in = poll();
        EXPECT_EQ(state.JoystickId, 0);
        EXPECT_EQ(in.x, 1);
        SDL_JoystickClose(stick);
        SDL_JoystickDetachVirtual(pad);
        in = poll();
        EXPECT_EQ(state.JoystickId, kNoJoystick);
        // With the pad gone, the id resets and no input remains.
        EXPECT_EQ(in, InputRecord{});
        // The keyboard still counts: a key press seen by SDL is held at the next poll.
        SDL_Event key{};
        key.type = SDL_KEYDOWN;
        key.key.keysym.sym = SDLK_z;
        SDL_PushEvent(&key);
        // Z is Button1's default key, so the pushed key-down event reads as buttons 1.
        EXPECT_EQ(poll().buttons, 1);
    }
    SDL_Quit();
}
