// A channel's voice shared between the channel program and the game's mixer, both sides in one
// process here (the memory mapped twice, as in the two programs): waves heard whole from their
// start, cut off by the next, never changed while they play, at the channel's volume, and the
// mixer safe whatever the other side wrote.
#include "common/shared_voice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

using namespace velnor;

namespace {

struct Voices {
    SharedVoice mixer, channel;
    Voices() {
        std::string why;
        mixer = SharedVoice::Create(why);
        channel = SharedVoice::Map(dup(mixer.Fd()), why);
        EXPECT_TRUE(mixer.IsValid() && channel.IsValid()) << why;
    }
    // Writes a wave of one value into the channel's slot, without handing it over.
    void Write(int16_t value, uint32_t frames) {
        std::fill_n(channel.WriteSlot(), size_t{frames} * 2, value);
    }
    void Play(int16_t value, uint32_t frames) {
        Write(value, frames);
        channel.Hand(frames);
    }
    // The left samples of the next frames the mixer gives, over a stream holding `under`.
    std::vector<int16_t> Hear(uint32_t frames, int16_t under = 0) {
        std::vector<int16_t> stream(size_t{frames} * 2, under);
        mixer.MixInto(stream.data(), frames);
        std::vector<int16_t> left;
        for (size_t i = 0; i < stream.size(); i += 2) left.push_back(stream[i]);
        return left;
    }
};

std::vector<int16_t> Runs(std::initializer_list<std::pair<int16_t, size_t>> runs) {
    std::vector<int16_t> out;
    for (auto [value, count] : runs) out.insert(out.end(), count, value);
    return out;
}

} // namespace

TEST(SharedVoice, AWaveIsHeardWholeFromItsStartOverTheStreamThenSilence) {
    Voices v;
    EXPECT_EQ(v.Hear(100, 7), Runs({{7, 100}})); // nothing handed yet
    v.Play(100, 1000);
    std::vector<int16_t> heard;
    for (int buffer = 0; buffer < 5; ++buffer) {
        std::vector<int16_t> part = v.Hear(256, 7);
        heard.insert(heard.end(), part.begin(), part.end());
    }
    EXPECT_EQ(heard, Runs({{107, 1000}, {7, 280}}));
}

TEST(SharedVoice, ANewWaveCutsOffTheOneBeforeAtTheMixersNextBuffer) {
    Voices v;
    v.Play(100, 1000);
    EXPECT_EQ(v.Hear(256), Runs({{100, 256}}));
    v.Play(200, 300);
    EXPECT_EQ(v.Hear(512), Runs({{200, 300}, {0, 212}}));
    // Several handed between two buffers: only the newest is heard.
    v.Play(300, 100);
    v.Play(400, 100);
    v.Play(500, 100);
    EXPECT_EQ(v.Hear(200), Runs({{500, 100}, {0, 100}}));
    // A wave of no frames is silence, cutting off the one playing.
    v.Play(600, 1000);
    EXPECT_EQ(v.Hear(10), Runs({{600, 10}}));
    v.Play(700, 0);
    EXPECT_EQ(v.Hear(10), Runs({{0, 10}}));
}

// The channel writes its next wave while the mixer plays the last: round after round, whatever
// slot each side has come to, the wave playing stays as it was handed.
TEST(SharedVoice, TheWaveBeingWrittenNeverReachesTheOnePlaying) {
    Voices v;
    for (int16_t round = 1; round <= 7; ++round) {
        v.Play(round, 1000);
        EXPECT_EQ(v.Hear(10), Runs({{round, 10}}));
        v.Write(-1, SharedVoice::kSlotFrames);
        EXPECT_EQ(v.Hear(10), Runs({{round, 10}})) << round;
        v.Play(static_cast<int16_t>(100 + round), 1000);
        v.Write(-2, SharedVoice::kSlotFrames);
        EXPECT_EQ(v.Hear(10), Runs({{static_cast<int16_t>(100 + round), 10}})) << round;
    }
}

// Scaled as the game's own voices are (truncated towards zero), added and clipped.
TEST(SharedVoice, TheChannelsVolumeScalesItsWaveAndTheSumIsClipped) {
    const struct {
        int16_t sample, under;
        int volume;
        int16_t heard;
    } cases[] = {
        {1000, 0, 128, 1000},      {1000, 0, 64, 500},           {-1001, 0, 64, -500},
        {1000, 0, 0, 0},           {1000, 0, 500, 1000},         {1000, 0, -3, 0},
        {32000, 1000, 128, 32767}, {-32000, -1000, 128, -32768}, {-32768, 5, 1, -251},
    };
    for (const auto& c : cases) {
        Voices v;
        v.channel.SetVolume(c.volume);
        v.Play(c.sample, 4);
        EXPECT_EQ(v.Hear(4, c.under), Runs({{c.heard, 4}}))
            << c.sample << " at " << c.volume << " over " << c.under;
    }
    // A change reaches the wave already playing, from the next buffer on.
    Voices v;
    v.Play(1000, 100);
    EXPECT_EQ(v.Hear(10), Runs({{1000, 10}}));
    v.channel.SetVolume(0);
    EXPECT_EQ(v.Hear(10), Runs({{0, 10}}));
    v.channel.SetVolume(64);
    EXPECT_EQ(v.Hear(10), Runs({{500, 10}}));
}

// Whatever the channel's side writes over the shared numbers, the mixer reads only inside the
// memory and never more than a slot of frames for one wave.
TEST(SharedVoice, TheMixerStaysInsideWhateverTheOtherSideWrites) {
    for (unsigned char garbage : {0x00, 0x03, 0x07, 0x7f, 0xfe, 0xff}) {
        Voices v;
        v.Play(100, 1000);
        v.Hear(10);
        void* header = mmap(nullptr, 64, PROT_READ | PROT_WRITE, MAP_SHARED, v.mixer.Fd(), 0);
        ASSERT_NE(header, MAP_FAILED);
        std::memset(header, garbage, 64);
        size_t heard = 0;
        for (int buffer = 0; buffer < 300; ++buffer) {
            std::vector<int16_t> part = v.Hear(1024);
            heard += static_cast<size_t>(
                std::count_if(part.begin(), part.end(), [](int16_t s) { return s != 0; }));
        }
        EXPECT_LE(heard, size_t{SharedVoice::kSlotFrames} + 1000) << int(garbage);
        munmap(header, 64);
    }
}

TEST(SharedVoice, OnlyTheGamesSealedVoiceIsTaken) {
    std::string why;
    FILE* file = tmpfile();
    ASSERT_NE(file, nullptr);
    EXPECT_FALSE(SharedVoice::Map(dup(fileno(file)), why).IsValid());
    EXPECT_FALSE(why.empty());
    fclose(file);
    // The right size but unsealed: the game could shrink it under the channel.
    SharedVoice made = SharedVoice::Create(why);
    const off_t size = lseek(made.Fd(), 0, SEEK_END);
    int unsealed = memfd_create("test", MFD_CLOEXEC);
    ASSERT_EQ(ftruncate(unsealed, size), 0);
    why.clear();
    EXPECT_FALSE(SharedVoice::Map(unsealed, why).IsValid());
    EXPECT_FALSE(why.empty());
    why.clear();
    EXPECT_TRUE(SharedVoice::Map(dup(made.Fd()), why).IsValid()) << why;
}
