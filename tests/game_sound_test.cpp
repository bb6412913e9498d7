// The game's side of sound with real channel programs: started in order and linked, told to
// end at the unload in its order, their waves in the game's own stream, and nothing but one line
// when they cannot run.
#include "core/sound_requests.h"
#include "game/main_loop.h"
#include "sound/game_sound.h"
#include "test_game.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>
#include <utility>
#include <vector>

using namespace velnor;
namespace fs = std::filesystem;

namespace {

// Headless services whose sound goes to a GameSound, recording the unload's steps as well.
struct LinkedServices : HeadlessServices {
    GameSound& sound;
    LinkedServices(const Game& g, GameSound& s) : HeadlessServices(g), sound(s) {}

    bool ChannelProgramPresent() override { return sound.ChannelProgramPresent(); }
    void StartChannelProgram(int channel) override {
        HeadlessServices::StartChannelProgram(channel);
        sound.StartChannelProgram(channel);
    }
    void SetChannelText(int channel, std::string_view text) override {
        HeadlessServices::SetChannelText(channel, text);
        sound.SetChannelText(channel, text);
    }
    void PlayWave(std::string_view file, bool loop) override {
        HeadlessServices::PlayWave(file, loop);
        sound.PlayWave(file, loop);
    }
    void RestoreDisplayMode() override { soundLog.push_back("restore"); }
    bool DoEvents() override {
        soundLog.push_back("events");
        sound.Service();
        return false;
    }
    void Sleep(int ms) override { soundLog.push_back("sleep " + std::to_string(ms)); }
};

// A program folder with brumo and its waves copied from the build, or without brumo.
struct GameFolder {
    fs::path dir;
    explicit GameFolder(bool withBrumo) {
        std::string t = (fs::temp_directory_path() / "velnor-game-XXXXXX").string();
        dir = mkdtemp(t.data());
        fs::create_directory(dir / "brumo");
        fs::create_directory(dir / "run");
        if (withBrumo) fs::copy_file(VELNOR_BRUMO, dir / "brumo" / "brumo");
        fs::copy_file(std::string(VELNOR_SOUND_DIR) + "/se00.wav", dir / "brumo" / "se00.wav");
    }
    ~GameFolder() { fs::remove_all(dir); }
    std::string Brumo() const { return (dir / "brumo" / "brumo").string(); }
};

std::string ProcText(pid_t pid, const char* what) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/" + what, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

// Waits (up to a generous limit) until done() holds.
template <class Done> bool Eventually(Done done) {
    for (int i = 0; i < 1000; ++i) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return done();
}

std::vector<std::string> Requests(const std::vector<std::string>& log) {
    std::vector<std::string> out;
    for (const std::string& line : log)
        out.push_back(line.find(' ') != std::string::npos && isdigit(line[0])
                          ? line.substr(line.find(' ') + 1)
                          : line);
    return out;
}

} // namespace

TEST(GameSound, FourLinkedChannelProgramsInOrderEndedByTheUnload) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    GameFolder folder(true);
    GameSound sound(folder.dir.string(), "", (folder.dir / "run").string(), folder.Brumo());
    TestGame t;
    LinkedServices services(t.g, sound);
    t.g.services = &services;
    ActivateMainLoop(t.g);
    EXPECT_EQ(
        Requests(services.soundLog),
        (std::vector<std::string>{"start ch1", "start ch2", "start ch3", "start ch4", "ch1 \"0\"",
                                  "ch2 \"0\"", "ch3 \"0\"", "ch4 \"0\"", "events"}));
    std::vector<pid_t> programs = sound.ChannelPrograms();
    ASSERT_EQ(programs.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        // Right after the start the new program's arguments may not be in place yet.
        const std::string item = "ch" + std::to_string(i + 1);
        EXPECT_TRUE(Eventually([&] {
            return ProcText(programs[i], "cmdline").ends_with(item + '\0');
        })) << item;
        EXPECT_NE(
            ProcText(programs[i], "environ").find("VELNOR_LINK=" + (folder.dir / "run").string()),
            std::string::npos);
    }

    services.soundLog.clear();
    UnloadGame(t.g);
    EXPECT_EQ(
        Requests(services.soundLog),
        (std::vector<std::string>{"restore", "ch1 \"END\"", "ch2 \"END\"", "ch3 \"END\"",
                                  "ch4 \"END\"", "wave brumo/se00.wav", "events", "sleep 300"}));
    // Still linked to a living game, which lets late ones in each pass: they can only end on
    // "END". The game collects them, so no zombie is left.
    EXPECT_TRUE(Eventually([&] {
        sound.Service();
        return sound.ChannelPrograms().empty();
    }));
    for (pid_t pid : programs) EXPECT_FALSE(fs::exists("/proc/" + std::to_string(pid)));
}

