// The generated sounds: every wave and piece the game can ask for is there, decodes, stays
// under −1 dBFS, starts and ends without a click, and loops without a seam; the effects keep
// their order of loudness and leave headroom for each other over the music.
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

// Every effect's wave, in the catalogue's order.
std::vector<std::vector<float>> LoadEffects() {
    std::vector<std::vector<float>> waves;
    for (const sound::Effect* effect : sound::kEffects) {
        Pcm pcm = LoadWave(kDir + "/" + std::string(effect->File()));
        waves.push_back(pcm.channel.empty() ? std::vector<float>{} : pcm.channel[0]);
    }
    return waves;
}

size_t IndexOf(const sound::Effect& e) {
    return static_cast<size_t>(
        std::find(std::begin(sound::kEffects), std::end(sound::kEffects), &e) -
        std::begin(sound::kEffects));
}

const std::vector<std::string> kPieces = {"bgm00", "bgm01", "bgm99"};

} // namespace

TEST(SoundAssets, TheLoudnessMeterWeightsAndTimesLikeABroadcastMeter) {
    struct Case {
        double hz, amplitude, seconds, lufs;
    } cases[] = {
        {997, 1.0, 1.0, -3.01}, // a full-scale tone near 1 kHz reads its power
        {997, 0.5, 1.0, -9.03},
        {997, 0.5, 0.05, -12.04},      // half the window filled reads 3 dB less
        {100, 0.5, 1.0, -9.03 - 1.8},  // lows count less ...
        {5000, 0.5, 1.0, -9.03 + 3.3}, // ... highs more
    };
    for (const Case& c : cases) {
        snd::Mono x(snd::Samples(1.5));
        for (size_t i = 0; i < snd::Samples(c.seconds); ++i)
            x[i + snd::Samples(0.2)] =
                static_cast<float>(c.amplitude * std::sin(snd::kTwoPi * c.hz * i / snd::kRate));
        EXPECT_NEAR(snd::MomentaryLufs(x), c.lufs, 0.1) << c.hz << " Hz for " << c.seconds << " s";
    }
    snd::Mono silence(snd::Samples(1.0));
    EXPECT_EQ(snd::MomentaryLufs(silence), -70.0);
}

TEST(SoundAssets, EveryEffectIsAClickFreeMonoWaveUnderTheLimitAtItsLevel) {
    std::vector<std::vector<float>> waves = LoadEffects();
    const double smallKill = snd::MomentaryLufs(waves[IndexOf(sound::kSmallKill)]);
    for (size_t i = 0; i < std::size(sound::kEffects); ++i) {
        const sound::Effect* effect = sound::kEffects[i];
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
        // No peak limit pulled a wave off the level it was made for.
        EXPECT_NEAR(snd::MomentaryLufs(x) - smallKill, snd::Effects()[i].levelDb, 0.3) << path;
    }
}

// The order of loudness the game is heard in: the loudest 100 ms of each against the small kill.
TEST(SoundAssets, TheVolleyAndTheHitsStayUnderTheKillsAndTheBigBlastsStandOverThem) {
    struct Row {
        const sound::Effect& effect;
        double low, high; // dB against the small kill
    } rows[] = {
        {sound::kVolley, -12, -10},       {sound::kShotHit, -10, -8},
        {sound::kEnemyShot, -6, -4},      {sound::kMediumKill, 1, 3},
        {sound::kMediumKillSparks, 1, 3}, {sound::kMediumKillRing, 1, 3},
        {sound::kLargeKill, 3, 6},        {sound::kShipDestroyed, 3, 6},
    };
    std::vector<std::vector<float>> waves = LoadEffects();
    const double smallKill = snd::MomentaryLufs(waves[IndexOf(sound::kSmallKill)]);
    for (const Row& row : rows) {
        const double level = snd::MomentaryLufs(waves[IndexOf(row.effect)]) - smallKill;
        EXPECT_GE(level, row.low) << row.effect.File();
        EXPECT_LE(level, row.high) << row.effect.File();
    }
}

// Fire held down restarts the volley on its one voice about 17 times a second: each tick must
// be over by then (a tick cut short clicks, and a stream of clicks buzzes), keep out of the
// highs, and the stream as a whole stay well under a single small kill.
TEST(SoundAssets, TheVolleyIsASoftLowTickOverBeforeTheNextShotRestartsIt) {
    std::vector<std::vector<float>> waves = LoadEffects();
    const std::vector<float>& tick = waves[IndexOf(sound::kVolley)];
    const size_t period = snd::Samples(1.0 / 17);
    for (size_t i = period; i < tick.size(); ++i)
        ASSERT_LE(std::fabs(tick[i]), 2.0f / 32768) << "still sounding at sample " << i;

    snd::Biquad hp1 = snd::Biquad::HighPass(4000, 0.7), hp2 = snd::Biquad::HighPass(4000, 0.7);
    double all = 0, highs = 0;
    for (float v : tick) {
        float h = hp2.Run(hp1.Run(v));
        all += v * v;
        highs += h * h;
    }
    EXPECT_LT(highs, 0.02 * all) << "energy above 4 kHz";

    snd::Mono stream(snd::Samples(2.0));
    for (size_t at = 0; at < stream.size(); at += period)
        for (size_t i = 0; i < std::min(tick.size(), stream.size() - at); ++i)
            stream[at + i] = tick[i];
    const double streamLufs = snd::LoudestWindow({&stream}, 2.0).lufs;
    EXPECT_LE(streamLufs, snd::MomentaryLufs(waves[IndexOf(sound::kSmallKill)]) - 8.0);
}

