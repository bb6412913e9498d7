// Playing waves and music through SDL2_mixer: the sound device, one-voice wave players and the
// stage music. Without a sound device everything stays silent and nothing fails.
#include "mixer.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <utility>
#include <vector>

namespace velnor {

AudioOutput::AudioOutput(std::string who, int voices) : who_(std::move(who)) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Warn(std::string("no sound device (") + SDL_GetError() + "), playing without sound");
        return;
    }
    if (Mix_OpenAudio(kRate, AUDIO_S16SYS, 2, kBufferFrames) != 0) {
        Warn(std::string("cannot open the sound device (") + Mix_GetError() +
             "), playing without sound");
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    Mix_AllocateChannels(voices);
    open_ = true;
}

AudioOutput::~AudioOutput() {
    if (!open_) return;
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void AudioOutput::Warn(const std::string& what) const {
    std::cerr << who_ << ": " << what << '\n';
}

WaveVoice::~WaveVoice() {
    if (!output_.IsOpen()) return;
    Mix_HaltChannel(voice_);
    for (auto& [path, chunk] : chunks_)
        if (chunk) Mix_FreeChunk(chunk);
}

Mix_Chunk* WaveVoice::Load(const std::string& path) {
    auto found = chunks_.find(path);
    if (found != chunks_.end()) return found->second;
    Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
    if (!chunk) output_.Warn("cannot play " + path + ": " + Mix_GetError());
    chunks_.emplace(path, chunk);
    return chunk;
}

void WaveVoice::Play(const std::string& path, bool loop) {
    if (!output_.IsOpen()) return;
    // A request replaces the wave playing even when its own file is missing.
    Mix_HaltChannel(voice_);
    if (Mix_Chunk* chunk = Load(path)) Mix_PlayChannel(voice_, chunk, loop ? -1 : 0);
}

namespace {
int MixerVolume(int percent) {
    return std::clamp(percent, 0, 100) * MIX_MAX_VOLUME / 100;
}
} // namespace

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
        if (reported_.insert(base).second) output_.Warn("no music file " + base + ".*");
        return;
    }
    music_ = Mix_LoadMUS(file.c_str());
    if (!music_) {
        if (reported_.insert(base).second)
            output_.Warn("cannot play " + file + ": " + Mix_GetError());
        return;
    }
    Mix_PlayMusic(music_, -1);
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
