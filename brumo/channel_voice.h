// The channel program's one voice: the waves of its channel, read from their files once and
// written whole into the voice the game gave it, where the game's mixer plays them.
#pragma once

#include "common/shared_voice.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace brumo {

class ChannelVoice {
  public:
    // who: the channel at the start of warnings ("brumo ch1"). Without a voice says once why
    // (the game has no sound device, unless why says otherwise) and plays nothing.
    ChannelVoice(std::string who, velnor::SharedVoice voice, const std::string& why = "");

    // Plays the wave file at path once, cutting off the one playing, even when the file is
    // missing. A file that will not read is reported once and stays silent.
    void Play(const std::string& path);
    // 0..100 per cent, for the wave playing and every one after it.
    void SetVolume(int percent);

  private:
    const std::vector<int16_t>& Load(const std::string& path);
    void Warn(const std::string& what) const;

    std::string who_;
    velnor::SharedVoice voice_;
    // Stereo frames in the game's format; empty where the file would not read.
    std::map<std::string, std::vector<int16_t>> waves_;
};

} // namespace brumo
