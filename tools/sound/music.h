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
    float pan;    // −1 left .. +1 right
    float spread; // every other note sits this far left of pan, the rest as far right
    float echo;   // share sent to the stereo echo
    std::vector<Note> notes;
};

// The lead's voice: each piece has its own.
enum class LeadSound {
    Brass, // two pulses a little apart, opening on each note
    Saws,  // a stack of detuned saws through a biting filter
    Glass, // a soft FM tone, hollow and glassy
};

// Each piece's own drums.
struct DrumKit {
    double kickTop, kickBottom, kickDecay; // the kick's pitch falls from top to bottom (Hz)
    double kickClick;                      // level of the beater's click
    double snareTone, snareDecay;          // the shell's note (Hz) and how long the wires ring
    double snareCut;                       // the wires' noise is high-passed here (Hz)
    int snareHits;                         // 1 a snare, 3 the ragged triple of a clap
    double hatCut, hatDecay;
};

struct Song {
    std::string title;
    double bpm;
    int bars; // 4/4, sixteen steps a bar
    LeadSound lead;
    DrumKit kit;
    std::vector<Part> parts;
};

// The whole piece, exactly bars long. Notes that ring past the end and the echo's tail carry
// over into the start, so the piece repeats without a seam. Nothing under 20 Hz is kept. Every
// piece is brought to kMusicLufs (its mean loudness, LoudestWindow over all of it), peaks at
// most kMusicPeakDb.
Stereo RenderSong(const Song& song);

// Music sits under the effects, so a shot or a blast is never lost in it.
inline constexpr double kMusicLufs = -26.0;
// Lossy coding moves peaks a little; this leaves room for it under −1 dBFS.
inline constexpr double kMusicPeakDb = -2.0;

} // namespace snd
