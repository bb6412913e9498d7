// brumo: the sound channel program. The game starts one copy per channel; each plays the
// effects its item of the game's link asks for, one at a time, from its own folder (installed,
// from the matching folder of the data tree).
#include "common/data_folder.h"
#include "common/link_protocol.h"
#include "common/mixer.h"
#include "common/sound_catalogue.h"
#include "link_client.h"

#include <SDL.h>

#include <cerrno>
#include <cstdlib>
#include <iostream>
#include <poll.h>
#include <string>
#include <unistd.h>

namespace {

using namespace velnor;

// The folder of brumo's waves, with a trailing slash: its own folder in a build.
std::string WaveFolder() {
    char* base = SDL_GetBasePath();
    std::string folder = base ? base : "./";
    SDL_free(base);
    return DataFolderFor(folder, link::WaveFileName(sound::kChime.Code()));
}

// A device left open wakes for every buffer of silence: it closes once a wave has ended and
// no code came for this long, and opens again at the next code.
constexpr int kQuietMs = 1000;

// Follows the item until "END" or until the game closes the link (it ended or died).
void Follow(int fd, link::ChannelReader& reader, AudioOutput& output, WaveVoice& voice) {
    bool running = true;
    char buf[4096];
    while (running) {
        pollfd game{fd, POLLIN, 0};
        int ready = poll(&game, 1, output.IsOpen() ? kQuietMs : -1);
        if (ready < 0 && errno == EINTR) continue;
        if (ready < 0) return;
        if (ready == 0) {
            if (!voice.Playing()) output.Suspend();
            continue;
        }
        ssize_t n = read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        running = reader.Feed(
            std::string_view(buf, static_cast<size_t>(n)),
            [&](const std::string& path) {
                output.Resume();
                voice.Play(path, false);
            },
            [&](int percent) { voice.SetVolume(percent); });
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2 || link::ItemNumber(argv[1]) == 0) {
        std::cerr << "usage: brumo ch1|ch2|ch3|ch4 (the game starts it by itself)\n";
        return 2;
    }
    const std::string item = argv[1];
    const char* socketPath = std::getenv(link::kSocketVariable);
    if (!socketPath || !*socketPath) {
        std::cerr << "brumo " + item + ": no game to link to (velnor starts brumo by itself)\n";
        return 1;
    }
    std::string why;
    int fd = brumo::ConnectToGame(socketPath, item, why);
    if (fd < 0) {
        // A game that is gone already needs no word from its channels.
        if (!why.empty()) std::cerr << "brumo " + item + ": no game to link to: " + why + '\n';
        return 1;
    }
    link::ChannelReader reader(WaveFolder());
    AudioOutput output("brumo " + item, 1);
    WaveVoice voice(output, 0);
    voice.Play(reader.WavePath(sound::kChime.Code()), false);
    Follow(fd, reader, output, voice);
    close(fd);
    return 0;
}
