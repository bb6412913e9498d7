// The channel program's one voice.
#include "channel_voice.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <iostream>
#include <utility>

namespace brumo {

using velnor::SharedVoice;

ChannelVoice::ChannelVoice(std::string who, SharedVoice voice, const std::string& why)
    : who_(std::move(who)), voice_(std::move(voice)) {
    if (!voice_.IsValid())
        Warn((why.empty() ? "no sound device at the game" : why) + ", playing without sound");
}

// Like every line of the game and its channels, in one piece: they share one error stream.
void ChannelVoice::Warn(const std::string& what) const {
    std::cerr << who_ + ": " + what + '\n';
}

namespace {

// The file's sound converted to the game's format by SDL's converter, as the game's own waves
// are; empty with why set when it will not read.
std::vector<int16_t> ReadWave(const std::string& path, std::string& why) {
    SDL_AudioSpec spec;
    Uint8* data = nullptr;
    Uint32 bytes = 0;
    if (!SDL_LoadWAV(path.c_str(), &spec, &data, &bytes)) {
        why = SDL_GetError();
        return {};
    }
    SDL_AudioCVT cvt;
    std::vector<int16_t> samples;
    if (SDL_BuildAudioCVT(&cvt, spec.format, spec.channels, spec.freq, AUDIO_S16SYS, 2,
                          SharedVoice::kRate) < 0) {
        why = SDL_GetError();
    } else {
        std::vector<Uint8> work(size_t{bytes} * static_cast<size_t>(cvt.len_mult));
        std::memcpy(work.data(), data, bytes);
        cvt.buf = work.data();
        cvt.len = static_cast<int>(bytes);
        if (cvt.needed && SDL_ConvertAudio(&cvt) != 0) {
            why = SDL_GetError();
        } else {
            const size_t size = cvt.needed ? static_cast<size_t>(cvt.len_cvt) : bytes;
            samples.resize(size / sizeof(int16_t));
            std::memcpy(samples.data(), work.data(), samples.size() * sizeof(int16_t));
        }
    }
    SDL_FreeWAV(data);
    return samples;
}

} // namespace

const std::vector<int16_t>& ChannelVoice::Load(const std::string& path) {
    auto found = waves_.find(path);
    if (found != waves_.end()) return found->second;
    std::string why;
    std::vector<int16_t> samples = ReadWave(path, why);
    if (!why.empty()) Warn("cannot play " + path + ": " + why);
    return waves_.emplace(path, std::move(samples)).first->second;
}

void ChannelVoice::Play(const std::string& path) {
    if (!voice_.IsValid()) return;
    const std::vector<int16_t>& samples = Load(path);
    const auto frames = std::min<size_t>(samples.size() / 2, SharedVoice::kSlotFrames);
    std::copy_n(samples.begin(), frames * 2, voice_.WriteSlot());
    voice_.Hand(static_cast<uint32_t>(frames));
}

void ChannelVoice::SetVolume(int percent) {
    if (voice_.IsValid())
        voice_.SetVolume(std::clamp(percent, 0, 100) * SharedVoice::kFullVolume / 100);
}

} // namespace brumo
