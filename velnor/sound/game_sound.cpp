// The game's sound in the window: the four channel programs and their link, the direct waves
// and the stage music.
#include "sound/game_sound.h"

#include "common/link_protocol.h"
#include "common/shown_text.h"

#include <chrono>
#include <exception>
#include <filesystem>
#include <unistd.h>
#include <utility>

namespace velnor {

GameSound::GameSound(std::string dataFolder, std::string linkRuntimeDir, std::string linkTmpDir,
                     std::string channelProgram)
    : folder_(std::move(dataFolder)), runtimeDir_(std::move(linkRuntimeDir)),
      tmpDir_(std::move(linkTmpDir)), channelProgram_(std::move(channelProgram)),
      output_("velnor", 1), voice_(output_, 0), music_(output_) {}

GameSound::~GameSound() {
    link_.reset();
    children_.CollectEnded();
}

bool GameSound::ChannelProgramPresent() const {
    std::error_code ec;
    if (std::filesystem::is_regular_file(channelProgram_, ec) &&
        access(channelProgram_.c_str(), X_OK) == 0)
        return true;
    output_.Warn(ShownPath(channelProgram_) + " is missing or cannot be run: no sound effects");
    return false;
}

void GameSound::EffectsOff(const std::string& why) {
    if (!effectsOff_) output_.Warn(why + ": no sound effects");
    effectsOff_ = true;
}

bool GameSound::OpenLink() {
    if (link_ || effectsOff_) return !effectsOff_;
    try {
        link_ = std::make_unique<LinkServer>(runtimeDir_, tmpDir_);
        MakeVoices();
        // At full volume the channel programs need not be told.
        if (effectsVolume_ != 100 || held_) SendVolume();
    } catch (const std::exception& e) {
        EffectsOff(e.what());
    }
    return !effectsOff_;
}

// A channel program that gets no voice plays nothing: without a sound device there is nowhere
// for its waves to go.
void GameSound::MakeVoices() {
    if (!output_.IsOpen()) return;
    std::vector<SharedVoice> voices;
    for (int item = 1; item <= link::kItems; ++item) {
        std::string why;
        voices.push_back(SharedVoice::Create(why));
        if (!voices.back().IsValid()) return EffectsOff(why);
    }
    voices_ = std::move(voices);
    for (int item = 1; item <= link::kItems; ++item)
        link_->SetItemDescriptor(item, voices_[static_cast<size_t>(item - 1)].Fd());
    output_.MixShared(voices_);
}

void GameSound::StartChannelProgram(int channel) {
    if (!OpenLink()) return;
    if (holding_)
        waiting_.push_back(channel);
    else
        Spawn(channel);
}

void GameSound::StartHeldChannelProgram() {
    if (waiting_.empty()) return;
    Spawn(waiting_.front());
    waiting_.pop_front();
}

void GameSound::Spawn(int channel) {
    if (effectsOff_) return;
    try {
        link_->Admit(
            children_.Start(channelProgram_, {link::ItemName(channel)},
                            {std::string(link::kSocketVariable) + "=" + link_->SocketPath()}));
    } catch (const std::exception& e) {
        EffectsOff(e.what());
    }
}

void GameSound::SetChannelText(int channel, std::string_view text) {
    if (link_) link_->SetItem(channel, text);
}

void GameSound::PlayWave(std::string_view file, bool loop) {
    if (effectsOff_) return;
    // Put together in the same string each time: a wave asked for every pass costs no allocation.
    wavePath_.assign(folder_).append("/").append(file);
    voice_.Play(wavePath_, loop);
}

void GameSound::PlayMusic(std::string_view file) {
    music_.Play(folder_ + "/" + std::string(file));
}

void GameSound::PauseMusic() {
    music_.Pause();
}

void GameSound::StopMusic() {
    music_.Stop();
}

void GameSound::SendVolume() {
    if (link_) link_->SetSharedText(link::VolumeText(held_ ? 0 : effectsVolume_));
}

void GameSound::SetEffectsVolume(int percent) {
    effectsVolume_ = percent;
    voice_.SetVolume(percent);
    SendVolume();
}

void GameSound::SetMusicVolume(int percent) {
    music_.SetVolume(percent);
}

void GameSound::Hold(bool held) {
    if (held == held_) return;
    held_ = held;
    music_.Hold(held);
    voice_.Hold(held);
    SendVolume();
}

void GameSound::Service() {
    if (link_) link_->Service();
    // A channel program that ends drops its link first; one that ends unlinked is found within
    // a second. Looking for ended children every pass would cost a call per channel.
    const auto now = std::chrono::steady_clock::now();
    const uint64_t ended = link_ ? link_->Ended() : 0;
    if (ended == linksEnded_ && now < nextCollect_) return;
    linksEnded_ = ended;
    nextCollect_ = now + std::chrono::seconds(1);
    children_.CollectEnded();
}

} // namespace velnor
