// The game's players over SDL2_mixer: finding a piece by any extension, and missing or broken
// files reported once each while the rest plays on, the pause and the volumes.
#include "common/mixer.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

using namespace velnor;
namespace fs = std::filesystem;

namespace {

struct Folder {
    fs::path dir;
    Folder() {
        std::string t = (fs::temp_directory_path() / "velnor-mixer-XXXXXX").string();
        dir = mkdtemp(t.data());
    }
    ~Folder() { fs::remove_all(dir); }
    std::string Touch(const std::string& name, const std::string& bytes = "") const {
        std::ofstream(dir / name, std::ios::binary) << bytes;
        return (dir / name).string();
    }
};

int Lines(const std::string& text) {
    return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

} // namespace

TEST(Mixer, MusicIsFoundUnderAnyExtensionOggFirst) {
    Folder f;
    EXPECT_EQ(FindMusicFile((f.dir / "bgm01").string()), "");
    f.Touch("bgm01x.ogg");
    f.Touch("bgm1.ogg");
    EXPECT_EQ(FindMusicFile((f.dir / "bgm01").string()), "");
    std::string mod = f.Touch("bgm01.mod");
    f.Touch("bgm01.xm");
    EXPECT_EQ(FindMusicFile((f.dir / "bgm01").string()), mod);
    std::string ogg = f.Touch("bgm01.ogg");
    EXPECT_EQ(FindMusicFile((f.dir / "bgm01").string()), ogg);
}

TEST(Mixer, EachMissingOrBrokenFileIsReportedOnceAndPlaysNothing) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    Folder f;
    const std::string broken = f.Touch("se07.wav", "RIFF but not a wave");
    f.Touch("bgm01.ogg", "OggS but not a stream");
    testing::internal::CaptureStderr();
    {
        AudioOutput output("velnor", 1);
        ASSERT_TRUE(output.IsOpen());
        WaveVoice voice(output, 0);
        MusicPlayer music(output);
        for (int i = 0; i < 3; ++i) {
            voice.Play((f.dir / "se03.wav").string(), false);
            voice.Play(broken, true);
            music.Play((f.dir / "bgm12").string());
            music.Play((f.dir / "bgm01").string());
            music.Pause();
        }
        music.Stop();
    }
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(Lines(err), 4) << err;
    for (const char* named : {"se03.wav", "se07.wav", "bgm12", "bgm01.ogg"})
        EXPECT_NE(err.find(named), std::string::npos) << named << " not reported:\n" << err;
}

TEST(Mixer, WithoutASoundDeviceOneLineAndSilence) {
    setenv("SDL_AUDIODRIVER", "none", 1);
    testing::internal::CaptureStderr();
    {
        AudioOutput output("velnor", 1);
        EXPECT_FALSE(output.IsOpen());
        WaveVoice voice(output, 0);
        MusicPlayer music(output);
        voice.Play("/nonexistent/se03.wav", false);
        music.Play("/nonexistent/bgm01");
    }
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(Lines(err), 1) << err;
    EXPECT_EQ(err.rfind("velnor: no sound device", 0), 0u) << err;
    setenv("SDL_AUDIODRIVER", "dummy", 1);
}

// The player's pause holds the music and the game's wave and lets them go on, but leaves the
// music paused when the game had paused it itself.
TEST(Mixer, APauseHoldsTheMusicAndTheWaveAndKeepsTheGamesOwnPause) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    AudioOutput output("velnor", 1);
    ASSERT_TRUE(output.IsOpen());
    WaveVoice voice(output, 0);
    MusicPlayer music(output);
    const std::string sounds = VELNOR_SOUND_DIR;
    music.Play(sounds + "/bgm01");
    voice.Play(sounds + "/se00.wav", true);
    ASSERT_TRUE(Mix_PlayingMusic());
    // The mixer marks a paused channel with the clock's milliseconds: a pause in the clock's
    // first millisecond would read as no pause at all, which no game ever meets.
    while (SDL_GetTicks() == 0) SDL_Delay(1);
    music.Hold(true);
    voice.Hold(true);
    EXPECT_TRUE(Mix_PausedMusic());
    EXPECT_TRUE(Mix_Paused(0));
    music.Hold(false);
    voice.Hold(false);
    EXPECT_FALSE(Mix_PausedMusic());
    EXPECT_FALSE(Mix_Paused(0));
    music.Pause(); // the game's own, at the ship's destruction
    music.Hold(true);
    music.Hold(false);
    EXPECT_TRUE(Mix_PausedMusic());
    music.SetVolume(50);
    voice.SetVolume(30);
    EXPECT_EQ(Mix_VolumeMusic(-1), MIX_MAX_VOLUME / 2);
    EXPECT_EQ(Mix_Volume(0, -1), 30 * MIX_MAX_VOLUME / 100);
    music.Stop();
}
