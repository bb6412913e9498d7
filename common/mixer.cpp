// Playing waves and music through SDL2_mixer: the sound device, one-voice wave players and the
// stage music. Without a sound device everything stays silent and nothing fails.
#include "mixer.h"

#include "common/shown_text.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cstdlib>
#include <dlfcn.h>
#include <filesystem>
#include <iostream>
#include <utility>
#include <vector>

namespace velnor {

namespace {

// ALSA's own reports, which it prints for every device it tries and fails to find.
void IgnoreAlsa(const char*, int, const char*, int, const char*, ...) {}

// Where there is no sound device, ALSA would print a dozen lines of its own before SDL gives up
// on it; our one line says it all. The library stays loaded, so that SDL gets it as it is now.
void QuietAlsa() {
    void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_GLOBAL);
    if (!alsa) return;
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    if (auto set = reinterpret_cast<int (*)(Handler)>(dlsym(alsa, "snd_lib_error_set_handler")))
        set(IgnoreAlsa);
}

// The stream as the desktop's mixer lists it: the program's name, icon and role. A name or role
// set in the environment wins.
void NameStream(const std::string& who) {
    SDL_SetHint(SDL_HINT_APP_NAME, who.c_str());
    SDL_SetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, who.c_str());
    SDL_SetHint(SDL_HINT_AUDIO_DEVICE_STREAM_NAME, who.c_str());
    SDL_SetHint(SDL_HINT_AUDIO_DEVICE_STREAM_ROLE, "game");
    // SDL has no hint for the icon, and its PulseAudio driver passes no role: the sound
    // server's client library reads both from here.
    setenv("PULSE_PROP", ("application.icon_name=" + who + " media.role=game").c_str(), 0);
}

} // namespace

AudioOutput::AudioOutput(std::string who, int voices) : who_(std::move(who)), voices_(voices) {
    QuietAlsa();
    NameStream(who_);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Warn(std::string("no sound device (") + SDL_GetError() + "), playing without sound");
        return;
    }
    open_ = Open();
}

AudioOutput::~AudioOutput() {
    if (!open_) return;
    Mix_SetPostMix(nullptr, nullptr);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// The format the channel programs' voices are written in, whatever the device plays (SDL
// converts).
bool AudioOutput::Open() {
    if (Mix_OpenAudioDevice(kRate, AUDIO_S16SYS, 2, kBufferFrames, nullptr, 0) != 0) {
        Warn(std::string("cannot open the sound device (") + Mix_GetError() +
             "), playing without sound");
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    Mix_AllocateChannels(voices_);
    return true;
}

void AudioOutput::MixShared(std::vector<SharedVoice>& voices) {
    if (open_) Mix_SetPostMix(MixVoices, &voices);
}

void AudioOutput::MixVoices(void* voices, unsigned char* stream, int bytes) {
    auto* samples = reinterpret_cast<int16_t*>(stream);
    const auto frames = static_cast<uint32_t>(bytes / 4);
    for (SharedVoice& voice : *static_cast<std::vector<SharedVoice>*>(voices))
        voice.MixInto(samples, frames);
}

// The game and its four channels share one error stream and warn at the same moments: each
// line goes out in one piece, so that lines never run into each other.
void AudioOutput::Warn(const std::string& what) const {
    std::cerr << who_ + ": " + what + '\n';
}

WaveVoice::~WaveVoice() {
    if (output_.IsOpen()) Mix_HaltChannel(voice_);
    for (auto& [path, chunk] : chunks_)
        if (chunk) Mix_FreeChunk(chunk);
}

Mix_Chunk* WaveVoice::Load(const std::string& path) {
    auto found = chunks_.find(path);
    if (found != chunks_.end()) return found->second;
    Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
    if (!chunk) output_.Warn("cannot play " + ShownPath(path) + ": " + Mix_GetError());
    chunks_.emplace(path, chunk);
    return chunk;
}

namespace {
int MixerVolume(int percent) {
    return std::clamp(percent, 0, 100) * MIX_MAX_VOLUME / 100;
}
} // namespace

void WaveVoice::Play(const std::string& path, bool loop) {
    if (!output_.IsOpen()) return;
    // A request replaces the wave playing even when its own file is missing.
    Mix_HaltChannel(voice_);
    if (Mix_Chunk* chunk = Load(path)) Mix_PlayChannel(voice_, chunk, loop ? -1 : 0);
}

bool WaveVoice::Playing() const {
    return output_.IsOpen() && Mix_Playing(voice_) != 0;
}

void WaveVoice::SetVolume(int percent) {
    if (output_.IsOpen()) Mix_Volume(voice_, MixerVolume(percent));
}

void WaveVoice::Hold(bool held) {
    if (!output_.IsOpen()) return;
    if (held)
        Mix_Pause(voice_);
    else
        Mix_Resume(voice_);
}

MusicPlayer::~MusicPlayer() {
    Stop();
}

void MusicPlayer::Play(const std::string& base) {
    Stop();
    held_ = false;
    if (!output_.IsOpen()) return;
    const std::string file = FindMusicFile(base);
    if (file.empty()) {
        if (reported_.insert(base).second) output_.Warn("no music file " + ShownPath(base) + ".*");
        return;
    }
    music_ = Mix_LoadMUS(file.c_str());
    if (!music_) {
        if (reported_.insert(base).second)
            output_.Warn("cannot play " + ShownPath(file) + ": " + Mix_GetError());
        return;
    }
    // A piece opens with the tails of its own last bars: rise over 0.2 s into it. The
    // repeats that follow join without a fade.
    Mix_FadeInMusic(music_, -1, 200);
    // A pause at the ship's destruction lasts only until the next piece starts.
    Mix_ResumeMusic();
}

void MusicPlayer::Pause() {
    if (music_) Mix_PauseMusic();
}

void MusicPlayer::Hold(bool held) {
    if (held && music_ && !Mix_PausedMusic()) {
        Mix_PauseMusic();
        held_ = true;
    } else if (!held && held_) {
        if (music_) Mix_ResumeMusic();
        held_ = false;
    }
}

void MusicPlayer::SetVolume(int percent) {
    if (output_.IsOpen()) Mix_VolumeMusic(MixerVolume(percent));
}

void MusicPlayer::Stop() {
    if (!music_) return;
    Mix_HaltMusic();
    Mix_FreeMusic(music_);
    music_ = nullptr;
}

std::string FindMusicFile(const std::string& base) {
    namespace fs = std::filesystem;
    const fs::path wanted(base);
    std::vector<fs::path> found;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(wanted.parent_path(), ec)) {
        const fs::path& p = entry.path();
        if (p.stem() == wanted.filename() && p.has_extension() && entry.is_regular_file(ec))
            found.push_back(p);
    }
    if (found.empty()) return "";
    std::sort(found.begin(), found.end());
    auto ogg = std::find_if(found.begin(), found.end(),
                            [](const fs::path& p) { return p.extension() == ".ogg"; });
    return (ogg != found.end() ? *ogg : found.front()).string();
}

} // namespace velnor
