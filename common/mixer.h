// Playing waves and music through SDL2_mixer: the sound device, one-voice wave players and the
// stage music. Without a sound device everything stays silent and nothing fails.
#pragma once

#include "common/shared_voice.h"

#include <map>
#include <set>
#include <string>
#include <vector>

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace velnor {

// The game's one sound stream, opened through SDL2_mixer with the given number of voices for the
// life of the program, and named for the desktop's mixer after the program (icon and all, role
// "game"). When it cannot be opened, one warning line says so and every player on it stays
// silent.
class AudioOutput {
  public:
    static constexpr int kRate = SharedVoice::kRate;
    // 17.4 ms a buffer: an effect reaches the sound server about 22 ms after its request, and
    // the server spends less than half of what it spends on 512 frames (an effect in 17 ms);
    // on 1024 it would spend less still, but an effect would take 28 ms.
    static constexpr int kBufferFrames = 768;

    // who: the program's name, on its stream and at the start of warnings ("velnor").
    AudioOutput(std::string who, int voices);
    ~AudioOutput();
    AudioOutput(const AudioOutput&) = delete;
    AudioOutput& operator=(const AudioOutput&) = delete;

    bool IsOpen() const { return open_; }
    // Mixes these voices of other programs into the stream, over SDL2_mixer's own, from now on
    // until the output closes. The voices stay where they are until then.
    void MixShared(std::vector<SharedVoice>& voices);
    // Prints one warning line, starting with the program's name.
    void Warn(const std::string& what) const;

  private:
    bool Open();
    static void MixVoices(void* voices, unsigned char* stream, int bytes);

    std::string who_;
    int voices_;
    bool open_ = false;
};

// Waves on one voice: a new wave cuts the one playing. Each file is loaded on first use and
// kept; one that is missing or unreadable is reported once and then stays silent.
class WaveVoice {
  public:
    WaveVoice(const AudioOutput& output, int voice) : output_(output), voice_(voice) {}
    ~WaveVoice();
    WaveVoice(const WaveVoice&) = delete;
    WaveVoice& operator=(const WaveVoice&) = delete;

    // Plays the wave file at path once, or over and over with loop until the next wave.
    void Play(const std::string& path, bool loop);
    bool Playing() const;
    // 0..100 per cent, for the wave playing and every one after it.
    void SetVolume(int percent);
    // Holds the wave playing where it is, or lets it go on.
    void Hold(bool held);

  private:
    Mix_Chunk* Load(const std::string& path);
    const AudioOutput& output_;
    int voice_;
    std::map<std::string, Mix_Chunk*> chunks_; // null where the file would not load
};

// One piece of music at a time, repeated from its start until it is replaced or stopped.
class MusicPlayer {
  public:
    explicit MusicPlayer(const AudioOutput& output) : output_(output) {}
    ~MusicPlayer();
    MusicPlayer(const MusicPlayer&) = delete;
    MusicPlayer& operator=(const MusicPlayer&) = delete;

    // Replaces the piece with the file named base + "." + any extension SDL2_mixer reads
    // (".ogg" preferred). A missing or unreadable piece is reported once and leaves silence.
    void Play(const std::string& base);
    // Holds the piece where it is until the next Play.
    void Pause();
    // The player's pause: holds the piece where it is, or lets it go on unless the game had
    // paused it itself.
    void Hold(bool held);
    // 0..100 per cent.
    void SetVolume(int percent);
    // Stops and unloads the piece.
    void Stop();

  private:
    const AudioOutput& output_;
    Mix_Music* music_ = nullptr;
    bool held_ = false; // paused by Hold, not by the game
    std::set<std::string> reported_;
};

// The file that holds the piece base ("…/brumo/bgm01" → "…/brumo/bgm01.ogg"): ".ogg" when
// there is one, else the first file of that name with any extension; "" when there is none.
std::string FindMusicFile(const std::string& base);

} // namespace velnor