// The window holds them back and starts one a picture from its first on; the link is open
// meanwhile, so that they still hear everything, "END" among it.
TEST(GameSound, HeldChannelProgramsStartInOrderWhenReleased) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    GameFolder folder(true);
    GameSound sound(folder.dir.string(), "", (folder.dir / "run").string(), folder.Brumo());
    TestGame t;
    LinkedServices services(t.g, sound);
    t.g.services = &services;
    sound.HoldChannelPrograms();
    ActivateMainLoop(t.g);
    EXPECT_TRUE(sound.ChannelPrograms().empty());
    for (size_t started = 1; started <= 4; ++started) {
        sound.StartHeldChannelProgram();
        EXPECT_EQ(sound.ChannelPrograms().size(), started);
    }
    sound.StartHeldChannelProgram(); // none is left
    std::vector<pid_t> programs = sound.ChannelPrograms();
    ASSERT_EQ(programs.size(), 4u);
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(Eventually([&] {
            return ProcText(programs[i], "cmdline").ends_with("ch" + std::to_string(i + 1) + '\0');
        }));
    UnloadGame(t.g);
    EXPECT_TRUE(Eventually([&] {
        sound.Service();
        return sound.ChannelPrograms().empty();
    }));
}

namespace {

void Put(std::ofstream& out, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.put(static_cast<char>((v >> (8 * i)) & 0xff));
}

// A stereo 44.1 kHz 16-bit wave of the given samples (left and right the same).
void WriteWave(const fs::path& path, const std::vector<int16_t>& samples) {
    std::ofstream out(path, std::ios::binary);
    const auto bytes = static_cast<uint32_t>(samples.size() * 4);
    out << "RIFF";
    Put(out, 36 + bytes, 4);
    out << "WAVEfmt ";
    for (auto [v, n] :
         {std::pair{16u, 4}, {1u, 2}, {2u, 2}, {44100u, 4}, {44100u * 4, 4}, {4u, 2}, {16u, 2}})
        Put(out, v, n);
    out << "data";
    Put(out, bytes, 4);
    for (int16_t s : samples) {
        Put(out, static_cast<uint16_t>(s), 2);
        Put(out, static_cast<uint16_t>(s), 2);
    }
}

// The left samples of a recording in the game's format.
std::vector<int16_t> LeftSamples(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<int16_t> left;
    for (int16_t frame[2]; in.read(reinterpret_cast<char*>(frame), sizeof frame);)
        left.push_back(frame[0]);
    return left;
}

} // namespace

// What the player hears of a channel: its wave in the game's one stream, sample for sample,
// scaled by the effects' volume as the game's own waves are.
TEST(GameSound, AChannelsWavePlaysInTheGamesStreamAtTheEffectsVolume) {
    GameFolder folder(true);
    const fs::path out = folder.dir / "stream.raw";
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", out.c_str(), 1);
    fs::remove(folder.dir / "brumo" / "se00.wav");
    WriteWave(folder.dir / "brumo" / "se00.wav", std::vector<int16_t>(100, 0));
    std::vector<int16_t> ramp;
    for (int i = 0; i < 2000; ++i) ramp.push_back(static_cast<int16_t>(100 + i * 10));
    WriteWave(folder.dir / "brumo" / "se15.wav", ramp);
    std::vector<int16_t> expected;
    for (int16_t s : ramp) expected.push_back(static_cast<int16_t>(s * 64 / 128));
    {
        GameSound sound(folder.dir.string(), "", (folder.dir / "run").string(), folder.Brumo());
        sound.SetEffectsVolume(50);
        sound.StartChannelProgram(3);
        sound.SetChannelText(3, "0");
        auto heard = [&] {
            const std::vector<int16_t> left = LeftSamples(out);
            return std::search(left.begin(), left.end(), expected.begin(), expected.end()) !=
                   left.end();
        };
        // Asked for again, once the last has had time to play, until the channel has linked.
        bool played = false;
        for (int tries = 0; tries < 100 && !played; ++tries) {
            sound.SetChannelText(3, "15");
            sound.SetChannelText(3, "");
            for (int i = 0; i < 10; ++i) {
                sound.Service();
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            played = heard();
        }
        EXPECT_TRUE(played);
        sound.SetChannelText(3, "END");
    }
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    unsetenv("SDL_DISKAUDIOFILE");
}

TEST(GameSound, WithoutTheChannelProgramNoEffectsAndOneLine) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    GameFolder folder(false);
    testing::internal::CaptureStderr();
    GameSound sound(folder.dir.string(), "", (folder.dir / "run").string(), folder.Brumo());
    TestGame t;
    LinkedServices services(t.g, sound);
    t.g.services = &services;
    ActivateMainLoop(t.g);
    UnloadGame(t.g);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(t.g.play.effectsOff);
    EXPECT_FALSE(t.g.Choices().NoSE); // the choice stays the player's
    EXPECT_TRUE(sound.ChannelPrograms().empty());
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_NE(err.find("brumo/brumo is missing"), std::string::npos) << err;
}

TEST(GameSound, WithoutALinkFolderNoEffectsOneLineAndTheGamePlaysOn) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    GameFolder folder(true);
    testing::internal::CaptureStderr();
    GameSound sound(folder.dir.string(), "/nonexistent/run", "/nonexistent/tmp", folder.Brumo());
    TestGame t;
    LinkedServices services(t.g, sound);
    t.g.services = &services;
    ActivateMainLoop(t.g);
    SendSound(t.g, sound::kEnemyShot); // the texts go nowhere
    PlayWave(t.g, sound::kVolley);     // effects are off: not even looked for
    UnloadGame(t.g);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(sound.ChannelPrograms().empty());
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_NE(err.find("no sound effects"), std::string::npos) << err;
}
