// The game's sound in the window: the four channel programs and their link, the direct waves
// and the stage music, all in the game's one stream: each channel program writes its waves into
// a voice the game gives it over the link, and the game mixes the four voices into its stream.
#pragma once

#include "common/mixer.h"
#include "platform/data_files.h"
#include "platform/process.h"
#include "sound/link_server.h"

#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace velnor {

class GameSound {
  public:
    // dataFolder holds brumo/'s waves and music, channelProgram is brumo itself (in a build both
    // are in the program folder; installed, they are apart). The link's private folder goes under
    // linkRuntimeDir when that is usable, else under linkTmpDir. Opens the sound device (or says
    // once that there is none).
    GameSound(std::string dataFolder, std::string linkRuntimeDir, std::string linkTmpDir,
              std::string channelProgram = ProgramFolder() + "/brumo/brumo");
    // Ends the link (a channel program still running ends with it) and collects the children.
    ~GameSound();
    GameSound(const GameSound&) = delete;
    GameSound& operator=(const GameSound&) = delete;

    // The channel program is there and may be run; says so in one line when it is not.
    bool ChannelProgramPresent() const;
    // Starts brumo for channel 1..4 without waiting, linked to this game. When the link or the
    // program cannot be started, says why in one line and plays no effects for this run.
    void StartChannelProgram(int channel);
    // From now on channel programs wait to start until StartHeldChannelProgram; the link opens
    // at once all the same, and keeps the channels' texts for them meanwhile.
    void HoldChannelPrograms() { holding_ = true; }
    // Starts the channel program that has waited longest, if any.
    void StartHeldChannelProgram();
    // The channel's link item gets the text; every linked channel program hears it.
    void SetChannelText(int channel, std::string_view text);
    // A wave of the sound folder ("brumo/se03.wav") on the game's own voice.
    void PlayWave(std::string_view file, bool loop);
    // The piece file + "." + its extension ("brumo/bgm01"), repeated from its start.
    void PlayMusic(std::string_view file);
    void PauseMusic();
    void StopMusic();
    // 0..100 per cent: the game's own waves and every channel program, at once and for the
    // ones that link later.
    void SetEffectsVolume(int percent);
    void SetMusicVolume(int percent);
    // The player's pause: the music and the game's wave held, the channel programs silent; or
    // all of it back as it was.
    void Hold(bool held);
    // Once a pass: channel programs that have connected, and children that have ended (looked
    // for when a link ends, and once a second).
    void Service();
    // The channel programs started and still running, in the order they were started.
    const std::vector<pid_t>& ChannelPrograms() const { return children_.Running(); }

  private:
    bool OpenLink();
    void MakeVoices();
    void SendVolume();
    void EffectsOff(const std::string& why);
    void Spawn(int channel);

    std::string folder_, runtimeDir_, tmpDir_, channelProgram_;
    std::string wavePath_; // the last wave's file
    ChildProcesses children_;
    std::unique_ptr<LinkServer> link_;
    bool effectsOff_ = false;
    bool holding_ = false;
    std::deque<int> waiting_; // channel programs held back until the first picture shows
    int effectsVolume_ = 100;
    bool held_ = false; // the player's pause
    // When the children were last looked at: the link's count of ended connections then, and
    // the time for the next look.
    uint64_t linksEnded_ = 0;
    std::chrono::steady_clock::time_point nextCollect_{};
    // The channels' voices, one a channel, mixed from the stream's thread until it closes.
    std::vector<SharedVoice> voices_;
    // Before the players, so that it closes only after they are gone.
    AudioOutput output_;
    WaveVoice voice_;
    MusicPlayer music_;
};

} // namespace velnor