// The worst the player can hear at once: any four effects started together over the loudest
// second of any piece (effects play on both sides at full volume).
TEST(SoundAssets, AnyFourEffectsOverTheLoudestSecondOfAnyPieceStayUnderFullScale) {
    const double limit = std::pow(10.0, -0.5 / 20.0);
    const size_t second = snd::Samples(1.0);
    std::vector<std::vector<float>> waves = LoadEffects();
    std::vector<float> peaks;
    for (std::vector<float>& w : waves) {
        w.resize(second, 0.0f);
        peaks.push_back(PeakOf(w));
    }
    const size_t n = waves.size();
    // Every pair of effects mixed, so that a four is two pairs.
    std::vector<std::vector<float>> pairs(n * n);
    for (size_t a = 0; a < n; ++a)
        for (size_t b = a + 1; b < n; ++b) {
            pairs[a * n + b].resize(second);
            for (size_t i = 0; i < second; ++i) pairs[a * n + b][i] = waves[a][i] + waves[b][i];
        }
    for (const std::string& stage : kPieces) {
        Pcm pcm = LoadVorbis(kDir + "/" + stage + ".ogg");
        ASSERT_EQ(pcm.channels, 2);
        const snd::Mono& l = pcm.channel[0];
        const snd::Mono& r = pcm.channel[1];
        const size_t at = snd::LoudestWindow({&l, &r}, 1.0).start;
        ASSERT_LE(at + second, l.size());
        // An effect plays on both sides: the louder side of the sum is |fx + centre| + half
        // the difference between the sides.
        std::vector<float> centre(second), half(second);
        float music = 0;
        for (size_t i = 0; i < second; ++i) {
            centre[i] = 0.5f * (l[at + i] + r[at + i]);
            half[i] = 0.5f * std::fabs(l[at + i] - r[at + i]);
            music = std::max(music, std::fabs(centre[i]) + half[i]);
        }
        float worst = 0;
        for (size_t a = 0; a < n; ++a)
            for (size_t b = a + 1; b < n; ++b)
                for (size_t c = b + 1; c < n; ++c)
                    for (size_t d = c + 1; d < n; ++d) {
                        // Four whose peaks cannot reach the limit even in step need no mixing.
                        if (music + peaks[a] + peaks[b] + peaks[c] + peaks[d] <= limit) continue;
                        const float* ab = pairs[a * n + b].data();
                        const float* cd = pairs[c * n + d].data();
                        for (size_t i = 0; i < second; ++i)
                            worst = std::max(worst, std::fabs(ab[i] + cd[i] + centre[i]) + half[i]);
                    }
        EXPECT_LE(worst, limit) << stage << ": " << snd::Db(worst) << " dBFS";
    }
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

namespace {

// Share of a signal's energy below 20 Hz (an offset counts there too).
double ShareUnder20Hz(const std::vector<float>& x) {
    snd::Biquad lp1 = snd::Biquad::LowPass(20, 0.7), lp2 = snd::Biquad::LowPass(20, 0.7);
    double all = 0, low = 0;
    for (float v : x) {
        float f = lp2.Run(lp1.Run(v));
        all += v * v;
        low += f * f;
    }
    return low / all;
}

} // namespace

TEST(SoundAssets, EveryPieceDecodesLastsLoopsWithoutASeamAndIsCentredAndWide) {
    struct Row {
        std::string stage;
        double shortest, longest; // seconds
    } rows[] = {{"bgm00", 30, 150}, {"bgm01", 90, 150}, {"bgm99", 30, 150}};
    for (const Row& row : rows) {
        const std::string file = FindMusicFile(kDir + "/" + row.stage);
        ASSERT_EQ(file, kDir + "/" + row.stage + ".ogg");
        Pcm pcm = LoadVorbis(file);
        ASSERT_EQ(pcm.channels, 2) << file;
        EXPECT_EQ(pcm.rate, 44100) << file;
        const double seconds = static_cast<double>(pcm.channel[0].size()) / pcm.rate;
        EXPECT_GE(seconds, row.shortest) << file;
        EXPECT_LE(seconds, row.longest) << file;
        for (const auto& x : pcm.channel) {
            EXPECT_LE(PeakOf(x) * 32768.0, kPeakLimit) << file;
            ExpectSeamless(x, file);
            double sum = 0;
            for (float v : x) sum += v;
            EXPECT_LT(std::fabs(sum / static_cast<double>(x.size())), 0.001) << file << " offset";
            EXPECT_LT(ShareUnder20Hz(x), 0.05) << file;
        }
        double mid = 0, side = 0;
        for (size_t i = 0; i < pcm.channel[0].size(); ++i) {
            const double l = pcm.channel[0][i], r = pcm.channel[1][i];
            mid += (l + r) * (l + r);
            side += (l - r) * (l - r);
        }
        EXPECT_GE(10 * std::log10(side / mid), -15.0) << file << " is too narrow";
    }
}
