// The generated sounds: every wave and piece the game can ask for is there, decodes, stays
// under −1 dBFS, starts and ends without a click, and loops without a seam.
#include "effects.h"
#include "common/link_protocol.h"
#include "common/mixer.h"
#include "synth.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using namespace velnor;

namespace {

const std::string kDir = VELNOR_SOUND_DIR;
// −1 dBFS in 16-bit steps.
const double kPeakLimit = 32768.0 * std::pow(10.0, -1.0 / 20.0);


struct Pcm {
    int rate = 0, channels = 0;
    std::vector<std::vector<float>> channel; // samples of each channel, −1..1
};

Pcm LoadWave(const std::string& path) {
    SDL_AudioSpec audio;
    Uint8* data = nullptr;
    Uint32 bytes = 0;
    Pcm pcm;
    if (!SDL_LoadWAV(path.c_str(), &audio, &data, &bytes)) {
        ADD_FAILURE() << path << ": " << SDL_GetError();
        return pcm;
    }
    EXPECT_EQ(audio.format, AUDIO_S16LSB) << path;
    pcm.rate = audio.freq;
    pcm.channels = audio.channels;
    pcm.channel.resize(audio.channels);
    const auto* samples = reinterpret_cast<const int16_t*>(data);
    for (Uint32 i = 0; i < bytes / 2; ++i)
        pcm.channel[i % audio.channels].push_back(samples[i] / 32768.0f);
    SDL_FreeWAV(data);
    return pcm;
}

Pcm LoadVorbis(const std::string& path) {
    OggVorbis_File file;
    Pcm pcm;
    if (ov_fopen(path.c_str(), &file) != 0) {
        ADD_FAILURE() << path << " does not decode";
        return pcm;
    }
    const vorbis_info* info = ov_info(&file, -1);
    pcm.rate = static_cast<int>(info->rate);
    pcm.channels = info->channels;
    pcm.channel.resize(static_cast<size_t>(info->channels));
    for (;;) {
        float** out = nullptr;
        int section = 0;
        long n = ov_read_float(&file, &out, 4096, &section);
        if (n <= 0) {
            EXPECT_EQ(n, 0) << path << " has a decoding error";
            break;
        }
        for (int c = 0; c < info->channels; ++c)
            pcm.channel[static_cast<size_t>(c)].insert(pcm.channel[static_cast<size_t>(c)].end(),
                                                       out[c], out[c] + n);
    }
    ov_clear(&file);
    return pcm;
}

float PeakOf(const std::vector<float>& x) {
    float p = 0;
    for (float v : x) p = std::max(p, std::fabs(v));
    return p;
}

// A loop is seamless when the step from its last sample to its first is no bigger than the
// steps around it: a click would stand far above them.
void ExpectSeamless(const std::vector<float>& x, const std::string& what) {
    ASSERT_GT(x.size(), 200u);
    float around = 0;
    for (size_t i = 1; i < 64; ++i) {
        around = std::max(around, std::fabs(x[i] - x[i - 1]));
        around = std::max(around, std::fabs(x[x.size() - i] - x[x.size() - i - 1]));
    }
    EXPECT_LE(std::fabs(x.front() - x.back()), 1.5f * around + 2.0f / 32768) << what;
}

} // namespace

TEST(SoundAssets, EveryEffectIsAClickFreeMonoWaveUnderTheLimitAtOneLevel) {
    std::vector<double> levels;
    for (const sound::Effect* effect : sound::kEffects) {
        const std::string path = kDir + "/" + std::string(effect->File());
        Pcm pcm = LoadWave(path);
        ASSERT_EQ(pcm.channels, 1) << path;
        EXPECT_EQ(pcm.rate, 44100) << path;
        const std::vector<float>& x = pcm.channel[0];
        EXPECT_LE(PeakOf(x) * 32768.0, kPeakLimit) << path;
        if (effect->loops) {
            ExpectSeamless(x, path);
        } else {
            EXPECT_LE(std::fabs(x.front()), 2.0f / 32768) << path << " starts with a click";
            EXPECT_LE(std::fabs(x.back()), 2.0f / 32768) << path << " ends with a click";
        }
        levels.push_back(snd::EffectLoudnessDb(x.data(), x.size()));
    }
    for (size_t i = 0; i < levels.size(); ++i)
        EXPECT_NEAR(levels[i], snd::kEffectLoudnessDb, 1.0)
            << sound::kEffects[i]->File() << " is out of step with the others";
}

TEST(SoundAssets, TheGeneratorMakesEveryEffectOfTheCatalogue) {
    std::vector<const sound::Effect*> made;
    for (const snd::Effect& e : snd::Effects()) made.push_back(e.entry);
    EXPECT_EQ(made, std::vector<const sound::Effect*>(std::begin(sound::kEffects),
                                                     std::end(sound::kEffects)));
}

// A channel program finds an effect's wave from its code alone, and the game plays direct
// waves by path: the two must name the same file.
TEST(SoundAssets, EveryEffectOfTheCatalogueIsPlayedByOneVoiceUnderItsCodesWaveName) {
    for (const sound::Effect* effect : sound::kEffects) {
        EXPECT_TRUE(link::ParseSoundCode(effect->code)) << effect->what;
        EXPECT_EQ(std::string(effect->File()), link::WaveFileName(effect->Code())) << effect->what;
        EXPECT_EQ(effect->wavePath, "brumo/" + std::string(effect->File())) << effect->what;
        EXPECT_TRUE(effect->channel == sound::kOwnVoice ||
                    (effect->channel >= 1 && effect->channel <= link::kItems))
            << effect->what;
    }
}

TEST(SoundAssets, EveryPieceDecodesLastsHalfAMinuteToAMinuteAndAHalfAndLoopsWithoutASeam) {
    for (const char* stage : {"bgm00", "bgm01", "bgm99"}) {
        const std::string file = FindMusicFile(kDir + "/" + stage);
        ASSERT_EQ(file, kDir + "/" + stage + ".ogg");
        Pcm pcm = LoadVorbis(file);
        ASSERT_EQ(pcm.channels, 2) << file;
        EXPECT_EQ(pcm.rate, 44100) << file;
        const double seconds = static_cast<double>(pcm.channel[0].size()) / pcm.rate;
        EXPECT_GE(seconds, 30.0) << file;
        EXPECT_LE(seconds, 90.0) << file;
        for (const auto& x : pcm.channel) {
            EXPECT_LE(PeakOf(x) * 32768.0, kPeakLimit) << file;
            ExpectSeamless(x, file);
        }
    }
}
