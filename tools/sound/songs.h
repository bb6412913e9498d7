// The game's three pieces of music, written out bar by bar.
#pragma once

#include "music.h"

#include <string>
#include <vector>

namespace snd {

struct Piece {
    std::string file; // "bgm01.ogg"
    Song song;
};

// Title (bgm00), stage 1 (bgm01) and the selection screen (bgm99).
std::vector<Piece> Pieces();

// Notes written one token per sixteenth: a name ("E5", "F#4", "Bb3") starts a note, "."
// holds the one before, "-" rests; "|" only helps the eye. Throws on an unknown token.
std::vector<Note> ParseMelody(const std::string& text, int firstStep, int& steps);

} // namespace snd
