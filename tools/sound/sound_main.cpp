// velnor-sound: makes the game's sound effects and music into the sound folder given.
#include "audio_files.h"
#include "effects.h"
#include "songs.h"

#include <exception>
#include <iostream>
#include <string>

// Writes every effect as a WAV file, then every piece as Ogg Vorbis, into the given folder; exits
// with 2 on wrong usage and 1 on any thrown error.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: velnor-sound <sound folder>\n";
        return 2;
    }
    const std::string dir = std::string(argv[1]) + "/";
    try {
        for (const snd::Effect& e : snd::Effects())
            snd::WriteWav(dir + std::string(e.entry->File()), snd::Finish(e));
        for (const snd::Piece& p : snd::Pieces())
            snd::WriteOggVorbis(dir + p.file, snd::RenderSong(p.song), 0.5f, p.song.title);
    } catch (const std::exception& e) {
        // The first error stops the whole run, so effects and pieces after it are not written.
        std::cerr << "velnor-sound: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
