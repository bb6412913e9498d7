// The music engine: instruments, a step sequencer and the mix of one looping piece.
#pragma once

#include "synth.h"

#include <string>
#include <vector>

namespace snd {

enum class Instrument { Lead, Bell, Bass, Arp, Pad, Kick, Snare, Hat, OpenHat, Crash };

// One note, placed on the grid of sixteenth notes.
struct Note {
    int step;       // from the start of the piece
    int length;     // in steps
    double pitch;   // MIDI note number (drums ignore it)
    float velocity; // 0..1
};

// Every note of one instrument, with its place in the stereo mix.
struct Part {
    Instrument instrument;
    float gain;
    float pan;  // −1 left .. +1 right
    float echo; // share sent to the stereo echo
    std::vector<Note> notes;
};

struct Song {
    std::string title;
    double bpm;
    int bars; // 4/4, sixteen steps a bar
    std::vector<Part> parts;
};

// The whole piece, exactly bars long. Notes that ring past the end and the echo's tail carry
// over into the start, so the piece repeats without a seam. Every piece is brought to
// kMusicLoudnessDb (as EffectLoudnessDb measures its middle), peaks at most kMusicPeakDb.
Stereo RenderSong(const Song& song);

// Music sits 5 dB under the effects, so a shot or a blast is never lost in it.
inline constexpr double kMusicLoudnessDb = -19.0;
// Lossy coding moves peaks a little; this leaves room for it under −1 dBFS.
inline constexpr double kMusicPeakDb = -2.0;

} // namespace snd
